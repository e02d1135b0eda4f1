/* Prints every quantity of the C interface at the points read from standard
   input (lines "Tw_K Ew_V_per_m Af_eV"), under the default, the exact and
   the curved model (radius 20 nm, gamma 10), one line each: name, point, status, the double's bits in hex. The
   test compares the lines with the Fortran module's and the C++ library's. */
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <emission/emission_tf.h>

enum { max_points = 64 };

typedef int (*point_function)(const etf_options *, size_t, const double *, const double *, const double *, double *,
                              double *, int *);

static void print_values(const char *name, const char *suffix, size_t n, const double *values, const int *status) {
  for (size_t i = 0; i < n; ++i) {
    uint64_t bits;
    memcpy(&bits, &values[i], sizeof bits);
    printf("%s%s %d %d %016" PRIX64 "\n", name, suffix, (int)i + 1, status[i], bits);
  }
}

static const char *const derivative_names[] = {"d_j",     "d_q",     "dj_dTw", "dj_dEw",
                                               "dj_dAf", "dq_dTw", "dq_dEw", "dq_dAf"};

/* Field k of the struct, in its declared order. */
static double derivative_field(const etf_derivatives_t *d, size_t k) {
  const double fields[] = {d->j_A_per_m2,        d->q_W_per_m2,       d->dj_dTw_A_per_m2K, d->dj_dEw_A_per_Vm,
                           d->dj_dAf_A_per_m2eV, d->dq_dTw_W_per_m2K, d->dq_dEw_W_per_Vm,  d->dq_dAf_W_per_m2eV};
  return fields[k];
}

int main(void) {
  static const struct {
    const char *name;
    point_function f;
    int integrated; /* printed with its error estimates too */
  } quantities[] = {{"jmg", etf_jmg, 1},      {"jr", etf_jr, 0},
                    {"jrs", etf_jrs, 0},      {"jfn", etf_jfn, 0},
                    {"jh", etf_jh, 0},        {"energy_flux", etf_energy_flux, 1},
                    {"mean_energy", etf_mean_energy, 1}};
  char name[64];
  double Tw[max_points], Ew[max_points], Af[max_points], a[max_points], b[max_points];
  etf_derivatives_t d[max_points];
  int status[max_points];
  size_t n = 0;
  while (n < max_points && scanf("%lf %lf %lf", &Tw[n], &Ew[n], &Af[n]) == 3) ++n;
  static const char *const suffixes[] = {"", "_exact", "_curved"};
  for (int model = 0; model < 3; ++model) {
    etf_options options = etf_default_options();
    options.model = model == 0 ? ETF_MODEL_APPROXIMATE : model == 1 ? ETF_MODEL_EXACT : ETF_MODEL_CURVED;
    options.radius_m = 20e-9; /* read by the curved model only */
    options.gamma = 10;
    const char *suffix = suffixes[model];
    for (size_t k = 0; k < sizeof quantities / sizeof quantities[0]; ++k) {
      if (quantities[k].f(&options, n, Tw, Ew, Af, a, NULL, status) != 0) return 1;
      print_values(quantities[k].name, suffix, n, a, status);
      if (quantities[k].integrated) {
        if (quantities[k].f(&options, n, Tw, Ew, Af, a, b, status) != 0) return 1;
        snprintf(name, sizeof name, "%s_error", quantities[k].name);
        print_values(name, suffix, n, b, status);
      }
    }
    if (etf_current_and_energy_flux(&options, n, Tw, Ew, Af, a, b, status) != 0) return 1;
    print_values("j", suffix, n, a, status);
    print_values("q", suffix, n, b, status);
    if (etf_derivatives(&options, n, Tw, Ew, Af, d, status) != 0) return 1;
    for (size_t field = 0; field < sizeof derivative_names / sizeof derivative_names[0]; ++field) {
      for (size_t i = 0; i < n; ++i) a[i] = derivative_field(&d[i], field);
      print_values(derivative_names[field], suffix, n, a, status);
    }
  }
  return 0;
}
