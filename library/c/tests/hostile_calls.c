/* Hostile calls of the C interface from a C program: NULL pointers, no
   points, invalid options, impossible and subnormal arguments, and two
   threads whose failures stay their own. Prints one line per check that
   fails and exits 1 then; silent and 0 otherwise. Run under
   AddressSanitizer by hand (tools in the report). */
/* POSIX barriers, beyond C99. */
#define _POSIX_C_SOURCE 200112L

#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include <emission/emission_tf.h>

static int failures = 0;

static void check(int ok, const char *what) {
  if (!ok) {
    printf("failed: %s (last error: %s)\n", what, etf_last_error());
    ++failures;
  }
}

/* Two threads fail at once, each its own way, and read their message once
   both have called. */
static pthread_barrier_t both_called;
static char seen[2][128];

static void *fail_and_read(void *argument) {
  const int t = *(const int *)argument;
  const etf_options options = etf_default_options();
  const double Tw = t == 0 ? -1.0 : 2000.0, Ew = t == 0 ? 1e9 : -2.0, Af = 4.5;
  double j;
  etf_jmg(&options, 1, &Tw, &Ew, &Af, &j, NULL, NULL);
  pthread_barrier_wait(&both_called);
  snprintf(seen[t], sizeof seen[t], "%s", etf_last_error());
  return NULL;
}

int main(void) {
  const etf_options defaults = etf_default_options();
  const double Tw[] = {2000, 300}, Ew[] = {1e9, 5e9}, Af[] = {4.5, 4.5};
  double v[2] = {-1, -1}, w[2] = {-1, -1};
  int status[2] = {-99, -99};

  check(etf_jmg(NULL, 2, Tw, Ew, Af, v, NULL, status) == -ETF_EINVAL && v[0] == -1 && status[0] == -99, "NULL options");
  check(etf_jmg(&defaults, 2, NULL, Ew, Af, v, NULL, status) == -ETF_EINVAL && v[0] == -1, "NULL Tw_K");
  check(etf_jr(&defaults, 2, Tw, Ew, Af, NULL, NULL, status) == -ETF_EINVAL && status[0] == -99, "NULL output");
  check(etf_current_and_energy_flux(&defaults, 2, Tw, Ew, Af, v, NULL, status) == -ETF_EINVAL && v[0] == -1,
        "NULL q");
  check(etf_inversion_temperature(&defaults, 2, NULL, Af, v, status) == -ETF_EINVAL, "NULL field");
  check(etf_jmg(&defaults, 0, NULL, NULL, NULL, NULL, NULL, NULL) == 0, "no points");
  check(etf_jmg(&defaults, 2, Tw, Ew, Af, v, NULL, NULL) == 0 && v[0] == 33044.536178834307, "NULL status");

  etf_options invalid = defaults;
  invalid.model = 42;
  check(etf_jmg(&invalid, 2, Tw, Ew, Af, w, NULL, status) == -ETF_EINVAL && w[0] == -1, "model 42");
  invalid = defaults;
  invalid.richardson_factor = NAN;
  check(etf_energy_flux(&invalid, 2, Tw, Ew, Af, w, NULL, status) == -ETF_EINVAL && w[0] == -1, "NaN factor");
  invalid = defaults;
  invalid.threads = -3;
  check(etf_inversion_temperature(&invalid, 2, Ew, Af, w, status) == -ETF_EINVAL && w[0] == -1, "-3 threads");

  const double bad_Tw[] = {NAN, -1, 4.9e-324, 2000, 2000, 1e-300};
  const double bad_Ew[] = {1e9, 1e9, 1e9, -INFINITY, 1e9, 1e9};
  const double bad_Af[] = {4.5, 4.5, 4.5, 4.5, 4.9e-324, 4.5};
  const int expected[] = {ETF_EINVAL, ETF_EINVAL, ETF_EINVAL, ETF_EINVAL, ETF_EINVAL, ETF_EINTEGRATION};
  double values[6];
  int codes[6];
  check(etf_jmg(&defaults, 6, bad_Tw, bad_Ew, bad_Af, values, NULL, codes) == 6, "six failed points");
  for (int i = 0; i < 6; ++i) check(codes[i] == expected[i] && isnan(values[i]), "code and NaN of a failed point");
  check(strcmp(etf_last_error(), "etf_jmg: Tw_K[0] = nan is not a number") == 0, "first failure's message");

  pthread_t other;
  const int ids[2] = {0, 1};
  pthread_barrier_init(&both_called, NULL, 2);
  pthread_create(&other, NULL, fail_and_read, (void *)&ids[1]);
  fail_and_read((void *)&ids[0]);
  pthread_join(other, NULL);
  pthread_barrier_destroy(&both_called);
  check(strcmp(seen[0], "etf_jmg: Tw_K[0] = -1 is not above 0 K") == 0, "thread 0's own message");
  check(strcmp(seen[1], "etf_jmg: Ew_V_per_m[0] = -2 is negative") == 0, "thread 1's own message");
  return failures == 0 ? 0 : 1;
}
