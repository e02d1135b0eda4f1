! The Murphy-Good current density at three points through the Fortran
! module emission_tf; the third point is impossible (a negative
! temperature). Build against an installed emission_TF:
!   gfortran $(pkg-config --variable=fortran_module emission_tf) jmg_example.f90 \
!            $(pkg-config --libs emission_tf)
program jmg_example
  use, intrinsic :: iso_c_binding, only: c_double, c_int
  use emission_tf
  implicit none
  real(c_double) :: Tw(3) = [2000.0_c_double, 300.0_c_double, -300.0_c_double]
  real(c_double) :: jmg(3), q
  integer(c_int) :: status(3), failed, i
  type(etf_options) :: options

  ! The field and the work function are the same at every point: one value
  ! stands for all of them.
  call etf_jmg(Tw, [1e9_c_double], [4.5_c_double], jmg, status, info=failed)
  do i = 1, 3
    if (status(i) == ETF_OK) then
      write (*, '(a, f7.1, a, es24.16e3, a)') 'Tw = ', Tw(i), ' K: jMG = ', jmg(i), ' A/m**2'
    else
      write (*, '(a, i0, 2a)') 'point ', i, ': ', etf_strerror(status(i))
    end if
  end do
  write (*, '(i0, 2a)') failed, ' point(s) failed; the first: ', etf_last_error()

  ! One point with the exact model: the energy flux.
  options%model = ETF_MODEL_EXACT
  call etf_energy_flux(2000.0_c_double, 1e9_c_double, 4.5_c_double, q, options=options)
  write (*, '(a, es24.16e3, a)') 'exact model: q = ', q, ' W/m**2'
end program jmg_example
