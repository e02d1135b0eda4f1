#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, builds a project of its
# own against the installed package and checks what it prints.
# Arguments: build tree, consumer project, cmake, C++ compiler, and the
# sanitizer flags of the build (a list separated by ';', maybe empty), with
# which the consumer is compiled too.
set -euo pipefail
build=$1 consumer=$2 cmake=$3 compiler=$4 sanitizer_flags=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a step with its output kept, shown only when the step fails.
step() {
  "$@" > "$work/step.log" 2>&1 || { cat "$work/step.log" >&2; exit 1; }
}

step "$cmake" --install "$build" --prefix "$work/prefix"
# Only the public headers (C++ and C) are installed, not the program's internals.
headers=$(cd "$work/prefix/include" && find . -type f | sort)
if [ "$headers" != "$(printf "./emission/emission.h\n./emission/emission_tf.h")" ]; then
  echo "installed headers: $headers" >&2
  exit 1
fi

step "$cmake" -S "$consumer" -B "$work/consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_FLAGS="${sanitizer_flags//;/ }"
step "$cmake" --build "$work/consumer"
"$work/consumer/consumer" > "$work/printed"
cat > "$work/expected" <<'TEXT'
jMG(2000 K, 1e9 V/m, 4.5 eV) = 33044.536178834307
jMG(300 K, 5e9 V/m, 4.5 eV) = 3781281087.0827475
array: 3781281087.0827475 33044.536178834307
jRS/jMG(2000 K, 1e9 V/m, 4.5 eV) = 0.7082
map on four threads: the single calls' values
invalid_argument: emission::jMG: Tw_K = -300 is not above 0 K
runtime_error: emission::jMG: the Romberg integration did not converge within 20 stages at Tw_K = 1e-300, Ew_V_per_m = 1e+09, Af_eV = 4.5
TEXT
diff -u "$work/expected" "$work/printed"

