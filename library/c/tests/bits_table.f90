! Prints every quantity of the Fortran module at the points read from
! standard input, as bits_table.c does, through the module's generic
! procedures over arrays.
program bits_table
  use, intrinsic :: iso_c_binding, only: c_double, c_int, c_int64_t
  use emission_tf
  implicit none
  integer, parameter :: max_points = 64
  real(c_double) :: Tw(max_points), Ew(max_points), Af(max_points)
  real(c_double), allocatable :: a(:), b(:)
  type(etf_derivatives_t), allocatable :: d(:)
  integer(c_int), allocatable :: status(:)
  type(etf_options) :: options, defaults
  character(len=:), allocatable :: suffix
  integer :: n, io, model

  ! The type's default initialisation is the C library's defaults.
  defaults = etf_default_options()
  if (options%model /= defaults%model .or. options%radius_m /= defaults%radius_m .or. &
      options%gamma /= defaults%gamma .or. options%richardson_factor /= defaults%richardson_factor .or. &
      options%rtol /= defaults%rtol .or. options%convergence /= defaults%convergence .or. &
      options%threads /= defaults%threads) error stop 2

  n = 0
  do
    read (*, *, iostat=io) Tw(n + 1), Ew(n + 1), Af(n + 1)
    if (io /= 0) exit
    n = n + 1
  end do
  allocate (a(n), b(n), d(n), status(n))
  do model = 0, 2
    select case (model)
    case (0)
      options%model = ETF_MODEL_APPROXIMATE
      suffix = ''
    case (1)
      options%model = ETF_MODEL_EXACT
      suffix = '_exact'
    case default
      options%model = ETF_MODEL_CURVED
      options%radius_m = 20e-9_c_double
      options%gamma = 10.0_c_double
      suffix = '_curved'
    end select
    call etf_jmg(Tw(:n), Ew(:n), Af(:n), a, status, options)
    call print_values('jmg')
    call etf_jmg(Tw(:n), Ew(:n), Af(:n), b, status, options, error=a)
    call print_values('jmg_error')
    call etf_jr(Tw(:n), Ew(:n), Af(:n), a, status, options)
    call print_values('jr')
    call etf_jrs(Tw(:n), Ew(:n), Af(:n), a, status, options)
    call print_values('jrs')
    call etf_jfn(Tw(:n), Ew(:n), Af(:n), a, status, options)
    call print_values('jfn')
    call etf_jh(Tw(:n), Ew(:n), Af(:n), a, status, options)
    call print_values('jh')
    call etf_energy_flux(Tw(:n), Ew(:n), Af(:n), a, status, options)
    call print_values('energy_flux')
    call etf_energy_flux(Tw(:n), Ew(:n), Af(:n), b, status, options, error=a)
    call print_values('energy_flux_error')
    call etf_mean_energy(Tw(:n), Ew(:n), Af(:n), a, status, options)
    call print_values('mean_energy')
    call etf_mean_energy(Tw(:n), Ew(:n), Af(:n), b, status, options, error=a)
    call print_values('mean_energy_error')
    call etf_current_and_energy_flux(Tw(:n), Ew(:n), Af(:n), a, b, status, options)
    call print_values('j')
    a = b
    call print_values('q')
    call etf_derivatives(Tw(:n), Ew(:n), Af(:n), d, status, options)
    a = d%j_A_per_m2
    call print_values('d_j')
    a = d%q_W_per_m2
    call print_values('d_q')
    a = d%dj_dTw_A_per_m2K
    call print_values('dj_dTw')
    a = d%dj_dEw_A_per_Vm
    call print_values('dj_dEw')
    a = d%dj_dAf_A_per_m2eV
    call print_values('dj_dAf')
    a = d%dq_dTw_W_per_m2K
    call print_values('dq_dTw')
    a = d%dq_dEw_W_per_Vm
    call print_values('dq_dEw')
    a = d%dq_dAf_W_per_m2eV
    call print_values('dq_dAf')
  end do
  ! A main program's allocations last to its end: freed here, so that a
  ! leak checker sees none.
  deallocate (a, b, d, status, suffix)

contains

  subroutine print_values(name)
    character(len=*), intent(in) :: name
    integer :: i
    do i = 1, n
      write (*, '(a, 1x, i0, 1x, i0, 1x, z16.16)') name // suffix, i, status(i), transfer(a(i), 0_c_int64_t)
    end do
  end subroutine print_values
end program bits_table
