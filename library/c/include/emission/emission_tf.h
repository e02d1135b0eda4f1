/**
 * @file emission_tf.h
 * @brief The C interface of emission_TF: electron emission current densities
 * and energy fluxes from a hot metal wall under an electric field, for hosts
 * written in C, Fortran (through the module emission_tf) or any language
 * that calls C.
 *
 * C99, includable from C and C++. Link with `pkg-config --libs emission_tf`
 * (the shared library libemission_tf.so.1). Every function is implemented
 * over the C++ library <emission/emission.h>, and every value is bit for bit
 * the value the C++ library gives for the same point and options.
 *
 * Units: wall temperature Tw in K, field Ew in V/m, work function Af and
 * energies in eV, current densities in A/m**2, energy fluxes in W/m**2.
 *
 * @par Calls and their outcome
 * Every quantity is computed at n points: point i is (Tw_K[i], Ew_V_per_m[i],
 * Af_eV[i]) and its value goes to the output arrays at i. A call:
 * - returns a negative code (-ETF_EINVAL) when the call itself is invalid:
 *   NULL options, a NULL input or output array with n > 0, or invalid
 *   options. Then nothing is written, not even status;
 * - else returns the number of points that failed (0 when every point
 *   succeeded). Where `status` is not NULL, status[i] is ETF_OK or the code
 *   of point i's failure; the values of a failed point are NaN. A NaN value
 *   with ETF_OK is the quantity's own (e.g. the mean energy where the current
 *   is 0).
 * - Where `error` is not NULL, error[i] is the absolute estimate of the
 *   integration error of point i's value, in the value's unit (the C++
 *   library's emission::Estimate): NaN where the value is NaN, 0 for a value
 *   from a closed formula (jR, jRS, jFN, jH, and every quantity below
 *   10 V/m). Under ETF_CONVERGENCE_CONFIRMED it bounds the true error in
 *   practice; under the other rules it can be far too small.
 *
 * The first failure of a call (the lowest failed index, or the refusal of the
 * call) is described by etf_last_error(), in the calling thread. No call
 * prints, aborts or lets an exception out; each may be called from many
 * threads at once. An output array may be one of the input arrays (the
 * values are then computed in place).
 *
 * @par Floating point
 * The arithmetic runs in emission_TF's floating-point environment whatever
 * the caller's (round to nearest, no trap, subnormals flushed); the caller's
 * environment, exception flags included, is given back unchanged.
 *
 * @par Cancellation
 * etf_request_stop() may be called from a signal handler: every array call
 * running or started afterwards stops between points, and the points not
 * computed get ETF_ECANCELLED, until etf_clear_stop().
 */
#ifndef EMISSION_EMISSION_TF_H
#define EMISSION_EMISSION_TF_H

#include <stddef.h>

/** @brief Marks the functions the shared library exports; every other symbol
 * of it is hidden. */
