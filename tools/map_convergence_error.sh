#!/usr/bin/env bash
# Maps the error of jMG under each Romberg convergence rule (none,
# single_stage, confirmed) against a tight-tolerance proxy of the converged
# model, the proxy checked against the long-double Gauss-Kronrod reference.
#
#   tools/map_convergence_error.sh [build-folder] [temperature-step-K]
#
# Dense maps of 50-3000 K by 1e7-1e10 V/m at 0.005 decade,
# at 2.5, 3.5, 4.5 and 5.5 eV (temperature step 1 K by default: 7.1 million
# points; every 10 K took about 1.5 CPU-minutes per work function here), then 200,000
# random points of 30-5000 K, 1e6-2e10 V/m, 2-6 eV. Two maps run at a time,
# at low priority. The build folder must be configured with
# -DEMISSION_BENCH=ON (it builds convergence_map). Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
step=${2:-1}
cmake --build "$build" --target convergence_map > /dev/null
map="$build/bench/convergence_map"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() {  # name, arguments...
  local name=$1
  shift
  nice -n 10 "$map" "$@" > "$out/$name.txt"
}
export -f run
export map out

printf '%s\n' \
  "2.5eV grid 2.5 50 3000 $step 7 10 0.005 2000" \
  "3.5eV grid 3.5 50 3000 $step 7 10 0.005 2000" \
  "4.5eV grid 4.5 50 3000 $step 7 10 0.005 2000" \
  "5.5eV grid 5.5 50 3000 $step 7 10 0.005 2000" \
  "wide random ${WIDE_POINTS:-200000} 20261214 400" |
  xargs -P 2 -L 1 bash -c 'run "$@"' _

for name in 2.5eV 3.5eV 4.5eV 5.5eV wide; do
  echo "== $name"
  cat "$out/$name.txt"
done
