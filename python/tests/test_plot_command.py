"""The plot command, python3 -m emission_tf.plot (emission-tf-plot once
installed): its figures and their list, its formats and options, its
one-line errors and exit statuses, and the name it goes by."""

from __future__ import annotations

import os
import re
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

from conftest import run_program
from emission_tf import figures, plot
from emission_tf.figures import plot_table
from emission_tf.table import read_table
from synthetic_table import header

HERE = Path(__file__).resolve().parent
FIXTURE = HERE / "fixtures" / "mixed_table.dat"
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
ALL_FIGURES = {"jMG_vs_field.png", "jMG_vs_temperature.png", "ratios_vs_field.png"}

def run_plot(*args: str, env: dict | None = None) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, "-m", "emission_tf.plot", *args], capture_output=True, text=True,
                          env=env)


def test_command_writes_figures_and_lists_them(tmp_path):
    out = tmp_path / "new" / "plots"
    done = run_plot(str(FIXTURE), "--out", str(out))
    assert done.returncode == 0
    # One line per figure: its path, a tab, its caption.
    assert sorted(Path(line.split("\t")[0]).name for line in done.stdout.splitlines()) == sorted(ALL_FIGURES)
    assert {p.name for p in out.iterdir()} == ALL_FIGURES


def test_former_tool_path_runs_the_same_command(tmp_path):
    not_a_table = tmp_path / "notes.txt"
    not_a_table.write_text("no table\n")
    done = subprocess.run([sys.executable, "-B", str(HERE.parents[1] / "tools" / "plot_emission.py"),
                           str(not_a_table)], capture_output=True, text=True)
    assert done.returncode == 2 and "not an emission_TF result table" in done.stderr


@pytest.mark.parametrize("content, message", [
    (None, "error: cannot read"),
    (b"Tw,Ew,jMG\n300,1e9,2.0\n", r"error: .*bad\.dat: not an emission_TF result table \(record 1: "),
    (header(4.5) + b" 300    1.000E+09\r\n",
     r"error: .*bad\.dat: not an emission_TF result table \(record 2: row is 17 characters"),
], ids=["missing", "CSV", "short row"])
def test_what_is_not_a_table_fails_with_status_2(tmp_path, content, message):
    path = tmp_path / "bad.dat"
    if content is not None:
        path.write_bytes(content)
    done = run_plot(str(path), "--out", str(tmp_path / "plots"))
    assert done.returncode == 2 and done.stdout == ""
    assert len(done.stderr.splitlines()) == 1
    assert re.search(message, done.stderr), done.stderr


def test_without_matplotlib_the_package_to_install_is_named(tmp_path):
    # A matplotlib that cannot be imported, found before the real one.
    blocker = tmp_path / "blocker"
    (blocker / "matplotlib").mkdir(parents=True)
    (blocker / "matplotlib" / "__init__.py").write_text(
        "raise ModuleNotFoundError(\"No module named 'matplotlib'\", name='matplotlib')\n")
    env = dict(os.environ, PYTHONPATH=f"{blocker}{os.pathsep}{os.environ.get('PYTHONPATH', '')}")
    done = run_plot(str(FIXTURE), "--out", str(tmp_path / "plots"), env=env)
    assert done.returncode == 1 and "Traceback" not in done.stderr
    assert "apt-get install python3-matplotlib" in done.stderr
    assert not (tmp_path / "plots").exists()
    assert plot.missing_packages() == []  # here it is installed


SIGNATURES = {"png": PNG_SIGNATURE, "pdf": b"%PDF-", "svg": b"<?xml"}


@pytest.mark.parametrize("format", ["png", "pdf", "svg"])
def test_command_writes_each_format(tmp_path, format):
    out = tmp_path / "plots"
    done = run_plot(str(FIXTURE), "--out", str(out), "--format", format, "--dpi", "60", "--ylim", "1e-3", "1e12")
    assert done.returncode == 0, done.stderr
    names = {Path(name).stem + "." + format for name in ALL_FIGURES}
    assert {p.name for p in out.iterdir()} == names
    for path in out.iterdir():
        assert path.read_bytes().startswith(SIGNATURES[format]), path.name


def test_resolution_and_y_range_reach_the_figure(tmp_path, monkeypatch):
    seen = []
    monkeypatch.setattr(figures, "save", lambda fig, path, dpi: seen.append((fig.axes[0].get_ylim(), dpi)) or path)
    plot_table(read_table(FIXTURE), tmp_path, format="svg", dpi=75, ylim=(1e-3, 1e12))
    assert seen[0] == ((1e-3, 1e12), 75) and seen[1] == ((1e-3, 1e12), 75)


@pytest.mark.parametrize("arguments, message", [
    (["--format", "jpg"], "argument --format: invalid choice: 'jpg'"),
    (["--dpi", "0"], "argument --dpi: invalid resolution"),
    (["--dpi", "1e6"], "argument --dpi: invalid resolution"),
    (["--ylim", "1e-3"], "argument --ylim: expected 2 arguments"),
    (["--ylim", "-1", "5"], "argument --ylim: invalid positive number value: '-1'"),
    (["--ylim", "5", "1"], "--ylim 5 1: LOW must be below HIGH"),
    (["--clim", "1e-3"], "argument --clim: expected 2 arguments"),
    (["--clim", "0", "5"], "argument --clim: invalid positive number value: '0'"),
    (["--clim", "5", "1"], "--clim 5 1: LOW must be below HIGH"),
    (["--ratio-decades", "nan"], "--ratio-decades nan: must be 0 or more"),
    (["--bogus"], "unrecognized arguments: --bogus"),
], ids=["format", "dpi 0", "dpi huge", "ylim one value", "ylim negative", "ylim reversed", "clim one value",
        "clim zero", "clim reversed", "decades", "unknown"])
