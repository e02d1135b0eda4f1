#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, moves it elsewhere (the
# pkg-config file finds its prefix from its own place), and builds against
# it, as a user does: the C and Fortran examples of the manual, the tables
# of bits in C and Fortran (compared with the C++ library's), the hostile
# calls in C and the COMSOL harness. Checks the SONAME, the exported
# symbols and the install components.
# Arguments: build tree, cmake, the C interface's source folder
# (library/c), the C++ reference of the tables, and the sanitizer flags of
# the build (a list separated by ';', maybe empty), with which the
# consumers are compiled too.
set -euo pipefail
build=$1 cmake=$2 source=$3 reference=$4 sanitizer_flags=${5:-}
flags=(${sanitizer_flags//;/ })
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "consumer_test.sh: $*" >&2
  exit 1
}
# Runs a step with its output kept, shown only when the step fails.
step() {
  "$@" > "$work/step.log" 2>&1 || { cat "$work/step.log" >&2; fail "failed: $*"; }
}

step "$cmake" --install "$build" --prefix "$work/staging"
mv "$work/staging" "$work/prefix"
prefix=$work/prefix
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
libdir=$(pkg-config --variable=libdir emission_tf)
[ "$(cd "$libdir" && pwd)" = "$prefix/lib" ] || fail "pkg-config's libdir is $libdir"
module=$(pkg-config --variable=fortran_module emission_tf)
[ -f "$module" ] || fail "no Fortran module source at $module"
[ "$(pkg-config --modversion emission_tf)" = "$("$build/emission_TF" --version | sed 's/^emission_TF //')" ] ||
  fail "pkg-config's version is not the program's"

# The shared library: SONAME with the major version, its links, and the
# C interface alone exported; the COMSOL library exports COMSOL's entry
# points alone.
real=$(cd "$prefix/lib" && ls libemission_tf.so.*.*.*)
[ "$(readlink "$prefix/lib/libemission_tf.so")" = libemission_tf.so.1 ] || fail "libemission_tf.so links elsewhere"
[ "$(readlink "$prefix/lib/libemission_tf.so.1")" = "$real" ] || fail "libemission_tf.so.1 links elsewhere"
readelf -d "$prefix/lib/$real" | grep -q 'SONAME.*\[libemission_tf\.so\.1\]' || fail "SONAME is not libemission_tf.so.1"
exported=$(nm -D --defined-only "$prefix/lib/$real" | awk '$2 == "T" {print $3}' | sed 's/@.*//' | sort)
others=$(grep -v '^etf_' <<< "$exported" || true)
[ -z "$others" ] || fail "libemission_tf exports more than the C interface: $others"
grep -q '^etf_jmg$' <<< "$exported" || fail "libemission_tf does not export etf_jmg"
comsol_exports=$(nm -D --defined-only "$prefix/lib/libemission_tf_comsol.so" | awk '$2 == "T" {print $3}' | sort | xargs)
[ "$comsol_exports" = "eval getLastError init" ] || fail "the COMSOL library exports: $comsol_exports"

# Components: the COMSOL library alone, and the development files without it.
step "$cmake" --install "$build" --prefix "$work/comsol" --component comsol
[ "$(cd "$work/comsol" && find . -type f)" = "./lib/libemission_tf_comsol.so" ] || fail "the comsol component holds more"
step "$cmake" --install "$build" --prefix "$work/development" --component development
for file in include/emission/emission_tf.h lib/libemission_tf.so lib/pkgconfig/emission_tf.pc \
            share/emission_tf/fortran/emission_tf.f90; do
  [ -e "$work/development/$file" ] || fail "the development component lacks $file"
done
[ ! -e "$work/development/lib/libemission_tf_comsol.so" ] || fail "the development component holds the COMSOL library"

# Compilers as a user calls them, the library found through pkg-config.
read -r -a cflags <<< "$(pkg-config --cflags emission_tf)"
read -r -a libs <<< "$(pkg-config --libs emission_tf)"
rpath=-Wl,-rpath,$libdir
c() { step cc -std=c99 -Wall -Wextra -pedantic -Werror "${flags[@]}" "${cflags[@]}" "$@" "${libs[@]}" "$rpath"; }
fortran() {
  (cd "$work" && step gfortran -std=f2008 -Wall -Werror "${flags[@]}" "$module" "$@" "${libs[@]}" "$rpath")
}

c "$source/examples/jmg_example.c" -o "$work/c_example"
"$work/c_example" > "$work/printed"
cat > "$work/expected" <<'TEXT'
Tw = 2000 K, Ew = 1e+09 V/m: j = 33044.536178834307 A/m**2, q = 116235.31712212418 W/m**2
Tw = 300 K, Ew = 5e+09 V/m: j = 3781281087.0827475 A/m**2, q = -740680833.86877799 W/m**2
point 2: invalid argument
1 point(s) failed; the first: etf_current_and_energy_flux: Tw_K[2] = -300 is not above 0 K
exact model: jMG = 33052.910469122784 A/m**2
TEXT
diff -u "$work/expected" "$work/printed" || fail "the C example printed otherwise"

fortran "$source/examples/jmg_example.f90" -o "$work/fortran_example"
"$work/fortran_example" > "$work/printed"
cat > "$work/expected" <<'TEXT'
Tw =  2000.0 K: jMG =  3.3044536178834307E+004 A/m**2
Tw =   300.0 K: jMG =  2.6085604617168247E-014 A/m**2
point 3: invalid argument
1 point(s) failed; the first: etf_jmg: Tw_K[2] = -300 is not above 0 K
exact model: q =  1.1626184824604963E+005 W/m**2
TEXT
diff -u "$work/expected" "$work/printed" || fail "the Fortran example printed otherwise"

# The same doubles as the C++ library, from C and from Fortran.
"$reference" < "$source/tests/points.txt" > "$work/reference"
c "$source/tests/bits_table.c" -o "$work/c_bits"
"$work/c_bits" < "$source/tests/points.txt" > "$work/c_table"
diff -u "$work/reference" "$work/c_table" || fail "the C interface's doubles differ from the C++ library's"
fortran "$source/tests/bits_table.f90" -o "$work/fortran_bits"
"$work/fortran_bits" < "$source/tests/points.txt" > "$work/fortran_table"
diff -u "$work/reference" "$work/fortran_table" || fail "the Fortran module's doubles differ from the C++ library's"

c "$source/tests/hostile_calls.c" -pthread -o "$work/hostile"
"$work/hostile" || fail "hostile calls"

c "$source/tests/comsol_harness.c" -ldl -o "$work/comsol_harness"
"$work/comsol_harness" "$prefix/lib/libemission_tf_comsol.so" > "$work/printed"
cat > "$work/expected" <<'TEXT'
init: 1
jMG: 1, 33044.536178834307
jMG as the C interface: 1
jMG_exact as the C interface: 1
q as the C interface: 1
q_exact as the C interface: 1
mean_energy as the C interface: 1
derivatives as the C interface's fields: 1
curved, two runs of radius and gamma, as the C interface: 1
bad name: 0, unknown function 'jmg'; known: jMG, jMG_exact, jMG_curved, q, q_exact, q_curved, mean_energy, mean_energy_exact, mean_energy_curved, djdT, djdE, djdAf, dqdT, dqdE, dqdAf, djdT_exact, djdE_exact, djdAf_exact, dqdT_exact, dqdE_exact, dqdAf_exact, djdT_curved, djdE_curved, djdAf_curved, dqdT_curved, dqdE_curved, dqdAf_curved
bad argument count: 0, q takes 3 arguments (Tw [K], Ew [V/m], Af [eV]), not 2
curved without its shape: 0, q_curved takes 5 arguments (Tw [K], Ew [V/m], Af [eV], R [m], gamma [1]), not 3
zero imaginary parts: 1, 0
complex field: 0, jMG: argument Ew is complex at point 3 (imaginary part 0.001); the function is real
impossible point: 0, q: etf_energy_flux: Tw_K[2] = -5 is not above 0 K
empty block: 1
TEXT
diff -u "$work/expected" "$work/printed" || fail "the COMSOL harness found otherwise"
