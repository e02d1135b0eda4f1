// Electron emission current densities from a hot metal wall under an
// electric field: the Murphy-Good thermo-field current density jMG and the
// classical formulas it is compared with (Richardson jR,
// Richardson-Schottky jRS, Fowler-Nordheim jFN, the interpolation jH), with
// the formulas, constants and numerics of the console program emission_TF:
// with the default Options every value is bit for bit the one the program
// computes for the same point.
//
// Units: wall temperature Tw in K, field Ew in V/m, work function Af and
// energies in eV, current densities in A/m**2.
//
// Every function takes an Options as its last argument (default: the
// program's model and numerics) and may be called from many threads at
// once. None writes to the console or ends the process; each reports what it
// cannot do by an exception:
// - InvalidArgument (a std::invalid_argument) for a physically impossible
//   argument: a temperature not above 0 K, a negative field, a work function
//   not above 0 eV, any argument that is infinite or not a number, and any
//   subnormal argument, which the computation reads as 0;
// - std::invalid_argument for invalid Options, and for array spans whose
//   lengths do not fit together;
// - IntegrationError (a std::runtime_error) when an integration (of jMG,
//   the energy flux or the energy distribution) does not converge;
// - NoInversionTemperature (a std::domain_error) from inversionTemperature
//   where the energy flux does not change sign;
// - Cancelled when an array call is stopped through Options::stop.
// With Options::errors = ErrorMode::nan, an impossible point or a failed
// integration gives NaN at that point instead of InvalidArgument or
// IntegrationError.
//
// The arithmetic runs in emission_TF's floating-point environment whatever
// the caller's, every step of a call (its checks and messages included):
// round to nearest, no exception trapped, subnormal results
// flushed to zero and subnormal operands read as zero. Each call (and each
// worker thread of an array call) saves the caller's environment and gives
// it back unchanged on every exit, exceptions included: rounding mode,
// traps, subnormal mode and exception flags, so the flags the computation
// raised are cleared. A caller that traps any floating-point exception
// (inexact results included), or rounds in another direction, gets the same
// bits and no signal.
//
// Costs: manual: performance; the array calls share work
// among the points of one field and cost a fraction of the single calls.
#pragma once

// The version of emission_TF, its C++ package and its Python package. This
// line is the one place it is written: CMake, the Python packaging and the
// program's --version all read it from here.
#define EMISSION_VERSION "1.2.0"

#include <cstddef>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <vector>

namespace emission {

// The potential barrier the integrated quantities (jMG, the energy flux, the
// mean energy, the energy distribution, the inversion temperature) use: a
// value, so that a model with parameters stands beside the plain ones in
// the same Options field. Compare with ==: options.model == Model::exact.
class Model {
 public:
  // Which barrier: the planar image-force barrier in the approximate or the
  // exact Murphy-Good model, or a curved emitter's.
  enum class Kind { approximate, exact, curved };

  // emission_TF's model: the planar image-force barrier with the closed
  // approximation vMG of the barrier function v(y) (within 2e-4 of the
  // exact one) and a rational approximation of the closed-form term. It
  // puts jMG up to a few tenths of a percent below exact Murphy-Good
  // (manual: physics).
  static const Model approximate;
  // Murphy and Good's v(y) from complete elliptic integrals and the
  // closed-form term -Li2(-exp(-z)) itself, for comparison with codes that
  // use the exact model. It costs little more than the approximate model.
  static const Model exact;
  // The barrier of a curved emitter (Kyritsakis and Xanthakis 2015) of apex
  // radius radius_m (m, finite, at least 1e-9) whose apex field Ew_V_per_m
  // is gamma (finite, above 1) times the far field, with its exact Gamow
  // exponent; as radius_m grows it meets the exact model
  // (manual: curved_barrier). jMG, the energy flux, the mean energy, the energy
  // distribution and the inversion temperature take it; the closed
  // formulas ignore the model. An invalid radius or gamma throws
  // std::invalid_argument naming it, whatever the error mode; a point whose
  // curved barrier top lies at or below the Fermi level (Af_eV not above
  // the barrier's lowering at Ew_V_per_m) throws InvalidArgument naming
  // Af_eV (ErrorMode::nan: NaN). derivatives() refuses the model
  // (std::invalid_argument): its derivatives are not available. Each call
  // computes the barrier's Gamow exponent at the integration's abscissae
  // once per field value: a single call costs a few tenths of a
  // millisecond; an array call shares each field's exponents across its
  // temperatures and work functions, and costs about what the exact model
  // costs.
  static Model curved(double radius_m, double gamma) { return Model(Kind::curved, radius_m, gamma); }