def test_argument_errors_are_one_line_and_status_2(tmp_path, arguments, message):
    done = run_plot(str(FIXTURE), "--out", str(tmp_path / "plots"), *arguments)
    assert done.returncode == 2 and done.stdout == ""
    assert done.stderr.count("\n") == 1 and "Traceback" not in done.stderr
    assert done.stderr.startswith("emission_tf.plot: error: ") and message in done.stderr, done.stderr
    assert not (tmp_path / "plots").exists()


def test_output_folder_that_cannot_be_written(tmp_path):
    a_file = tmp_path / "plots.txt"
    a_file.write_text("not a folder\n")
    for out, message in ((a_file, "is a file, not a folder"), (a_file / "sub", "cannot create the folder")):
        done = run_plot(str(FIXTURE), "--out", str(out))
        assert done.returncode == 2 and done.stdout == "", done.stderr
        assert done.stderr == f"emission_tf.plot: error: --out {out}: {message}" + done.stderr.split(message)[1]
        assert done.stderr.count("\n") == 1


@pytest.mark.skipif(os.geteuid() == 0, reason="root writes into a read-only folder")
def test_read_only_output_folder(tmp_path):
    out = tmp_path / "read_only"
    out.mkdir(mode=0o500)
    done = run_plot(str(FIXTURE), "--out", str(out))
    assert done.returncode == 2 and done.stderr.count("\n") == 1
    assert done.stderr.startswith(f"emission_tf.plot: error: cannot write into {out}: Permission denied")


@pytest.mark.parametrize("af, format", [("60.0", "png"), ("99.0", "pdf"), ("99.0", "svg"), ("123.0", "png")])
def test_extreme_ratios_of_large_work_functions(program, tmp_path, af, format):
    # jH/jMG reaches 1e238 and beyond, jMG falls to 0: drawn, clipped or
    # left out, never a crash.
    table_path = run_program(program, tmp_path / "run", "\n".join(
        ["300.0", "3000.0", "6", "1.0e7", "1.0e10", "-1", "T", af]) + "\n")
    assert np.nanmax(read_table(table_path).jH_over_jMG) > 1e238
    done = run_plot(str(table_path), "--out", str(tmp_path / "plots"), "--format", format)
    assert done.returncode == 0, done.stderr
    # With the map: 31 fields are more curves than a legend holds.
    names = [Path(line.split("\t")[0]).name for line in done.stdout.splitlines()]
    assert names == [f"{name}.{format}" for name in ("jMG_vs_field", "jMG_vs_temperature", "ratios_vs_field",
                                                     "jMG_map")]
    for name in names:
        assert (tmp_path / "plots" / name).read_bytes().startswith(SIGNATURES[format])


def test_command_takes_the_map_colour_range(program, tmp_path, monkeypatch):
    table_path = run_program(program, tmp_path / "run", "\n".join(
        ["300.0", "3000.0", "20", "1.0e8", "1.0e10", "-1", "F", "4.5"]) + "\n")
    seen = {}
    monkeypatch.setattr(figures, "save", lambda fig, path, dpi: seen.setdefault(path.stem, fig) and path)
    written = dict((path.stem, caption) for path, caption in
                   plot_table(read_table(table_path), tmp_path, clim=(1e-2, 1e12)))
    assert seen["jMG_map"].axes[0].collections[0].get_clim() == (1e-2, 1e12)
    assert "colours from 0.01 to 1e+12 A/m² (as asked;" in written["jMG_map"]
    # The command passes --clim on.
    done = run_plot(str(table_path), "--out", str(tmp_path / "plots"), "--clim", "1e-2", "1e12")
    assert done.returncode == 0, done.stderr
    assert "colours from 0.01 to 1e+12 A/m² (as asked;" in done.stdout


@pytest.mark.parametrize("started_as, name, prefix", [
    ("module", "python3 -m emission_tf.plot", "emission_tf.plot"),
    ("script", "emission-tf-plot", "emission-tf-plot"),
], ids=["python -m", "installed script"])
def test_command_names_itself_as_it_was_started(tmp_path, started_as, name, prefix):
    if started_as == "module":
        command = [sys.executable, "-m", "emission_tf.plot"]
    else:
        # What pip writes for the entry point emission-tf-plot.
        script = tmp_path / "emission-tf-plot"
        script.write_text(f"#!{sys.executable}\nimport sys\nfrom emission_tf.plot import main\nsys.exit(main())\n")
        script.chmod(0o755)
        command = [str(script)]
    usage = subprocess.run([*command, "--help"], capture_output=True, text=True)
    assert usage.returncode == 0 and usage.stdout.startswith(f"usage: {name} "), usage.stdout
    done = subprocess.run([*command, "--dpi", "0"], capture_output=True, text=True)
    assert done.returncode == 2 and done.stderr.startswith(f"{prefix}: error: argument --dpi"), done.stderr
