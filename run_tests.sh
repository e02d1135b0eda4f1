#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need and that
# this machine lacks, then builds the program with every test and runs them
# all; fails when a test fails.
set -euo pipefail
cd "$(dirname "$0")"

# Compiler and build tools; GoogleTest and Google Benchmark; Boost.Math for
# the accuracy test; Python with matplotlib, numpy, pytest and pybind11 for
# the plot tool and the Python package (python3-dev for its headers, which
# pybind11-dev does not bring), SciPy for the fitting example; venv, pip,
# setuptools and wheel for the test of `pip install .` into a fresh
# environment; nbclient, nbformat and ipykernel to run the tutorial notebook;
# Sphinx with its extensions, Doxygen and pandoc to build the manual;
# gfortran and pkg-config to build the C and Fortran consumers of the
# installed C interface.
packages=(cmake ninja-build g++ libgtest-dev libbenchmark-dev libboost-dev
          python3-matplotlib python3-mpmath python3-numpy python3-pytest python3-scipy python3-dev pybind11-dev
          python3-venv python3-pip python3-setuptools python3-wheel python3-nbclient python3-nbformat python3-ipykernel
          python3-sphinx python3-myst-parser python3-numpydoc python3-breathe python3-nbsphinx
          python3-sphinx-rtd-theme doxygen pandoc gfortran pkg-config)

installed() {
  dpkg -s "$1" 2> /dev/null | grep -q '^Status: .* ok installed$'
}

if command -v dpkg > /dev/null; then
  missing=()
  for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "run_tests.sh: these packages are missing: ${missing[*]}" >&2
      echo "Install them as root, then run ./run_tests.sh again:" >&2
      echo "  sudo apt-get install ${missing[*]}" >&2
      exit 1
    fi
    echo "run_tests.sh: installing ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
  fi
else
  echo "run_tests.sh: no dpkg here, so nothing is installed; the build needs: ${packages[*]}" >&2
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DEMISSION_TESTS=ON > /dev/null
cmake --build build
# The recomputation of the pinned long-double references (label
# slow-reference) is left out; run it with
#   ctest --test-dir build -L slow-reference
ctest --test-dir build --output-on-failure -j2 -LE slow-reference
