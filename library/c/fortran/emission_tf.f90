! The Fortran module emission_tf (Fortran 2008, iso_c_binding) over the C
! interface of emission_TF (<emission/emission_tf.h>, libemission_tf): the
! electron emission current densities and energy fluxes of a hot metal wall
! under an electric field, bit for bit the C and C++ libraries' values.
!
! Compile this file with the program that uses it, and link the C library:
!   gfortran $(pkg-config --variable=fortran_module emission_tf) program.f90 \
!            $(pkg-config --libs emission_tf)
!
! Units: Tw in K, Ew in V/m, Af and energies in eV, current densities in
! A/m**2, energy fluxes in W/m**2.
!
! Every quantity is a subroutine over rank-1 arrays (or scalars):
!   call etf_jmg(Tw, Ew, Af, jmg [, status] [, options] [, info] [, error])
! The output's size is the number of points n; each input holds n values
! or a single one, which then stands for every point. Optional arguments:
! - status(n): ETF_OK or the code of each point's failure (the value is
!   then NaN);
! - options: a type(etf_options), whose default initialisation is the
!   library's defaults;
! - info: the number of failed points, or a negative code when the call is
!   refused (invalid options, or arrays whose sizes do not fit: then the
!   values are NaN and status, if present, ETF_EINVAL);
! - error(n) (the quantities of one output): the absolute estimate of each
!   value's integration error (0 for a closed formula, NaN with a NaN value).
! etf_last_error() then describes the call's first failure. The
! derivatives come as a type(etf_derivatives_t) per point:
!   call etf_derivatives(Tw, Ew, Af, d [, status] [, options] [, info])
module emission_tf
  use, intrinsic :: iso_c_binding, only: c_int, c_double, c_size_t, c_char, c_ptr, c_null_char, c_null_ptr, &
                                         c_associated, c_f_pointer, c_loc
  use, intrinsic :: ieee_arithmetic, only: ieee_value, ieee_quiet_nan
  implicit none
  private

  ! Status codes (emission_tf.h).
  integer(c_int), parameter, public :: ETF_OK = 0, ETF_EINVAL = 1, ETF_EINTEGRATION = 2, &
                                       ETF_ENOINVERSION = 3, ETF_ECANCELLED = 4, ETF_ENOMEM = 5, &
                                       ETF_EINTERNAL = 6
  ! Models of the image-force barrier.
  integer(c_int), parameter, public :: ETF_MODEL_APPROXIMATE = 0, ETF_MODEL_EXACT = 1, ETF_MODEL_CURVED = 2
  ! When a Romberg integration accepts a stage.
  integer(c_int), parameter, public :: ETF_CONVERGENCE_CONFIRMED = 0, ETF_CONVERGENCE_SINGLE_STAGE = 1, &
                                       ETF_CONVERGENCE_NONE = 2

  ! The C struct etf_options, initialised to etf_default_options().
  type, bind(c), public :: etf_options
    integer(c_int) :: model = ETF_MODEL_APPROXIMATE
    real(c_double) :: radius_m = 0.0_c_double  ! the curved emitter's apex radius (m)
    real(c_double) :: gamma = 0.0_c_double     ! its apex field over the far field
    real(c_double) :: richardson_factor = 1.0_c_double
    real(c_double) :: rtol = 1.0e-5_c_double
    integer(c_int) :: convergence = ETF_CONVERGENCE_CONFIRMED
    integer(c_int) :: threads = 0
  end type etf_options

  ! jMG and the energy flux with their partial derivatives (emission_tf.h).
  type, bind(c), public :: etf_derivatives_t
    real(c_double) :: j_A_per_m2, q_W_per_m2
    real(c_double) :: dj_dTw_A_per_m2K, dj_dEw_A_per_Vm, dj_dAf_A_per_m2eV
    real(c_double) :: dq_dTw_W_per_m2K, dq_dEw_W_per_Vm, dq_dAf_W_per_m2eV
  end type etf_derivatives_t

  public :: etf_version, etf_default_options, etf_strerror, etf_last_error, etf_request_stop, etf_clear_stop
  public :: etf_jmg, etf_jr, etf_jrs, etf_jfn, etf_jh, etf_energy_flux, etf_mean_energy
  public :: etf_current_and_energy_flux, etf_inversion_temperature, etf_derivatives

  ! The C functions of one output at n points.
  abstract interface
    integer(c_int) function point_function(options, n, Tw, Ew, Af, values, error, status) bind(c)
      import :: c_int, c_size_t, c_double, c_ptr, etf_options
      type(etf_options), intent(in) :: options
      integer(c_size_t), value :: n
      real(c_double), intent(in) :: Tw(*), Ew(*), Af(*)
      real(c_double), intent(out) :: values(*)
      type(c_ptr), value :: error  ! NULL: no error estimates
      integer(c_int), intent(out) :: status(*)
    end function point_function
  end interface

  interface
    type(c_ptr) function c_version() bind(c, name="etf_version")
      import :: c_ptr
    end function c_version
    type(etf_options) function etf_default_options() bind(c, name="etf_default_options")
      import :: etf_options
    end function etf_default_options
    type(c_ptr) function c_strerror(code) bind(c, name="etf_strerror")
      import :: c_ptr, c_int
      integer(c_int), value :: code
    end function c_strerror
    type(c_ptr) function c_last_error() bind(c, name="etf_last_error")
      import :: c_ptr
    end function c_last_error
    subroutine etf_request_stop() bind(c, name="etf_request_stop")
    end subroutine etf_request_stop
    subroutine etf_clear_stop() bind(c, name="etf_clear_stop")
    end subroutine etf_clear_stop
    integer(c_int) function c_current_and_energy_flux(options, n, Tw, Ew, Af, j, q, status) &
        bind(c, name="etf_current_and_energy_flux")
      import :: c_int, c_size_t, c_double, etf_options
      type(etf_options), intent(in) :: options
      integer(c_size_t), value :: n
      real(c_double), intent(in) :: Tw(*), Ew(*), Af(*)
      real(c_double), intent(out) :: j(*), q(*)
      integer(c_int), intent(out) :: status(*)
    end function c_current_and_energy_flux
    integer(c_int) function c_derivatives(options, n, Tw, Ew, Af, out, status) bind(c, name="etf_derivatives")
      import :: c_int, c_size_t, c_double, etf_options, etf_derivatives_t
      type(etf_options), intent(in) :: options
      integer(c_size_t), value :: n
      real(c_double), intent(in) :: Tw(*), Ew(*), Af(*)
      type(etf_derivatives_t), intent(out) :: out(*)
      integer(c_int), intent(out) :: status(*)
    end function c_derivatives
    integer(c_int) function c_inversion_temperature(options, n, Ew, Af, T, status) &
        bind(c, name="etf_inversion_temperature")
      import :: c_int, c_size_t, c_double, etf_options
      type(etf_options), intent(in) :: options
      integer(c_size_t), value :: n
      real(c_double), intent(in) :: Ew(*), Af(*)
      real(c_double), intent(out) :: T(*)
      integer(c_int), intent(out) :: status(*)
    end function c_inversion_temperature
  end interface

  ! The C functions of one output.
  procedure(point_function), bind(c, name="etf_jmg") :: c_jmg
  procedure(point_function), bind(c, name="etf_jr") :: c_jr
  procedure(point_function), bind(c, name="etf_jrs") :: c_jrs
  procedure(point_function), bind(c, name="etf_jfn") :: c_jfn
  procedure(point_function), bind(c, name="etf_jh") :: c_jh
  procedure(point_function), bind(c, name="etf_energy_flux") :: c_energy_flux
  procedure(point_function), bind(c, name="etf_mean_energy") :: c_mean_energy

  interface etf_jmg
    module procedure jmg_points, jmg_point
  end interface etf_jmg
  interface etf_jr
    module procedure jr_points, jr_point
  end interface etf_jr
  interface etf_jrs
    module procedure jrs_points, jrs_point
  end interface etf_jrs
  interface etf_jfn
    module procedure jfn_points, jfn_point
  end interface etf_jfn
  interface etf_jh
    module procedure jh_points, jh_point
  end interface etf_jh
  interface etf_energy_flux
    module procedure energy_flux_points, energy_flux_point
  end interface etf_energy_flux
  interface etf_mean_energy
    module procedure mean_energy_points, mean_energy_point
  end interface etf_mean_energy
  interface etf_current_and_energy_flux
    module procedure current_and_energy_flux_points, current_and_energy_flux_point
  end interface etf_current_and_energy_flux
  interface etf_derivatives
    module procedure derivatives_points, derivatives_point
  end interface etf_derivatives
  interface etf_inversion_temperature
    module procedure inversion_temperature_points, inversion_temperature_point
  end interface etf_inversion_temperature

