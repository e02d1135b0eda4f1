#!/usr/bin/env bash
# Builds the parameter reader's fuzz target with clang (libFuzzer, address
# and undefined-behaviour sanitizers) and runs it.
#   FUZZ_SECONDS  how long to fuzz (default 180)
#   FUZZ_BUILD    where to build and keep the corpus (default /tmp/emission-parameter-fuzz)
# Crashing inputs land in $FUZZ_BUILD/artifacts/; keep the ones worth keeping
# in input/tests/fuzz/regressions/, which the unit tests read. Not part of CI.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../../.." && pwd)"
build="${FUZZ_BUILD:-/tmp/emission-parameter-fuzz}"
seconds="${FUZZ_SECONDS:-180}"
mkdir -p "$build/corpus" "$build/artifacts"

sources=(
  "$repo/input/byte_source.cpp"
  "$repo/input/input_cursor.cpp"
  "$repo/input/free_form_item.cpp"
  "$repo/input/free_form_value.cpp"
  "$repo/input/numeric_text.cpp"
  "$repo/input/parameter_parser.cpp"
  "$repo/input/read_error.cpp"
)

clang++ -std=c++20 -O1 -g -Wall -Wextra -ffp-contract=off \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$repo" "$here/parameter_fuzz.cpp" "${sources[@]}" -o "$build/parameter_fuzz"

cp -n "$here"/seeds/* "$here"/regressions/* "$build/corpus/" 2>/dev/null || true

"$build/parameter_fuzz" "$build/corpus" \
  -dict="$here/parameter.dict" \
  -max_total_time="$seconds" \
  -max_len=512 \
  -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/"
