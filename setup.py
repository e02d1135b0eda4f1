"""The build of the Python package emission_tf for pip: the compiled part
_core comes from the project's CMake (target emission_tf_core), which alone
knows the floating-point flags (-ffp-contract=off and the library's own)
that make its values the program's to the bit. Only that target and what
it needs are built; the metadata is in pyproject.toml.

Environment: CMAKE names the cmake to run (default: cmake on PATH);
CMAKE_ARGS adds arguments to the configure step, e.g.
CMAKE_ARGS="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache". `pip install -v .`
shows CMake's progress; the compile takes a few minutes.

An isolated build (`pip install .`) fetches what pyproject.toml requires;
an offline one (`--no-build-isolation`) takes the interpreter's own
setuptools, wheel and pybind11, which on Debian are the system Python's:
another interpreter (pyenv, conda) without them is told so in one line.
"""

import importlib.util
import os
import re
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent
# The version is written once, in the C++ package's public header.
VERSION_HEADER = ROOT / "library" / "include" / "emission" / "emission.h"


OFFLINE_RECIPE = ("/usr/bin/python3 -m venv --system-site-packages VENV && "
                  "VENV/bin/pip install --no-build-isolation .")


def check_offline_build_tools() -> None:
    """A wheel needs the package wheel (setuptools before 70.1 lacks
    bdist_wheel); an offline build finds it only if this interpreter has
    it. Without it setuptools would fail with "invalid command
    'bdist_wheel'", which says nothing of the cause."""
    wanted = {"bdist_wheel", "dist_info"} & set(sys.argv)  # pip asks for both
    has_bdist_wheel = (importlib.util.find_spec("wheel") is not None
                       or importlib.util.find_spec("setuptools.command.bdist_wheel") is not None)
    if wanted and not has_bdist_wheel:
        sys.exit(f"emission_tf: this Python ({sys.executable}) has no 'wheel' package for an offline build; "
                 f"use Debian's Python ({OFFLINE_RECIPE}) or drop --no-build-isolation to fetch it")


def version() -> str:
    match = re.search(r'^#define EMISSION_VERSION "(\d+\.\d+\.\d+)"$', VERSION_HEADER.read_text(), re.MULTILINE)
    if match is None:
        raise RuntimeError(f"no EMISSION_VERSION line in {VERSION_HEADER}")
    return match[1]


class CMakeBuild(build_ext):
    """Builds _core with CMake and puts it where setuptools expects it."""

    def build_extension(self, ext: Extension) -> None:
        cmake = os.environ.get("CMAKE", "cmake")
        build_dir = Path(self.build_temp).resolve() / "cmake"
        configure = [cmake, "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release",
                     "-DEMISSION_TESTS=OFF", "-DEMISSION_BENCH=OFF", f"-DPython3_EXECUTABLE={sys.executable}"]
        if shutil.which("ninja") and not (build_dir / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        # pybind11 from pip (an isolated build) carries its CMake package
        # inside the Python package; Debian's is found by CMake itself.
        if importlib.util.find_spec("pybind11") is not None:
            import pybind11

            if Path(pybind11.get_cmake_dir()).is_dir():
                configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        configure += shlex.split(os.environ.get("CMAKE_ARGS", ""))
        print("emission_tf: building the compiled module with CMake in", build_dir, flush=True)
        subprocess.run(configure, check=True)
        subprocess.run([cmake, "--build", str(build_dir), "--target", "emission_tf_core", "--parallel"], check=True)
        built = sorted((build_dir / "python" / "emission_tf").glob("_core*"))
        if len(built) != 1:
            raise RuntimeError(f"CMake built {len(built)} files named _core* in {build_dir}, expected one")
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


check_offline_build_tools()
setup(
    version=version(),
    ext_modules=[Extension("emission_tf._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # Apart from the developers' CMake folder build/.
    options={"build": {"build_base": "build-pip"}},
)
