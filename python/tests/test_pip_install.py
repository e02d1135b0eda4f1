"""`pip install .` of a clean copy of the project into a fresh virtual
environment, offline, with the build tools the system has: the installed
package imports from the environment alone and gives the program's table and
version, and the tutorial runs in a kernel of that environment, registered
as README says. `pip wheel` of the same copy gives a wheel.
"""

from __future__ import annotations

import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

from conftest import run_program
from synthetic_table import format_sci

# What a clone holds besides the sources: build folders, caches.
NOT_IN_A_CLONE = shutil.ignore_patterns(".git", "build", "build-*", "run", "dist", "*.egg-info", "__pycache__")


def test_pip_installs_the_package_into_a_fresh_environment(program, tmp_path):
    source = tmp_path / "emission_TF"
    shutil.copytree(os.environ["EMISSION_SOURCE_DIR"], source, ignore=NOT_IN_A_CLONE)
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    python = venv / "bin" / "python"
    # Nothing of the build tree: the package must come from the environment.
    environment = {name: value for name, value in os.environ.items() if name not in ("PYTHONPATH", "PYTHONHOME")}
    environment["CMAKE"] = os.environ["CMAKE_COMMAND"]
    if shutil.which("ccache"):
        environment["CMAKE_ARGS"] = "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    pip = [str(python), "-m", "pip", "--disable-pip-version-check", "--no-input"]
    subprocess.run([*pip, "wheel", "--no-build-isolation", "--no-index", "--no-deps", "-w", str(tmp_path / "wheels"),
                    str(source)], env=environment, cwd=tmp_path, check=True, capture_output=True)
    assert [p.name.startswith("emission_tf-") and p.suffix == ".whl" for p in (tmp_path / "wheels").iterdir()] == [True]
    subprocess.run([*pip, "install", "--no-build-isolation", "--no-index", str(source)], env=environment,
                   cwd=tmp_path, check=True, capture_output=True)

    # Fields of one decade each, 1 to 1e11 V/m, exact in the table's four
    # digits (a field read back from the table is its rounding), so that the
    # package gets the program's very points.
    table_path = run_program(program, tmp_path / "run", "\n".join(
        ["300.0", "3000.0", "9", "1.0", "1.0e11", "11", "F", "4.5"]) + "\n")
    done = subprocess.run(
        [str(python), "-B", "-c",
         "import json, pathlib, sys, emission_tf as et\n"
         "table = et.read_table(sys.argv[1])\n"
         "folder = pathlib.Path(et.__file__).parent\n"
         "import sysconfig\n"
         "print(json.dumps({'file': et.__file__, 'version': et.__version__,\n"
         "                  'platlib': sysconfig.get_path('platlib'),\n"
         "                  'typed': (folder / 'py.typed').exists(),\n"
         "                  'jMG': et.jMG(table.Tw, table.Ew, 4.5).tolist()}))\n",
         str(table_path)],
        env=environment, cwd=tmp_path, capture_output=True, text=True, check=True)
    installed = json.loads(done.stdout)
    # The environment's own package folder, whatever the system calls its own.
    site_packages = Path(installed["platlib"])
    assert site_packages.is_relative_to(venv)
    assert Path(installed["file"]) == site_packages / "emission_tf" / "__init__.py"
    assert installed["typed"]
    version = subprocess.run([str(program), "--version"], capture_output=True, text=True, check=True).stdout
    assert version == f"emission_TF {installed['version']}\n"
    records = table_path.read_text().splitlines()[1:]
    assert len(records) == len(installed["jMG"]) == 120
    assert [record[17:30] for record in records] == [format_sci(j) for j in installed["jMG"]]

    # The installed command names itself as users call it.
    usage = subprocess.run([str(venv / "bin" / "emission-tf-plot"), "--help"], env=environment, capture_output=True,
                           text=True, check=True).stdout
    assert usage.startswith("usage: emission-tf-plot "), usage

    # README: `python -m ipykernel install --user --name emission-tf`; here
    # into a folder of the test instead of the user's own.
    jupyter = tmp_path / "jupyter"
    subprocess.run([str(python), "-m", "ipykernel", "install", "--prefix", str(jupyter), "--name", "emission-tf"],
                   env=environment, check=True, capture_output=True)
    environment["JUPYTER_PATH"] = str(jupyter / "share" / "jupyter")
    environment["PYDEVD_DISABLE_FILE_VALIDATION"] = "1"
    run_tutorial = (
        "import sys, nbformat\n"
        "from nbclient import NotebookClient\n"
        "notebook = nbformat.read(sys.argv[1], as_version=4)\n"
        "notebook.cells.append(nbformat.v4.new_code_cell('import emission_tf; print(emission_tf.__file__)'))\n"
        "NotebookClient(notebook, timeout=600, kernel_name='emission-tf',\n"
        "               resources={'metadata': {'path': sys.argv[2]}}).execute()\n"
        "images = sum('image/png' in output.get('data', {}) for cell in notebook.cells\n"
        "             for output in cell.get('outputs', []))\n"
        "print(images, notebook.cells[-1].outputs[0].text.strip())\n")
    tutorial = source / "examples" / "tutorial.ipynb"
    done = subprocess.run(["/usr/bin/python3", "-B", "-c", run_tutorial, str(tutorial), str(tmp_path)],
                          env=environment, cwd=tmp_path, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    images, module = done.stdout.split()
    assert images == "5"  # the map, the ratios, the fit, the mean energy, curved over planar
    assert Path(module) == site_packages / "emission_tf" / "__init__.py"