  constexpr Kind kind() const { return kind_; }
  // The curved model's parameters; 0 for the planar models.
  constexpr double radius_m() const { return radius_m_; }
  constexpr double gamma() const { return gamma_; }

  friend constexpr bool operator==(const Model&, const Model&) = default;

 private:
  constexpr Model(Kind kind, double radius_m, double gamma) : kind_(kind), radius_m_(radius_m), gamma_(gamma) {}

  Kind kind_;
  double radius_m_;
  double gamma_;
};
inline constexpr Model Model::approximate{Model::Kind::approximate, 0.0, 0.0};
inline constexpr Model Model::exact{Model::Kind::exact, 0.0, 0.0};

// When a Romberg integration (of jMG, the energy flux, the energy
// distribution) accepts a stage.
enum class Convergence {
  // The program's default rule.
  confirmed,
  // A passing stage confirmed by the next stage's extrapolation, as
  // emission_TF 1.1 did (EMISSION_TF_CONFIRM=1).
  singleStage,
  // The first stage that passes the relative test, as the original program
  // did (EMISSION_TF_CONFIRM=0).
  none,
};

// What a call does with a point whose arguments are impossible or whose
// integration fails.
enum class ErrorMode {
  raise,  // throw InvalidArgument or IntegrationError for the whole call
  nan,    // NaN at that point (every output of it); in an array call the
          // other points are computed as usual
};

struct Options {
  Model model = Model::approximate;
  // Multiplier of the Richardson constant 1201744.27 A/(m**2 K**2), for the
  // effective constants that arc and cathode models fit. It scales jMG, jR
  // and jRS alike; jFN and jH carry no Richardson constant. Positive,
  // finite and not subnormal (which the computation reads as 0), else
  // std::invalid_argument.
  double richardsonFactor = 1.0;
  ErrorMode errors = ErrorMode::raise;
  Convergence convergence = Convergence::confirmed;
  // The relative accuracy every integrated quantity aims at (jMG, the
  // energy flux, the mean energy, the energy distribution, the inversion
  // temperature's search). Under the default rule a stage whose last
  // extrapolation step is within a tenth of it is accepted once the next
  // stage's extrapolation agrees with it to half of it; the energy flux is
  // measured against the integral of the magnitude of its integrand as
  // well. The default 1e-5 is the program's. Finite and within [1e-12,
  // 1e-2], else std::invalid_argument naming relativeTolerance and its
  // value. The ...WithError forms below report what was reached.
  double relativeTolerance = 1e-5;
  // Array calls poll it between points (energyDistribution between
  // energies): once stop is requested, the threads finish the point in hand
  // and stop, and the call throws Cancelled after every thread it started
  // has ended. Single calls do not poll it.
  std::stop_token stop;
};

// An array call stopped through Options::stop. No result is returned.
class Cancelled : public std::runtime_error {
 public:
  explicit Cancelled(const char* function);

  const char* function() const noexcept { return function_; }

 private:
  const char* function_;
};

// A physically impossible argument. what() names the function, the
// argument (Tw_K, Ew_V_per_m or Af_eV), its position in an array call, the
// value and what is wrong with it.
class InvalidArgument : public std::invalid_argument {
 public:
  InvalidArgument(const char* function, const char* argument, std::size_t index, bool inArray, double value,
                  const char* reason);

