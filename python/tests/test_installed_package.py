"""The package as `cmake --install` puts it under a prefix: importable from
there alone, with the build's values."""

from __future__ import annotations

import json
import os
import subprocess
import sys

import emission_tf as et


def test_import_from_the_installed_prefix(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run([os.environ["CMAKE_COMMAND"], "--install", os.environ["EMISSION_BUILD_DIR"], "--prefix",
                    str(prefix)], check=True, stdout=subprocess.DEVNULL)
    package_dir = prefix / os.environ["EMISSION_PYTHON_INSTALL_DIR"]
    done = subprocess.run(
        [sys.executable, "-B", "-c",
         "import json, emission_tf as et, emission_tf.plot, numpy as np\n"
         "print(et.__file__)\n"
         "print(repr(et.jMG(2000.0, 1e9, 4.5)))\n"
         "print(json.dumps(et.jH(np.array([300.0, 2000.0]), 1e9, 4.5).tolist()))\n"],
        env=dict(os.environ, PYTHONPATH=str(package_dir)), cwd=tmp_path, capture_output=True, text=True, check=True)
    location, jmg, jh = done.stdout.splitlines()
    assert location == str(package_dir / "emission_tf" / "__init__.py")
    assert float(jmg) == 33044.536178834307
    assert json.loads(jh) == et.jH([300.0, 2000.0], 1e9, 4.5).tolist()
