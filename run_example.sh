#!/usr/bin/env bash
# Builds emission_TF and runs it unattended on a bundled example parameter
# file, in run/<example>/; the result table is run/<example>/emission_TF.dat.
# The example is named with or without .dat: ./run_example.sh fine_map
set -euo pipefail
cd "$(dirname "$0")"

list_examples() {
  echo "The examples are:"
  for file in examples/*.dat; do
    name=${file##*/}
    echo "  ${name%.dat}"
  done
}

if [ $# -gt 1 ]; then
  echo "run_example.sh: give one example name at most" >&2
  list_examples >&2
  exit 2
fi
requested=${1:-tungsten_thermo_field}
example=${requested##*/}
example=${example%.dat}
if [ -z "$example" ] || [ ! -f "examples/$example.dat" ]; then
  echo "run_example.sh: no example named '$requested'" >&2
  list_examples >&2
  exit 2
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build --target emission_TF
mkdir -p "run/$example"
cp "examples/$example.dat" "run/$example/input_emission_TF.dat"
cd "run/$example"
../../build/emission_TF < /dev/null
echo "Result table: run/$example/emission_TF.dat"
