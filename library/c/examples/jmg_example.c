/* The Murphy-Good current density and the energy flux at three points
   through the C interface; the third point is impossible (a negative
   temperature). Build against an installed emission_TF:
     cc -std=c99 jmg_example.c $(pkg-config --cflags --libs emission_tf) */
#include <stdio.h>

#include <emission/emission_tf.h>

int main(void) {
  const double Tw_K[] = {2000.0, 300.0, -300.0};
  const double Ew_V_per_m[] = {1e9, 5e9, 1e9};
  const double Af_eV[] = {4.5, 4.5, 4.5};
  double j[3], q[3];
  int status[3];
  etf_options options = etf_default_options();

  int failed = etf_current_and_energy_flux(&options, 3, Tw_K, Ew_V_per_m, Af_eV, j, q, status);
  if (failed < 0) { /* the call itself was refused: nothing was written */
    fprintf(stderr, "%s\n", etf_last_error());
    return 1;
  }
  for (int i = 0; i < 3; ++i) {
    if (status[i] == ETF_OK) {
      printf("Tw = %g K, Ew = %g V/m: j = %.17g A/m**2, q = %.17g W/m**2\n", Tw_K[i], Ew_V_per_m[i], j[i], q[i]);
    } else {
      printf("point %d: %s\n", i, etf_strerror(status[i]));
    }
  }
  printf("%d point(s) failed; the first: %s\n", failed, etf_last_error());

  /* The exact Murphy-Good model, one point. */
  options.model = ETF_MODEL_EXACT;
  double jmg;
  if (etf_jmg(&options, 1, Tw_K, Ew_V_per_m, Af_eV, &jmg, NULL, NULL) == 0) {
    printf("exact model: jMG = %.17g A/m**2\n", jmg);
  }
  return 0;
}
