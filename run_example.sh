#!/usr/bin/env bash
# Builds emission_TF and runs it unattended on a bundled example parameter
# file, in run/<example>/; the result table is run/<example>/emission_TF.dat.
# The example is named with or without .dat: ./run_example.sh fine_map
# ./run_example.sh docs builds the manual instead: build/docs/html/index.html.
# The build's own output goes to build/run_example.log, so that what is
# shown is the program's console text alone.
set -euo pipefail
cd "$(dirname "$0")"
log=build/run_example.log

list_examples() {
  echo "The examples are:"
  for file in examples/*.dat; do
    name=${file##*/}
    echo "  ${name%.dat}"
  done
  echo "and 'docs', which builds the manual."
}

# Runs a build step quietly; on failure shows the end of its log.
quietly() {
  if ! "$@" >> "$log" 2>&1; then
    echo "run_example.sh: the build failed; the last lines of $log:" >&2
    tail -n 25 "$log" >&2
    exit 1
  fi
}

if [ $# -gt 1 ]; then
  echo "run_example.sh: give one example name at most" >&2
  list_examples >&2
  exit 2
fi
requested=${1:-tungsten_thermo_field}

if [ "$requested" = docs ]; then
  mkdir -p build
  : > "$log"
  echo "Building the manual (about a minute; log: $log) ..."
  quietly cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
  if ! grep -q '^docs:' <(cmake --build build --target help 2> /dev/null); then
    echo "run_example.sh: the manual cannot be built here; $log says what is missing:" >&2
    grep -i 'manual' "$log" >&2 || true
    exit 1
  fi
  quietly cmake --build build --target docs
  echo "The manual: build/docs/html/index.html"
  exit 0
fi

example=${requested##*/}
example=${example%.dat}
if [ -z "$example" ] || [ ! -f "examples/$example.dat" ]; then
  echo "run_example.sh: no example named '$requested'" >&2
  list_examples >&2
  exit 2
fi

mkdir -p build
: > "$log"
echo "Building emission_TF (log: $log) ..."
quietly cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
quietly cmake --build build --target emission_TF
mkdir -p "run/$example"
cp "examples/$example.dat" "run/$example/input_emission_TF.dat"
cd "run/$example"
echo "Running emission_TF in run/$example (its pauses are answered by the end of input):"
# The prompts stand for pauses that nobody waits at here: standard input is
# empty, so each pause goes on at once. They are left out of what is shown.
../../build/emission_TF < /dev/null | sed -e '/^Press Enter to continue$/d' -e '/^Press Enter to exit$/d'
echo "Result table: run/$example/emission_TF.dat"
