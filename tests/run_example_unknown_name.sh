#!/usr/bin/env bash
# run_example.sh with a name that is no example: it lists the examples on
# standard error and fails before it builds or creates anything.
set -uo pipefail
source_dir=$1
name=no_such_example_$$
errors=$("$source_dir/run_example.sh" "$name" 2>&1 > /dev/null)
status=$?
fail() { echo "$1" >&2; echo "$errors" >&2; exit 1; }
[ "$status" -ne 0 ] || fail "exit status 0 for an unknown example"
[ ! -e "$source_dir/run/$name" ] || fail "run/$name was created"
grep -q "no example named '$name'" <<< "$errors" || fail "the unknown name is not reported"
for file in "$source_dir"/examples/*.dat; do
  example=${file##*/}
  grep -qx "  ${example%.dat}" <<< "$errors" || fail "example ${example%.dat} is not listed"
done