#if defined(_WIN32)
#if defined(EMISSION_TF_BUILDING)
#define ETF_API __declspec(dllexport)
#else
#define ETF_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define ETF_API __attribute__((visibility("default")))
#else
#define ETF_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** @name Status codes
 * The outcome of one point (status[i]), and, negated, of a refused call.
 * @{ */
/** The point's values were computed. */
#define ETF_OK 0
/** An impossible argument: a temperature not above 0 K, a negative field, a
 * work function not above 0 eV, an infinite, NaN or subnormal value (which
 * the computation would read as 0); for a whole call: NULL options or arrays,
 * invalid options. */
#define ETF_EINVAL 1
/** A Romberg integration did not converge at the point. */
#define ETF_EINTEGRATION 2
/** No inversion temperature between 1 and 5000 K at the point. */
#define ETF_ENOINVERSION 3
/** The call was stopped by etf_request_stop() before the point. */
#define ETF_ECANCELLED 4
/** Memory ran out. */
#define ETF_ENOMEM 5
/** A failure the library did not foresee: a fault to report. */
#define ETF_EINTERNAL 6
/** @} */

/** @name Models of the image-force barrier (etf_options::model)
 * @{ */
/** emission_TF's model: the closed approximation of Murphy and Good's v(y),
 * jMG up to a few tenths of a percent below exact Murphy-Good. */
#define ETF_MODEL_APPROXIMATE 0
/** Murphy and Good's v(y) from complete elliptic integrals. */
#define ETF_MODEL_EXACT 1
/** The barrier of a curved emitter (Kyritsakis and Xanthakis 2015) of apex
 * radius etf_options::radius_m whose apex field Ew_V_per_m is
 * etf_options::gamma times the far field. It applies to jMG, the energy flux,
 * the mean energy, the derivatives and the inversion temperature; the closed
 * formulas ignore the model. A point whose curved barrier top lies at or
 * below the Fermi level gets ETF_EINVAL. */
#define ETF_MODEL_CURVED 2
/** @} */

/** @name When a Romberg integration accepts a stage (etf_options::convergence)
 * @{ */
/** The default rule: a pass accepted only on evidence of convergence. */
#define ETF_CONVERGENCE_CONFIRMED 0
/** A passing stage confirmed by the next stage's extrapolation. */
#define ETF_CONVERGENCE_SINGLE_STAGE 1
/** The first stage that passes the relative test. */
#define ETF_CONVERGENCE_NONE 2
/** @} */

/** @brief The options of every call. Start from etf_default_options() and
 * change the fields wanted, so that fields added later keep their defaults. */
typedef struct etf_options {
  /** ETF_MODEL_APPROXIMATE (default), ETF_MODEL_EXACT or ETF_MODEL_CURVED. */
  int model;
  /** The curved emitter's apex radius (m): finite, at least 1e-9 m. Read
   * with ETF_MODEL_CURVED only. Default 0 (no curved emitter). */
  double radius_m;
  /** The curved emitter's ratio of apex field to far field: finite, above 1.
   * Read with ETF_MODEL_CURVED only. Default 0. */
  double gamma;
  /** Multiplier of the Richardson constant 1201744.27 A/(m**2 K**2), for
   * effective constants fitted by arc and cathode models: scales jMG, jR,
   * jRS and the energy flux. Positive, finite, not subnormal. Default 1. */
  double richardson_factor;
  /** The relative accuracy every integrated quantity aims at: finite, within
   * [1e-12, 1e-2]. Default 1e-5, the console program's. */
  double rtol;
  /** One of the ETF_CONVERGENCE_ values. Default ETF_CONVERGENCE_CONFIRMED. */
  int convergence;
  /** Threads an array call spreads its points over: 0 (default) one per
   * hardware thread, 1 the calling thread alone. Not negative. */
  int threads;
} etf_options;

/** @brief The version of emission_TF, e.g. "1.2.0" (a static string). */
ETF_API const char* etf_version(void);

/** @brief The default options: the console program's model and numerics. */
ETF_API etf_options etf_default_options(void);

/** @name Current densities (A/m**2)
 * Each computes one quantity at n points, as described at the top of this
 * file; `error` and `status` may be NULL.
 * @{ */
/** @brief The Murphy-Good thermo-field current density jMG: the wall's
 * Fermi-Dirac electrons through and over the image-force barrier lowered by
 * the field, a closed-form term plus a Romberg integral (below 10 V/m, jRS).
 * Points of one field share that field's barrier transmission. */
ETF_API int etf_jmg(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                    const double* Af_eV, double* jmg, double* error, int* status);
/** @brief The Richardson current density A Tw**2 exp(-Af/kT), no field
 * (Ew_V_per_m is checked but does not enter). */
ETF_API int etf_jr(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                   const double* Af_eV, double* jr, double* error, int* status);
/** @brief The Richardson-Schottky current density: thermionic emission over
 * the barrier lowered by the Schottky effect. */
ETF_API int etf_jrs(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                    const double* Af_eV, double* jrs, double* error, int* status);
/** @brief The Fowler-Nordheim current density of cold field emission
 * (Tw_K is checked but does not enter; NaN at Ew = 0, where the formula is
 * undefined, with ETF_OK). */
ETF_API int etf_jfn(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                    const double* Af_eV, double* jfn, double* error, int* status);
/** @brief The interpolation formula jH for thermo-field emission, fitted for
 * one work function (Af_eV is checked but does not enter). */
ETF_API int etf_jh(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                   const double* Af_eV, double* jh, double* error, int* status);
/** @} */

/** @name The wall's energy balance
 * Energies count from the wall's Fermi level. An energy flux q > 0 means the
 * emitted electrons carry energy away and the wall cools; q < 0, the
 * emission heats the wall.
 * @{ */
/** @brief The emission's energy flux q (W/m**2), integrated with jMG in one
 * Romberg pass. */
ETF_API int etf_energy_flux(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                            const double* Af_eV, double* q, double* error, int* status);
/** @brief The mean energy of the emitted electrons q/j (eV above the Fermi
 * level); NaN with ETF_OK where j is 0. */
ETF_API int etf_mean_energy(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                            const double* Af_eV, double* mean_energy_eV, double* error, int* status);
/** @brief jMG (A/m**2, into j) and the energy flux q (W/m**2, into q) of one
 * pass; j is etf_jmg's value bit for bit. */
ETF_API int etf_current_and_energy_flux(const etf_options* options, size_t n, const double* Tw_K,
                                        const double* Ew_V_per_m, const double* Af_eV, double* j, double* q,
                                        int* status);
/** @brief The inversion temperature T* (K) at each field and work function:
 * the wall temperature at which the energy flux changes sign, from heating
 * below to cooling above. ETF_ENOINVERSION where it does not between 1 and
 * 5000 K. */
ETF_API int etf_inversion_temperature(const etf_options* options, size_t n, const double* Ew_V_per_m,
                                      const double* Af_eV, double* T_K, int* status);
/** @} */

/** @name Derivatives for solvers
 * @{ */
/** @brief jMG and the energy flux with their partial derivatives in the wall
 * temperature, the field and the work function: the C++ library's
 * emission::Derivatives, field by field. Analytic, under the integral sign,
 * in the same Romberg pass as j and q (docs: derivatives). */
typedef struct etf_derivatives_t {
  double j_A_per_m2;        /**< jMG, etf_current_and_energy_flux's j bit for bit */
  double q_W_per_m2;        /**< the energy flux, etf_current_and_energy_flux's q bit for bit */
  double dj_dTw_A_per_m2K;  /**< dj/dTw, A/(m**2 K) */
  double dj_dEw_A_per_Vm;   /**< dj/dEw, A/(m**2) per V/m; +infinity at Ew = 0 */
  double dj_dAf_A_per_m2eV; /**< dj/dAf, A/(m**2 eV) */
  double dq_dTw_W_per_m2K;  /**< dq/dTw, W/(m**2 K) */
  double dq_dEw_W_per_Vm;   /**< dq/dEw, W/(m**2) per V/m; +infinity at Ew = 0 */
  double dq_dAf_W_per_m2eV; /**< dq/dAf, W/(m**2 eV) */
} etf_derivatives_t;

/** @brief The derivatives at n points into out[0..n-1] (every field NaN at
 * a failed point). */
ETF_API int etf_derivatives(const etf_options* options, size_t n, const double* Tw_K, const double* Ew_V_per_m,
                            const double* Af_eV, etf_derivatives_t* out, int* status);
/** @} */

/** @name Errors and cancellation
 * @{ */
/** @brief A static English text of a status code (negated codes too), e.g.
 * "invalid argument"; "unknown status code" for others. */
ETF_API const char* etf_strerror(int code);

/** @brief The first failure of the calling thread's last call: the function,
 * the argument with its index and value, and what is wrong, e.g.
 * "etf_jmg: Tw_K[3] = -300 is not above 0 K"; "" when the last call had no
 * failure. Valid until the thread's next call. */
ETF_API const char* etf_last_error(void);

/** @brief Asks every array call, running or to come, to stop between points.
 * Async-signal-safe: it only sets a flag. The request holds until
 * etf_clear_stop(). */
ETF_API void etf_request_stop(void);

/** @brief Withdraws a stop request: calls made afterwards run again. */
ETF_API void etf_clear_stop(void);
/** @} */

#ifdef __cplusplus
}
#endif

#endif /* EMISSION_EMISSION_TF_H */