  const char* function() const noexcept { return function_; }
  // "Tw_K", "Ew_V_per_m" or "Af_eV".
  const char* argument() const noexcept { return argument_; }
  // 0, 1 or 2 for Tw_K, Ew_V_per_m, Af_eV: the argument's place in every call.
  int position() const noexcept;
  // The position of the value within its span in an array call; 0 otherwise.
  std::size_t index() const noexcept { return index_; }
  double value() const noexcept { return value_; }
  // What is wrong, e.g. "is not above 0 K".
  const char* reason() const noexcept { return reason_; }

 private:
  const char* function_;
  const char* argument_;
  std::size_t index_;
  double value_;
  const char* reason_;
};

// The Romberg integration of a quantity did not converge at a point.
// what() names the function, the point and the failure.
class IntegrationError : public std::runtime_error {
 public:
  IntegrationError(const char* function, std::size_t index, bool inArray, double Tw_K, double Ew_V_per_m, double Af_eV,
                   const char* failure);

  const char* function() const noexcept { return function_; }
  // The point's position in an array call; 0 otherwise.
  std::size_t index() const noexcept { return index_; }
  double Tw_K() const noexcept { return Tw_K_; }
  double Ew_V_per_m() const noexcept { return Ew_V_per_m_; }
  double Af_eV() const noexcept { return Af_eV_; }
  // Why it failed, e.g. "no convergence within 20 Romberg stages".
  const char* failure() const noexcept { return failure_; }

