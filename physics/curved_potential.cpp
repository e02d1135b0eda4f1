#include "physics/curved_potential.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "physics/emission_formulas.h"
#include "physics/integrand_params.h"

namespace emission {

namespace {

constexpr double nanometresPerMetre = 1e9;
constexpr double voltsPerNanometrePerVoltPerMetre = 1e-9;

// Iteration caps: Newton's method converges in a handful of steps from the
// starting points below; the caps only bound a pathological case, where the
// safeguard's bisection has halved the bracket to the last bit.
constexpr int maxRootSteps = 200;
// Halving or doubling a bracket this often spans every double.
constexpr int maxBracketSteps = 2100;
constexpr double rootTolerance = 4 * std::numeric_limits<double>::epsilon();
// Newton's method for a complex turning point converges in a handful of
// steps from a start on its branch; one that has not after this many is
// taken to have left it. The branch is then followed in at most this many
// steps of depth from the top.
constexpr int maxComplexNewtonSteps = 50;
// Complex arithmetic rounds the correction to a few units of the last place
// at best; a step this small has converged (quadratically: the root is
// then exact to about the rounding).
constexpr double complexRootTolerance = 1e-12;
constexpr int maxContinuationSteps = 1024;

// Finds the x in the bracket [lo, hi] where f(x) = value(x) - target changes
// sign, by Newton's method kept inside the bracket (bisection where a step
// would leave it). fAndSlope returns {f, f'}.
template <class FunctionAndSlope>
double bracketedNewton(FunctionAndSlope&& fAndSlope, double lo, double hi, double start) {
  const bool risingLo = fAndSlope(lo)[0] < 0;  // f < 0 at lo: f rises through the root
  double x = start;
  for (int step = 0; step < maxRootSteps; ++step) {
    const auto [f, df] = fAndSlope(x);
    if (f == 0) return x;
    ((f < 0) == risingLo ? lo : hi) = x;
    double next = x - f / df;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (std::abs(next - x) <= rootTolerance * std::abs(x) || hi - lo <= rootTolerance * std::abs(x)) return next;
    x = next;
  }
  return x;
}

// The n-point Gauss-Legendre rule mapped to t in [0, pi], as (cos t, weight
// times sin t), the form every Gamow integral takes. Nodes from Newton's
// method on the Legendre recurrence (Press et al., Numerical Recipes, gauleg).
struct GamowRule {
  std::vector<double> cosT;
  std::vector<double> weightSinT;
};

GamowRule gamowRule(int n) {
  GamowRule rule{std::vector<double>(n), std::vector<double>(n)};
  for (int i = 0; i < (n + 1) / 2; ++i) {
    double u = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
    double derivative = 0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1, p1 = 0;
      for (int k = 1; k <= n; ++k) {
        const double p2 = p1;
        p1 = p0;
        p0 = ((2 * k - 1) * u * p1 - (k - 1) * p2) / k;
      }
      derivative = n * (u * p0 - p1) / (u * u - 1);
      const double step = p0 / derivative;
      u -= step;
      if (std::abs(step) < 1e-16) break;
    }
    const double w = 2 / ((1 - u * u) * derivative * derivative) * (std::numbers::pi / 2);
    for (const double node : {u, -u}) {
      const int index = node == u ? i : n - 1 - i;
      const double t = std::numbers::pi * (1 + node) / 2;
      rule.cosT[index] = std::cos(t);
      rule.weightSinT[index] = w * std::sin(t);
    }
  }
  return rule;
}

// a / b, by the textbook formula: the operands here are of moderate size,
// far from overflow, and std::complex's division (which guards against
// that, through a library call) costs several times as much.
std::complex<double> quotient(std::complex<double> a, std::complex<double> b) {
  const double scale = 1 / (b.real() * b.real() + b.imag() * b.imag());
  return {(a.real() * b.real() + a.imag() * b.imag()) * scale, (a.imag() * b.real() - a.real() * b.imag()) * scale};
}

// a * b, without std::complex's recovery of infinities (none arise here).
std::complex<double> product(std::complex<double> a, std::complex<double> b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// The real part of the principal square root of w: sqrt((|w| + Re w) / 2).
double realPartOfSquareRoot(std::complex<double> w) {
  return std::sqrt(0.5 * (std::hypot(w.real(), w.imag()) + w.real()));
}

}  // namespace

CurvedShapeFault curvedShapeFault(double radius_m, double gamma) {
  if (!(radius_m >= smallestCurvedRadius_m && std::isfinite(radius_m))) return CurvedShapeFault::radius;
  if (!(gamma > 1 && std::isfinite(gamma))) return CurvedShapeFault::gamma;
  return CurvedShapeFault::none;
}

CurvedPotential::CurvedPotential(double Ew_V_per_m, double radius_m, double gamma, int gamowNodes)
    : Ew_(Ew_V_per_m),
      F_(Ew_V_per_m * voltsPerNanometrePerVoltPerMetre),
      R_(radius_m * nanometresPerMetre),
      gamma_(gamma),
      a_(R_ * (gamma - 1)),
      nodes_(gamowNodes),
      schottkyLowering_(schottkyLowering_eV(Ew_V_per_m)) {
  // Without a field (or with one no double holds) there is no top: the
  // barrier's every length is NaN.
  if (!(F_ > 0 && std::isfinite(F_))) {
    xm_ = lowering_ = curvature_ = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  // W' < 0 below the top and > 0 beyond; the planar top sqrt(Q / F) lies
  // close to it (the curved one is nearer the surface).
  double lo = std::sqrt(imageChargeConstant_eVnm / F_);
  double hi = lo;
  for (int step = 0; step < maxBracketSteps && slope(lo) >= 0; ++step) lo *= 0.5;
  for (int step = 0; step < maxBracketSteps && slope(hi) <= 0; ++step) hi *= 2;
  for (int step = 0; step < maxRootSteps && hi - lo > rootTolerance * hi; ++step) {
    const double mid = 0.5 * (lo + hi);
    (slope(mid) < 0 ? lo : hi) = mid;
  }
  xm_ = 0.5 * (lo + hi);
  lowering_ = depthFunction(xm_);
  const double h = 1e-4 * xm_;
  curvature_ = (slope(xm_ + h) - slope(xm_ - h)) / (2 * h);
}

double CurvedPotential::depthFunction(double x) const {
  return (F_ * x) * (a_ + x) / (a_ + gamma_ * x) + imageChargeConstant_eVnm / (x * (1 + x / (2 * R_)));
}

std::complex<double> CurvedPotential::depthFunction(std::complex<double> x) const {
  const std::complex<double> V = quotient(product(F_ * x, a_ + x), a_ + gamma_ * x);
  return V + quotient(imageChargeConstant_eVnm, product(x, 1.0 + x / (2 * R_)));
}

// W' = F (a**2 + 2 a x + gamma x**2) / (a + gamma x)**2 - Q (1 + x / R) / (x (1 + x / (2R)))**2.
std::complex<double> CurvedPotential::slope(std::complex<double> x) const {
  const std::complex<double> d = a_ + gamma_ * x;
  const std::complex<double> image = x * (1.0 + x / (2 * R_));
  return F_ * (a_ * a_ + 2 * a_ * x + gamma_ * x * x) / (d * d) -
         imageChargeConstant_eVnm * (1.0 + x / R_) / (image * image);
}

double CurvedPotential::slope(double x) const {
  const double d = a_ + gamma_ * x;
  const double image = x * (1 + x / (2 * R_));
  return F_ * (a_ * a_ + 2 * a_ * x + gamma_ * x * x) / (d * d) -
         imageChargeConstant_eVnm * (1 + x / R_) / (image * image);
}

CurvedPotential::TurningPoints CurvedPotential::turningPoints(double phi) const {
  auto fAndSlope = [this, phi](double x) { return std::array<double, 2>{depthFunction(x) - phi, slope(x)}; };
  // Starting points: the parabola of the top near it, else the planar
  // barrier's roots of F x**2 - phi x + Q = 0.
  const double halfWidth = std::sqrt(2 * (phi - lowering_) / curvature_);
  const double discriminant = std::sqrt(std::max(0.0, phi * phi - 4 * F_ * imageChargeConstant_eVnm));
  const bool nearTop = halfWidth < 0.3 * xm_;
  const double start1 = nearTop ? xm_ - halfWidth : 2 * imageChargeConstant_eVnm / (phi + discriminant);
  const double start2 = nearTop ? xm_ + halfWidth : (phi + discriminant) / (2 * F_);
  double lo = std::min(start1, xm_);
  for (int step = 0; step < maxBracketSteps && depthFunction(lo) <= phi; ++step) lo *= 0.5;
  double hi = std::max(start2, xm_);
  for (int step = 0; step < maxBracketSteps && depthFunction(hi) <= phi; ++step) hi *= 2;
  const double x1 = bracketedNewton(fAndSlope, lo, xm_, std::clamp(start1, lo, xm_));
  const double x2 = bracketedNewton(fAndSlope, xm_, hi, std::clamp(start2, xm_, hi));
  return {x1, x2};
}

std::optional<std::complex<double>> CurvedPotential::complexRootFrom(std::complex<double> z, double phi) const {
  for (int step = 0; step < maxComplexNewtonSteps; ++step) {
    const std::complex<double> delta = quotient(depthFunction(z) - phi, slope(z));
    z -= delta;
    if (!(std::isfinite(z.real()) && std::isfinite(z.imag()))) return std::nullopt;
    if (std::abs(delta) <= complexRootTolerance * std::abs(z)) {
      // Newton's method may have crossed to the conjugate root; a real root
      // or one with Re x <= 0 lies on another branch (the roots near -2R
      // and -a/gamma).
      if (z.imag() == 0 || !(z.real() > 0)) return std::nullopt;
      return std::complex<double>(z.real(), std::abs(z.imag()));
    }
  }
  return std::nullopt;
}

std::complex<double> CurvedPotential::complexTurningPoint(double phi) const {
  // From the parabola of the top, W - phi = (lowering - phi) + W''/2 (x - x_m)**2,
  // which suffices for all but strongly curved tips at low fields. There the
  // branch is followed from the top in steps of phi, each step's Newton's
  // method starting from the last root, in more steps until every step
  // converges on the branch.
  auto parabola = [this](double depth) {
    return std::complex<double>(xm_, std::sqrt(2 * (lowering_ - depth) / curvature_));
  };
  if (const auto z = complexRootFrom(parabola(phi), phi)) return *z;
  for (int steps = 16; steps <= maxContinuationSteps; steps *= 4) {
    std::optional<std::complex<double>> z = parabola(lowering_ - (lowering_ - phi) / steps);
    for (int k = 1; k <= steps && z; ++k) z = complexRootFrom(*z, lowering_ - (lowering_ - phi) * k / steps);
    if (z) return *z;
  }
  return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
}

double CurvedPotential::gamowExponent(double phi) const {
  // One rule per node count, built on first use by any barrier.
  static const GamowRule defaultRule = gamowRule(defaultGamowNodes);
  const GamowRule ownRule = nodes_ == defaultGamowNodes ? GamowRule{} : gamowRule(nodes_);
  const GamowRule& rule = nodes_ == defaultGamowNodes ? defaultRule : ownRule;
  if (phi > lowering_) {
    const auto [x1, x2] = turningPoints(phi);
    const double half = 0.5 * (x2 - x1);
    double sum = 0;
    for (int k = 0; k < nodes_; ++k) {
      const double x = x1 + half * (1 - rule.cosT[k]);
      sum += rule.weightSinT[k] * std::sqrt(std::max(0.0, phi - depthFunction(x)));
    }
    return 2 * gamowConstant_per_nm_sqrt_eV * half * sum;
  }
  if (phi == lowering_) return 0.0;
  const std::complex<double> zt = complexTurningPoint(phi);
  // W at x_r - i b cos t and at x_r + i b cos t are conjugate, so the nodes
  // t and pi - t (the rule is symmetric) give the same real part: each pair
  // is evaluated once, and the middle node of an odd rule on the real axis.
  double sum = 0;
  for (int k = 0; k < nodes_ / 2; ++k) {
    const std::complex<double> x(zt.real(), -zt.imag() * rule.cosT[k]);
    sum += 2 * rule.weightSinT[k] * realPartOfSquareRoot(depthFunction(x) - phi);
  }
  if (nodes_ % 2 == 1) {
    const int middle = nodes_ / 2;
    sum += rule.weightSinT[middle] * std::sqrt(std::max(0.0, depthFunction(zt.real()) - phi));
  }
  return -2 * gamowConstant_per_nm_sqrt_eV * zt.imag() * sum;
}

double CurvedPotential::barrierFunction(double y) const {
  return gamowExponent(schottkyLowering_ / y) * (y * std::sqrt(y)) / tunnellingFactor(Ew_);
}

}  // namespace emission
