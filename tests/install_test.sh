#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, whole and as the program
# component alone, and runs the installed program: on an installed example,
# unattended, and with --help, which must name the installed README.
# Arguments: build tree, cmake.
set -euo pipefail
build=$1 cmake=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "install_test.sh: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }
docs=$work/prefix/share/doc/emission_TF
for file in bin/emission_TF share/doc/emission_TF/README.md share/doc/emission_TF/LICENSE \
            share/doc/emission_TF/CHANGELOG.md share/doc/emission_TF/CITATION.cff \
            share/doc/emission_TF/examples/tungsten_thermo_field.dat include/emission/emission.h; do
  [ -f "$work/prefix/$file" ] || fail "cmake --install did not install $file"
done
[ ! -e "$docs/examples/tests" ] || fail "the examples' tests were installed"
# Every file or folder the installed README links to is installed beside it.
for link in $(grep -o '](\([^)#:]*\))' "$docs/README.md" | sed 's/^](//; s/)$//'); do
  [ -e "$docs/$link" ] || fail "README links to $link, which is not installed"
done

# The installed program on an installed example, in a directory of its own.
mkdir "$work/run"
cp "$docs/examples/tungsten_thermo_field.dat" "$work/run/input_emission_TF.dat"
(cd "$work/run" && "$work/prefix/bin/emission_TF" < /dev/null > "$work/run/out" 2>&1) ||
  fail "the installed program failed: $(cat "$work/run/out")"
grep -q "The code terminated." "$work/run/out" || fail "the installed program did not end its run"
head -c 5 "$work/run/emission_TF.dat" | grep -q "Tw(K)" || fail "the installed program wrote no table"

# --help names the README installed beside it, not the source tree.
"$work/prefix/bin/emission_TF" --help > "$work/help"
grep -qF "  $docs/README.md" "$work/help" || fail "--help does not name $docs/README.md: $(cat "$work/help")"

# The program's component alone: the program and its documentation, no
# development files.
"$cmake" --install "$build" --prefix "$work/program" --component program > /dev/null
[ -x "$work/program/bin/emission_TF" ] || fail "the program component lacks bin/emission_TF"
[ -f "$work/program/share/doc/emission_TF/README.md" ] || fail "the program component lacks the README"
[ ! -e "$work/program/include" ] || fail "the program component installed the development files"
"$work/program/bin/emission_TF" --version | grep -q "^emission_TF " || fail "the program component's program does not run"