 private:
  const char* function_;
  std::size_t index_;
  double Tw_K_;
  double Ew_V_per_m_;
  double Af_eV_;
  const char* failure_;
};

// The Murphy-Good thermo-field current density (A/m**2): the current of the
// wall's Fermi-Dirac electrons through and over the image-force barrier,
// lowered by the field, summed over all energies. From 10 V/m on it is a
// closed-form term plus a Romberg integral; below 10 V/m it is jRS.
// Valid wherever the wall's electrons are Fermi-Dirac distributed and the
// barrier is the image-force one, from cryogenic temperatures to far above
// melting. The Romberg integration takes the rule that
// Options::convergence chooses, by default the program's (a pass accepted
// only on evidence of convergence; manual: accuracy). Accuracy against
// an independent long-double quadrature of the same model: within 1e-5
// (typically below 1e-6) wherever jMG >= 1e-290 A/m**2 in 30 to 5000 K, 1e6
// to 2e10 V/m, 2 to 6 eV, at the default Options::relativeTolerance; with
// 1e-9, within 2e-9 wherever jMG >= 1e-250 A/m**2 there (at about four
// times the cost; manual: numerics). jMGWithError gives the estimate of
// the integration error beside the value. Below 1e-290 A/m**2 the integrand is no longer
// representable (its values flush to zero), and jMG may be 0 or inexact;
// below the smallest double (for 4.5 eV: below about 72 K at fields up to
// 1e7 V/m) it is 0. Options::model chooses the barrier function: the
// approximate model's closed v(y) puts jMG up to 0.37 % below exact
// Murphy-Good where jMG >= 1 A/m**2 (manual: physics). The array call
// below shares work among the points of one field; its costs are in
// manual: performance.
// Errors: InvalidArgument; IntegrationError when the integration does not
// converge within its 20 stages, which happens only where the arithmetic
// overflows (fields above about 2e37 V/m, temperatures near 1e-300 K).
double jMG(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options = {});

// The Richardson current density (A/m**2), thermionic emission without any
// field: A * Tw**2 * exp(-Af / kT) with A = 1201744.27 A/(m**2 K**2).
// Ew_V_per_m does not enter it; it is checked like the other arguments, so
// that all five current densities accept the same points.
// Valid where emission is thermionic and the field is weak; it misses the
// Schottky lowering.
// Errors: InvalidArgument.
double jR(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options = {});

// The Richardson-Schottky current density (A/m**2), thermionic emission over
// the barrier lowered by the field: A * Tw**2 * exp(-(Af - DelA) / kT) with
// DelA = schottkyLowering(Ew_V_per_m). Below 10 V/m it is jMG bit for bit.
// Valid at high temperature and moderate field, where tunnelling is
// negligible; meaningless once schottkyLowering(Ew_V_per_m) reaches Af_eV
// (the barrier is gone).
// Errors: InvalidArgument.
double jRS(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options = {});

// The Fowler-Nordheim current density (A/m**2), cold field emission through
// the barrier: (1.5414341e-6 Ew**2 / (Af t(y)**2)) exp(-6830888000 v(y)
// Af**1.5 / Ew) with y = DelA / Af and the closed approximations v(y) =
// 1 - y**2 + (y**2/3) ln y, t(y) = 1 + (y**2/9)(1 - ln y).
// Tw_K does not enter it; it is checked like the other arguments.
// Valid at low temperature and high field; meaningless once
// schottkyLowering(Ew_V_per_m) reaches Af_eV. At Ew = 0 the formula is
// undefined (0 times ln 0) and gives NaN.
// Errors: InvalidArgument.
double jFN(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options = {});

// The interpolation formula jH (A/m**2) for thermo-field emission, a closed
// function of field and temperature (the field taken in V/cm):
// [(8100 Tw**3 + 0.35 E**2) / (9100 Tw**3 - 5300 E Tw + 0.75 E**2)]
// * (120 Tw**2 + 406 E**1.125) * 14500 * exp(-1 / sqrt(Tw**2 / 2727000000 +
// E**2 / 4.252e17)). Af_eV does not enter it (the formula was fitted for one
// work function); it is checked like the other arguments.
// Valid roughly where its fit holds, near 4.5 eV at high temperature. Below
// about 1029 K its denominator has two roots in the field: between them jH
// is negative, and near them very large or infinite; the values are
// returned as they come.
// Errors: InvalidArgument.
double jH(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options = {});

// The Schottky lowering of the work function (eV) by the field, the DelA
// inside jMG, jRS and jFN: 3.794687303e-5 * sqrt(Ew_V_per_m). (The Del_Af
// column of emission_TF's table uses 3.794687302e-5, one unit less in the
// last written digit.) Valid for any field; the barrier is gone where it
// reaches the work function (about 1.4e10 V/m for 4.5 eV).
// Errors: InvalidArgument for a negative, subnormal, infinite or NaN field.
double schottkyLowering(double Ew_V_per_m, const Options& options = {});

// The same current densities at many points in one call. Point i is
// (Tw_K[i], Ew_V_per_m[i], Af_eV[i]); a span of a single value stands for
// that value at every point. The spans hold either the same number of
// values or a single one (else std::invalid_argument naming the span at
// fault); an empty span gives no points. Returns one value per point, each
// bit for bit the value of the single call at that point with the same
// options.
//
// The points are spread over `threads` threads (0: one per hardware
// thread, at most 256; 1: the calling thread alone; at most 256, as in the
// Python package, else std::invalid_argument naming `threads` and its
// value), the calling thread among them.
// jMG shares the barrier transmission, which depends on the field alone,
// among all points of one field value, so a grid of temperatures by fields
// costs a fraction of its single calls.
//
// Errors (ErrorMode::raise): every argument is checked before any point is
// evaluated, Tw_K first, then Ew_V_per_m, then Af_eV, each in order: the
// first impossible value throws InvalidArgument with its index. If
// integrations fail, the failure at the lowest index throws IntegrationError
// after all points are done. With ErrorMode::nan those points are NaN
// instead. Cancelled when options.stop is requested.
std::vector<double> jMG(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m, std::span<const double> Af_eV,
                        unsigned threads = 0, const Options& options = {});
std::vector<double> jR(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m, std::span<const double> Af_eV,
                       unsigned threads = 0, const Options& options = {});
std::vector<double> jRS(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m, std::span<const double> Af_eV,
                        unsigned threads = 0, const Options& options = {});
std::vector<double> jFN(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m, std::span<const double> Af_eV,
                        unsigned threads = 0, const Options& options = {});
std::vector<double> jH(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m, std::span<const double> Af_eV,
                       unsigned threads = 0, const Options& options = {});

// ---------------------------------------------------------------------------
// The wall's energy balance: the energy that the emitted electrons carry
// away (the Nottingham effect), their mean energy, their energy
// distribution, and the temperature at which emission turns from heating
// the wall to cooling it. Formulas and sources: manual: physics; measured
// accuracy: manual: accuracy; cost: manual: performance.
//
// Sign convention for every energy below: energies count in eV from the
// wall's Fermi level, where the electrons that replace the emitted ones
// enter from the circuit. An energy flux q > 0 means the emitted electrons
// carry energy away and the wall COOLS; q < 0 means the emission HEATS the
// wall.
// ---------------------------------------------------------------------------

// The emission's energy flux q (W/m**2) at the point (sign above): A Tw**2
// kT times the transmission-weighted total energy of the emitted electrons,
// summed over all normal energies; integrated with jMG in one Romberg pass
// over the same abscissae, q converged against the integral of the
// magnitude of its integrand (its integrand, and at the inversion
// temperature q itself, change sign). Below 10 V/m, q = jRS (Af - DelA +
// 2 kT). Both models and the Richardson factor apply as to jMG.
// Valid where jMG is; where jMG is 0 (below the smallest double), q is 0.
// Accuracy: |q - q_ref| <= 1e-5 (|q_ref| + kT j_ref) against an independent
// long-double reference on 50-3000 K, 1e7-1e10 V/m, 2.5-5.5 eV.
// Errors: InvalidArgument; IntegrationError when the integration does not
// converge (where jMG's would not).
double energyFlux(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options = {});

// The mean energy of the emitted electrons, q / j (eV above the Fermi level;
// negative below it: the wall is then heated). NaN where j is 0.
// Errors: as energyFlux.
double meanEnergy(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options = {});

// jMG (A/m**2) and the energy flux q (W/m**2) of one pass. j is jMG's value
// bit for bit.
struct CurrentAndEnergyFlux {
  double j_A_per_m2;
  double q_W_per_m2;
};
// Errors: as energyFlux.
CurrentAndEnergyFlux currentAndEnergyFlux(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options = {});

// The array forms, point by point as jMG's array call (sharing each field's
// transmission table, spreading the points over threads, the same errors
// and error mode), each value bit for bit the single call's.
struct CurrentAndEnergyFluxes {
  std::vector<double> j_A_per_m2;
  std::vector<double> q_W_per_m2;
};
std::vector<double> energyFlux(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m,
                               std::span<const double> Af_eV, unsigned threads = 0, const Options& options = {});
std::vector<double> meanEnergy(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m,
                               std::span<const double> Af_eV, unsigned threads = 0, const Options& options = {});
CurrentAndEnergyFluxes currentAndEnergyFlux(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m,
                                            std::span<const double> Af_eV, unsigned threads = 0,
                                            const Options& options = {});

// ---------------------------------------------------------------------------
// Values with their error estimates. Each integrated quantity has a form
// ...WithError that returns the value, bit for bit that of the plain call
// with the same options, beside the absolute estimate of its integration
// error:
// - jMG: the accepted Romberg extrapolation's error estimate (the larger of
//   its last correction and its change to the next stage's extrapolation)
//   times the integral's scale, DelA/kT * A Tw**2;
// - energyFlux: the same for q's integral, times DelA/kT * A Tw**2 kT;
// - meanEnergy: propagated from j's and q's, (|dq| + |q/j| |dj|) / |j|;
// - currentAndEnergyFlux: both.
// The error is NaN where the value is NaN (ErrorMode::nan) and 0 below
// 10 V/m, where the value is a closed formula. Under the default rule
// (Convergence::confirmed) it bounds the true error in practice: on the
// accuracy grid of the tests the true error of jMG is at most 1.5 times
// the estimate (measured: 1.04 times; manual: numerics). Far below the
// tolerance, near 1e-13 of the value, the rounding of the point's levels
// takes over. Under Convergence::singleStage and ::none it is no bound: it
// can be hundreds to thousands of times too small.
// Errors, threads and array conventions: as the plain calls.
// ---------------------------------------------------------------------------

// A value and the absolute estimate of its integration error, in the
// value's unit.
struct Estimate {
  double value;
  double error;
};

// The array form: one value and one error per point.
struct Estimates {
  std::vector<double> value;
  std::vector<double> error;
};

Estimate jMGWithError(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options = {});
Estimate energyFluxWithError(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options = {});
Estimate meanEnergyWithError(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options = {});

struct CurrentAndEnergyFluxEstimate {
  Estimate j_A_per_m2;
  Estimate q_W_per_m2;
};
CurrentAndEnergyFluxEstimate currentAndEnergyFluxWithError(double Tw_K, double Ew_V_per_m, double Af_eV,
                                                           const Options& options = {});

Estimates jMGWithError(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m, std::span<const double> Af_eV,
                       unsigned threads = 0, const Options& options = {});
Estimates energyFluxWithError(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m,
                              std::span<const double> Af_eV, unsigned threads = 0, const Options& options = {});
Estimates meanEnergyWithError(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m,
                              std::span<const double> Af_eV, unsigned threads = 0, const Options& options = {});

struct CurrentAndEnergyFluxEstimates {
  Estimates j_A_per_m2;
  Estimates q_W_per_m2;
};
CurrentAndEnergyFluxEstimates currentAndEnergyFluxWithError(std::span<const double> Tw_K,
                                                            std::span<const double> Ew_V_per_m,
                                                            std::span<const double> Af_eV, unsigned threads = 0,
                                                            const Options& options = {});

// ---------------------------------------------------------------------------
// Derivatives for solvers: jMG and the energy flux q with their partial
// derivatives with respect to the wall temperature, the field and the work
// function, for the Newton iterations of heat-conduction, arc and cathode
// models and for fits. docs/derivatives.md gives the formulas.
//
// Analytic, under the integral sign, in the same Romberg pass as j and q
// (one extra integrand per derivative, each converged by its own test), in
// both models. Sign conventions are those of the values: q > 0 cools the
// wall; dj_dTw, dj_dEw > 0 and dj_dAf < 0; dq_dEw and dq_dAf change sign
// where q's integrand does. The temperature derivatives are integrated as
// they are, not as 2 j / Tw plus a correction, which in cold field emission
// would cancel by a factor of about 170. Below 10 V/m they are the
// derivatives of the Richardson-Schottky j and q; at Ew = 0 the field
// derivatives are +infinity (the Schottky lowering grows as sqrt(Ew)).
// The Richardson factor scales all eight fields.
// Accuracy: each derivative within 4.4e-7 of an independent long-double
// reference (differentiated at fixed energy, not at fixed y), relative to
// |derivative| for j's and to max(|derivative|, (|q| + kT j) / x) for q's,
// x the variable, on 50-3000 K, 1e7-1e10 V/m, 2.5-5.5 eV (at the default
// tolerance; each takes the last extrapolation of the pass).
// Cost: 1.04 times the abscissae of currentAndEnergyFlux (in cold emission
// a derivative may ask for one stage more), about twice the time of jMG.
// ---------------------------------------------------------------------------

// j and q as currentAndEnergyFlux gives them with the same options, bit
// for bit, and their derivatives.
struct Derivatives {
  double j_A_per_m2;
  double q_W_per_m2;
  double dj_dTw_A_per_m2K;
  double dj_dEw_A_per_Vm;  // A/(m**2) per V/m, that is A/(m V)
  double dj_dAf_A_per_m2eV;
  double dq_dTw_W_per_m2K;
  double dq_dEw_W_per_Vm;  // W/(m**2) per V/m, that is W/(m V)
  double dq_dAf_W_per_m2eV;
};
// Errors: InvalidArgument; IntegrationError when an integration (of a value
// or of a derivative) does not converge; with ErrorMode::nan every field of
// that point is NaN.
Derivatives derivatives(double Tw_K, double Ew_V_per_m, double Af_eV, const Options& options = {});

// The array form, point by point as jMG's array call (sharing each field's
// barrier tables, spreading the points over threads, the same errors and
// error mode), each value bit for bit the single call's.
struct DerivativesArrays {
  std::vector<double> j_A_per_m2;
  std::vector<double> q_W_per_m2;
  std::vector<double> dj_dTw_A_per_m2K;
  std::vector<double> dj_dEw_A_per_Vm;
  std::vector<double> dj_dAf_A_per_m2eV;
  std::vector<double> dq_dTw_W_per_m2K;
  std::vector<double> dq_dEw_W_per_Vm;
  std::vector<double> dq_dAf_W_per_m2eV;
};
DerivativesArrays derivatives(std::span<const double> Tw_K, std::span<const double> Ew_V_per_m,
                              std::span<const double> Af_eV, unsigned threads = 0, const Options& options = {});

// The total-energy distribution of the emitted electrons, dj/dE in
// A m**-2 eV**-1, at the point for each total energy in energies_eV (eV
// from the Fermi level): (A Tw**2 / kT) f(E) Phi(E), with the Fermi-Dirac
// occupation f and Phi the barrier transmission summed over the normal
// energies up to E (Young 1959); below 10 V/m Boltzmann's electrons over
// the lowered barrier. It integrates to jMG and its mean is meanEnergy.
// One Romberg integration per energy below the level where the barrier is
// crossed freely. A NaN energy gives NaN; +-infinity give 0.
// Errors: InvalidArgument for the point; IntegrationError when an
// integration fails (ErrorMode::nan: NaN at that energy); Cancelled when
// options.stop is requested.
std::vector<double> energyDistribution(double Tw_K, double Ew_V_per_m, double Af_eV,
                                       std::span<const double> energies_eV, const Options& options = {});

// The inversion temperature T* (K) at field Ew_V_per_m and work function
// Af_eV: the wall temperature at which the energy flux changes sign, from
// heating below to cooling above (Charbonnier et al. 1964). Found by
// stepping down from 5000 K, halving the temperature, to the first negative
// meanEnergy, then narrowing the bracket (Illinois regula falsi with
// bisection) to 1e-6 of T*; fewer than 45 evaluations of the energy flux.
// Where the mean energy does not change sign between 1 and 5000 K (or the
// current vanishes before it does) there is no T*: NoInversionTemperature
// (ErrorMode::nan: NaN). The Richardson factor multiplies j and q alike and
// cancels from q/j: T* is the same for every valid factor. Errors:
// InvalidArgument for the field or work function; IntegrationError when an
// integration of the search fails
// (ErrorMode::nan: NaN).
double inversionTemperature(double Ew_V_per_m, double Af_eV, const Options& options = {});

// No inversion temperature between 1 and 5000 K at the point. what() names
// the field and work function.
class NoInversionTemperature : public std::domain_error {
 public:
  NoInversionTemperature(double Ew_V_per_m, double Af_eV);

  double Ew_V_per_m() const noexcept { return Ew_V_per_m_; }
  double Af_eV() const noexcept { return Af_eV_; }

 private:
  double Ew_V_per_m_;
  double Af_eV_;
};

}  // namespace emission
