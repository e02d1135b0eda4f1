/* Loads the COMSOL library with dlopen and calls it as COMSOL does: init,
   then eval on blocks of points for several functions, a bad name, a bad
   argument count and a complex argument, each result compared with the C
   interface. Prints what it finds, one line per check (each result read
   after its call: getLastError's text lasts until the next call).
   Arguments: the path of libemission_tf_comsol.so. */
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <emission/emission_tf.h>

typedef int (*init_function)(const char *);
typedef const char *(*last_error_function)(void);
typedef int (*eval_function)(const char *, int, const double **, const double **, int, double *, double *);

enum { block = 6 };

static eval_function eval;
static last_error_function get_last_error;

/* eval on the block; 1 when every value has the C function's bits. */
static int same_as_c(const char *name, int model,
                     int (*c)(const etf_options *, size_t, const double *, const double *, const double *, double *,
                              double *, int *),
                     const double **in) {
  double comsol[block], expected[block];
  etf_options options = etf_default_options();
  options.model = model;
  if (eval(name, 3, in, NULL, block, comsol, NULL) != 1) return 0;
  if (c(&options, block, in[0], in[1], in[2], expected, NULL, NULL) != 0) return 0;
  return memcmp(comsol, expected, sizeof comsol) == 0;
}

/* The derivative functions on the block; 1 when each has the bits of its
   field of etf_derivatives, under both models. */
static int derivatives_as_c(const double **in) {
  static const char *const names[] = {"djdT", "djdE", "djdAf", "dqdT", "dqdE", "dqdAf"};
  etf_derivatives_t expected[block];
  double comsol[block];
  char name[32];
  for (int model = 0; model < 2; ++model) {
    etf_options options = etf_default_options();
    options.model = model == 0 ? ETF_MODEL_APPROXIMATE : ETF_MODEL_EXACT;
    if (etf_derivatives(&options, block, in[0], in[1], in[2], expected, NULL) != 0) return 0;
    for (int k = 0; k < 6; ++k) {
      snprintf(name, sizeof name, "%s%s", names[k], model == 0 ? "" : "_exact");
      if (eval(name, 3, in, NULL, block, comsol, NULL) != 1) return 0;
      for (int i = 0; i < block; ++i) {
        const etf_derivatives_t *d = &expected[i];
        const double fields[] = {d->dj_dTw_A_per_m2K, d->dj_dEw_A_per_Vm,  d->dj_dAf_A_per_m2eV,
                                 d->dq_dTw_W_per_m2K, d->dq_dEw_W_per_Vm, d->dq_dAf_W_per_m2eV};
        if (memcmp(&comsol[i], &fields[k], sizeof comsol[i]) != 0) return 0;
      }
    }
  }
  return 1;
}

/* jMG_curved on a block whose radius and gamma change after point 2 (two
   runs); 1 when each run has the C interface's bits under its options. */
static int curved_as_c(const double **in) {
  const double R[block] = {20e-9, 20e-9, 20e-9, 50e-9, 50e-9, 50e-9};
  const double gamma[block] = {10, 10, 10, 5, 5, 5};
  const double *curved_in[5] = {in[0], in[1], in[2], R, gamma};
  double comsol[block], expected[block];
  if (eval("jMG_curved", 5, curved_in, NULL, block, comsol, NULL) != 1) return 0;
  for (int run = 0; run < 2; ++run) {
    etf_options options = etf_default_options();
    options.model = ETF_MODEL_CURVED;
    options.radius_m = R[3 * run];
    options.gamma = gamma[3 * run];
    if (etf_jmg(&options, 3, in[0] + 3 * run, in[1] + 3 * run, in[2] + 3 * run, expected + 3 * run, NULL, NULL) != 0) {
      return 0;
    }
  }
  return memcmp(comsol, expected, sizeof comsol) == 0;
}

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    printf("dlopen: %s\n", dlerror());
    return 1;
  }
  /* ISO C has no cast from dlsym's object pointer to a function pointer:
     the bits are copied, as POSIX allows. */
  void *init_symbol = dlsym(library, "init"), *eval_symbol = dlsym(library, "eval"),
       *last_error_symbol = dlsym(library, "getLastError");
  init_function init;
  memcpy(&init, &init_symbol, sizeof init);
  memcpy(&eval, &eval_symbol, sizeof eval);
  memcpy(&get_last_error, &last_error_symbol, sizeof get_last_error);
  if (init == NULL || eval == NULL || get_last_error == NULL) {
    printf("missing entry point\n");
    return 1;
  }
  printf("init: %d\n", init(""));

  /* A block as COMSOL passes it: argument k's values at inReal[k]. */
  const double Tw[block] = {2000, 300, 3000, 1500, 1200, 479};
  const double Ew[block] = {1e9, 5e9, 1e8, 1e9, 3e8, 7.9e9};
  const double Af[block] = {4.5, 4.5, 4.5, 3.5, 2.7, 4.5};
  const double *in[3] = {Tw, Ew, Af};
  double out[block], imaginary_out[block];

  int result = eval("jMG", 3, in, NULL, block, out, NULL);
  printf("jMG: %d, %.17g\n", result, out[0]);
  printf("jMG as the C interface: %d\n", same_as_c("jMG", ETF_MODEL_APPROXIMATE, etf_jmg, in));
  printf("jMG_exact as the C interface: %d\n", same_as_c("jMG_exact", ETF_MODEL_EXACT, etf_jmg, in));
  printf("q as the C interface: %d\n", same_as_c("q", ETF_MODEL_APPROXIMATE, etf_energy_flux, in));
  printf("q_exact as the C interface: %d\n", same_as_c("q_exact", ETF_MODEL_EXACT, etf_energy_flux, in));
  printf("mean_energy as the C interface: %d\n",
         same_as_c("mean_energy", ETF_MODEL_APPROXIMATE, etf_mean_energy, in));

  printf("derivatives as the C interface's fields: %d\n", derivatives_as_c(in));

  printf("curved, two runs of radius and gamma, as the C interface: %d\n", curved_as_c(in));

  result = eval("jmg", 3, in, NULL, block, out, NULL);
  printf("bad name: %d, %s\n", result, get_last_error());
  result = eval("q", 2, in, NULL, block, out, NULL);
  printf("bad argument count: %d, %s\n", result, get_last_error());
  result = eval("q_curved", 3, in, NULL, block, out, NULL);
  printf("curved without its shape: %d, %s\n", result, get_last_error());

  /* Complex arguments: a zero imaginary part is real, any other refused. */
  const double zeros[block] = {0}, some[block] = {0, 0, 0, 1e-3, 0, 0};
  const double *real_imaginary[3] = {zeros, NULL, zeros};
  const double *complex_imaginary[3] = {zeros, some, zeros};
  result = eval("jMG", 3, in, real_imaginary, block, out, imaginary_out);
  printf("zero imaginary parts: %d, %g\n", result, imaginary_out[0]);
  result = eval("jMG", 3, in, complex_imaginary, block, out, NULL);
  printf("complex field: %d, %s\n", result, get_last_error());

  const double bad_Tw[block] = {2000, 300, -5, 1500, 1200, 479};
  const double *bad[3] = {bad_Tw, Ew, Af};
  result = eval("q", 3, bad, NULL, block, out, NULL);
  printf("impossible point: %d, %s\n", result, get_last_error());
  printf("empty block: %d\n", eval("jMG", 3, in, NULL, 0, out, NULL));
  dlclose(library);
  return 0;
}
