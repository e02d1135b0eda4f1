#!/usr/bin/env bash
# Runs the program on a bundled example and the plot tool on its table;
# the figures must be written and non-empty.
set -euo pipefail
binary=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/examples/tungsten_thermo_field.dat" "$work/input_emission_TF.dat"
(cd "$work" && "$binary" < /dev/null > /dev/null)
/usr/bin/python3 -B "$source_dir/tools/plot_emission.py" "$work/emission_TF.dat" --out "$work/plots" > /dev/null
for figure in jMG_vs_field.png jMG_vs_temperature.png ratios_vs_field.png; do
  if [ ! -s "$work/plots/$figure" ]; then
    echo "missing or empty figure: $figure" >&2
    exit 1
  fi
done