contains

  ! A C string as a Fortran one.
  function from_c(pointer) result(text)
    type(c_ptr), intent(in) :: pointer
    character(len=:), allocatable :: text
    character(kind=c_char), pointer :: chars(:)
    integer :: length
    if (.not. c_associated(pointer)) then
      text = ""
      return
    end if
    call c_f_pointer(pointer, chars, [huge(0)])
    length = 0
    do while (chars(length + 1) /= c_null_char)
      length = length + 1
    end do
    allocate (character(len=length) :: text)
    text = transfer(chars(1:length), text)
  end function from_c

  ! The version of emission_TF, e.g. "1.2.0".
  function etf_version() result(text)
    character(len=:), allocatable :: text
    text = from_c(c_version())
  end function etf_version

  ! The English text of a status code.
  function etf_strerror(code) result(text)
    integer(c_int), intent(in) :: code
    character(len=:), allocatable :: text
    text = from_c(c_strerror(code))
  end function etf_strerror

  ! The first failure of this thread's last call ("" when none).
  function etf_last_error() result(text)
    character(len=:), allocatable :: text
    text = from_c(c_last_error())
  end function etf_last_error

  ! values at n points, the size of the output: a single value stands for
  ! every point.
  pure function at_points(values, n) result(expanded)
    real(c_double), intent(in) :: values(:)
    integer, intent(in) :: n
    real(c_double) :: expanded(n)
    if (size(values) == n) then
      expanded = values
    else
      expanded = values(1)
    end if
  end function at_points

  ! Whether an input of `size` values fits n points.
  pure logical function fits(size, n)
    integer, intent(in) :: size, n
    fits = size == n .or. size == 1
  end function fits

  ! The outcome of a call refused for its arrays' sizes.
  subroutine refuse_sizes(values, status, info)
    real(c_double), intent(out) :: values(:)
    integer(c_int), intent(out), optional :: status(:)
    integer(c_int), intent(out), optional :: info
    values = ieee_value(values, ieee_quiet_nan)
    if (present(status)) status = ETF_EINVAL
    if (present(info)) info = -ETF_EINVAL
  end subroutine refuse_sizes

  ! The options given, else the library's defaults.
  type(etf_options) function options_or_defaults(options)
    type(etf_options), intent(in), optional :: options
    if (present(options)) then
      options_or_defaults = options
    else
      options_or_defaults = etf_default_options()
    end if
  end function options_or_defaults

  ! One C function of one output at the points.
  subroutine compute(f, Tw, Ew, Af, values, status, options, info, error)
    procedure(point_function) :: f
    real(c_double), intent(in) :: Tw(:), Ew(:), Af(:)
    real(c_double), intent(out), contiguous :: values(:)
    integer(c_int), intent(out), optional :: status(:)
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional, contiguous, target :: error(:)
    integer(c_int) :: codes(size(values)), failed
    type(c_ptr) :: error_pointer
    integer :: n
    n = size(values)
    error_pointer = c_null_ptr
    if (present(error)) then
      if (size(error) /= n) then
        call refuse_sizes(values, status, info)
        error = ieee_value(error, ieee_quiet_nan)
        return
      end if
      if (n > 0) error_pointer = c_loc(error)
    end if
    if (.not. (fits(size(Tw), n) .and. fits(size(Ew), n) .and. fits(size(Af), n))) then
      call refuse_sizes(values, status, info)
      if (present(error)) error = ieee_value(error, ieee_quiet_nan)
      return
    end if
    if (present(status)) then
      if (size(status) /= n) then
        call refuse_sizes(values, status, info)
        return
      end if
    end if
    if (n == 0) then
      if (present(info)) info = 0
      return
    end if
    failed = f(options_or_defaults(options), int(n, c_size_t), at_points(Tw, n), at_points(Ew, n), &
               at_points(Af, n), values, error_pointer, codes)
    if (present(status) .and. failed >= 0) status = codes
    if (present(info)) info = failed
  end subroutine compute

  ! One C function of one output at one point.
  subroutine compute_point(f, Tw, Ew, Af, value, status, options, info, error)
    procedure(point_function) :: f
    real(c_double), intent(in) :: Tw, Ew, Af
    real(c_double), intent(out) :: value
    integer(c_int), intent(out), optional :: status
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional :: error
    real(c_double) :: values(1), errors(1)
    integer(c_int) :: codes(1)
    if (present(error)) then
      call compute(f, [Tw], [Ew], [Af], values, codes, options, info, errors)
      error = errors(1)
    else
      call compute(f, [Tw], [Ew], [Af], values, codes, options, info)
    end if
    value = values(1)
    if (present(status)) status = codes(1)
  end subroutine compute_point

  subroutine jmg_points(Tw, Ew, Af, jmg, status, options, info, error)
    real(c_double), intent(in) :: Tw(:), Ew(:), Af(:)
    real(c_double), intent(out), contiguous :: jmg(:)
    integer(c_int), intent(out), optional :: status(:)
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional, contiguous, target :: error(:)
    call compute(c_jmg, Tw, Ew, Af, jmg, status, options, info, error)
  end subroutine jmg_points

  subroutine jmg_point(Tw, Ew, Af, jmg, status, options, info, error)
    real(c_double), intent(in) :: Tw, Ew, Af
    real(c_double), intent(out) :: jmg
    integer(c_int), intent(out), optional :: status
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional :: error
    call compute_point(c_jmg, Tw, Ew, Af, jmg, status, options, info, error)
  end subroutine jmg_point

  subroutine jr_points(Tw, Ew, Af, jr, status, options, info, error)
    real(c_double), intent(in) :: Tw(:), Ew(:), Af(:)
    real(c_double), intent(out), contiguous :: jr(:)
    integer(c_int), intent(out), optional :: status(:)
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional, contiguous, target :: error(:)
    call compute(c_jr, Tw, Ew, Af, jr, status, options, info, error)
  end subroutine jr_points

  subroutine jr_point(Tw, Ew, Af, jr, status, options, info, error)
    real(c_double), intent(in) :: Tw, Ew, Af
    real(c_double), intent(out) :: jr
    integer(c_int), intent(out), optional :: status
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional :: error
    call compute_point(c_jr, Tw, Ew, Af, jr, status, options, info, error)
  end subroutine jr_point

  subroutine jrs_points(Tw, Ew, Af, jrs, status, options, info, error)
    real(c_double), intent(in) :: Tw(:), Ew(:), Af(:)
    real(c_double), intent(out), contiguous :: jrs(:)
    integer(c_int), intent(out), optional :: status(:)
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional, contiguous, target :: error(:)
    call compute(c_jrs, Tw, Ew, Af, jrs, status, options, info, error)
  end subroutine jrs_points

  subroutine jrs_point(Tw, Ew, Af, jrs, status, options, info, error)
    real(c_double), intent(in) :: Tw, Ew, Af
    real(c_double), intent(out) :: jrs
    integer(c_int), intent(out), optional :: status
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional :: error
    call compute_point(c_jrs, Tw, Ew, Af, jrs, status, options, info, error)
  end subroutine jrs_point

  subroutine jfn_points(Tw, Ew, Af, jfn, status, options, info, error)
    real(c_double), intent(in) :: Tw(:), Ew(:), Af(:)
    real(c_double), intent(out), contiguous :: jfn(:)
    integer(c_int), intent(out), optional :: status(:)
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional, contiguous, target :: error(:)
    call compute(c_jfn, Tw, Ew, Af, jfn, status, options, info, error)
  end subroutine jfn_points

  subroutine jfn_point(Tw, Ew, Af, jfn, status, options, info, error)
    real(c_double), intent(in) :: Tw, Ew, Af
    real(c_double), intent(out) :: jfn
    integer(c_int), intent(out), optional :: status
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional :: error
    call compute_point(c_jfn, Tw, Ew, Af, jfn, status, options, info, error)
  end subroutine jfn_point

  subroutine jh_points(Tw, Ew, Af, jh, status, options, info, error)
    real(c_double), intent(in) :: Tw(:), Ew(:), Af(:)
    real(c_double), intent(out), contiguous :: jh(:)
    integer(c_int), intent(out), optional :: status(:)
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional, contiguous, target :: error(:)
    call compute(c_jh, Tw, Ew, Af, jh, status, options, info, error)
  end subroutine jh_points

  subroutine jh_point(Tw, Ew, Af, jh, status, options, info, error)
    real(c_double), intent(in) :: Tw, Ew, Af
    real(c_double), intent(out) :: jh
    integer(c_int), intent(out), optional :: status
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional :: error
    call compute_point(c_jh, Tw, Ew, Af, jh, status, options, info, error)
  end subroutine jh_point

  subroutine energy_flux_points(Tw, Ew, Af, q, status, options, info, error)
    real(c_double), intent(in) :: Tw(:), Ew(:), Af(:)
    real(c_double), intent(out), contiguous :: q(:)
    integer(c_int), intent(out), optional :: status(:)
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional, contiguous, target :: error(:)
    call compute(c_energy_flux, Tw, Ew, Af, q, status, options, info, error)
  end subroutine energy_flux_points

  subroutine energy_flux_point(Tw, Ew, Af, q, status, options, info, error)
    real(c_double), intent(in) :: Tw, Ew, Af
    real(c_double), intent(out) :: q
    integer(c_int), intent(out), optional :: status
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional :: error
    call compute_point(c_energy_flux, Tw, Ew, Af, q, status, options, info, error)
  end subroutine energy_flux_point

  subroutine mean_energy_points(Tw, Ew, Af, mean_energy, status, options, info, error)
    real(c_double), intent(in) :: Tw(:), Ew(:), Af(:)
    real(c_double), intent(out), contiguous :: mean_energy(:)
    integer(c_int), intent(out), optional :: status(:)
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional, contiguous, target :: error(:)
    call compute(c_mean_energy, Tw, Ew, Af, mean_energy, status, options, info, error)
  end subroutine mean_energy_points

  subroutine mean_energy_point(Tw, Ew, Af, mean_energy, status, options, info, error)
    real(c_double), intent(in) :: Tw, Ew, Af
    real(c_double), intent(out) :: mean_energy
    integer(c_int), intent(out), optional :: status
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double), intent(out), optional :: error
    call compute_point(c_mean_energy, Tw, Ew, Af, mean_energy, status, options, info, error)
  end subroutine mean_energy_point

  ! jMG (A/m**2) and the energy flux (W/m**2) of one pass.
  subroutine current_and_energy_flux_points(Tw, Ew, Af, j, q, status, options, info)
    real(c_double), intent(in) :: Tw(:), Ew(:), Af(:)
    real(c_double), intent(out), contiguous :: j(:), q(:)
    integer(c_int), intent(out), optional :: status(:)
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    integer(c_int) :: codes(size(j)), failed
    integer :: n
    n = size(j)
    if (.not. (fits(size(Tw), n) .and. fits(size(Ew), n) .and. fits(size(Af), n) .and. size(q) == n)) then
      call refuse_sizes(j, status, info)
      q = ieee_value(q, ieee_quiet_nan)
      return
    end if
    if (present(status)) then
      if (size(status) /= n) then
        call refuse_sizes(j, status, info)
        q = ieee_value(q, ieee_quiet_nan)
        return
      end if
    end if
    if (n == 0) then
      if (present(info)) info = 0
      return
    end if
    failed = c_current_and_energy_flux(options_or_defaults(options), int(n, c_size_t), at_points(Tw, n), &
                                       at_points(Ew, n), at_points(Af, n), j, q, codes)
    if (present(status) .and. failed >= 0) status = codes
    if (present(info)) info = failed
  end subroutine current_and_energy_flux_points

  subroutine current_and_energy_flux_point(Tw, Ew, Af, j, q, status, options, info)
    real(c_double), intent(in) :: Tw, Ew, Af
    real(c_double), intent(out) :: j, q
    integer(c_int), intent(out), optional :: status
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double) :: js(1), qs(1)
    integer(c_int) :: codes(1)
    call current_and_energy_flux_points([Tw], [Ew], [Af], js, qs, codes, options, info)
    j = js(1)
    q = qs(1)
    if (present(status)) status = codes(1)
  end subroutine current_and_energy_flux_point

  ! The inversion temperature (K) at each field and work function.
  subroutine inversion_temperature_points(Ew, Af, T, status, options, info)
    real(c_double), intent(in) :: Ew(:), Af(:)
    real(c_double), intent(out), contiguous :: T(:)
    integer(c_int), intent(out), optional :: status(:)
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    integer(c_int) :: codes(size(T)), failed
    integer :: n
    n = size(T)
    if (.not. (fits(size(Ew), n) .and. fits(size(Af), n))) then
      call refuse_sizes(T, status, info)
      return
    end if
    if (present(status)) then
      if (size(status) /= n) then
        call refuse_sizes(T, status, info)
        return
      end if
    end if
    if (n == 0) then
      if (present(info)) info = 0
      return
    end if
    failed = c_inversion_temperature(options_or_defaults(options), int(n, c_size_t), at_points(Ew, n), &
                                     at_points(Af, n), T, codes)
    if (present(status) .and. failed >= 0) status = codes
    if (present(info)) info = failed
  end subroutine inversion_temperature_points

  subroutine inversion_temperature_point(Ew, Af, T, status, options, info)
    real(c_double), intent(in) :: Ew, Af
    real(c_double), intent(out) :: T
    integer(c_int), intent(out), optional :: status
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    real(c_double) :: Ts(1)
    integer(c_int) :: codes(1)
    call inversion_temperature_points([Ew], [Af], Ts, codes, options, info)
    T = Ts(1)
    if (present(status)) status = codes(1)
  end subroutine inversion_temperature_point

  ! jMG, the energy flux and their derivatives at each point.
  subroutine derivatives_points(Tw, Ew, Af, d, status, options, info)
    real(c_double), intent(in) :: Tw(:), Ew(:), Af(:)
    type(etf_derivatives_t), intent(out), contiguous :: d(:)
    integer(c_int), intent(out), optional :: status(:)
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    integer(c_int) :: codes(size(d)), failed
    real(c_double) :: nan
    integer :: n
    n = size(d)
    nan = ieee_value(nan, ieee_quiet_nan)
    if (.not. (fits(size(Tw), n) .and. fits(size(Ew), n) .and. fits(size(Af), n))) then
      d = etf_derivatives_t(nan, nan, nan, nan, nan, nan, nan, nan)
      if (present(status)) status = ETF_EINVAL
      if (present(info)) info = -ETF_EINVAL
      return
    end if
    if (present(status)) then
      if (size(status) /= n) then
        d = etf_derivatives_t(nan, nan, nan, nan, nan, nan, nan, nan)
        status = ETF_EINVAL
        if (present(info)) info = -ETF_EINVAL
        return
      end if
    end if
    if (n == 0) then
      if (present(info)) info = 0
      return
    end if
    failed = c_derivatives(options_or_defaults(options), int(n, c_size_t), at_points(Tw, n), at_points(Ew, n), &
                           at_points(Af, n), d, codes)
    if (present(status) .and. failed >= 0) status = codes
    if (present(info)) info = failed
  end subroutine derivatives_points

  subroutine derivatives_point(Tw, Ew, Af, d, status, options, info)
    real(c_double), intent(in) :: Tw, Ew, Af
    type(etf_derivatives_t), intent(out) :: d
    integer(c_int), intent(out), optional :: status
    type(etf_options), intent(in), optional :: options
    integer(c_int), intent(out), optional :: info
    type(etf_derivatives_t) :: ds(1)
    integer(c_int) :: codes(1)
    call derivatives_points([Tw], [Ew], [Af], ds, codes, options, info)
    d = ds(1)
    if (present(status)) status = codes(1)
  end subroutine derivatives_point

end module emission_tf
