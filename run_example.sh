#!/usr/bin/env bash
# Builds emission_TF and runs it unattended on a bundled example parameter
# file, in run/<example>/; the result table is run/<example>/emission_TF.dat.
set -euo pipefail
cd "$(dirname "$0")"
example=${1:-tungsten_thermo_field}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build --target emission_TF
mkdir -p "run/$example"
cp "examples/$example.dat" "run/$example/input_emission_TF.dat"
cd "run/$example"
../../build/emission_TF < /dev/null
echo "Result table: run/$example/emission_TF.dat"
