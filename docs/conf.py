"""Sphinx configuration of the emission_TF manual.

Build it with `./run_example.sh docs` (HTML in build/docs/html/index.html),
or by hand from a CMake build tree holding the Python module:

    EMISSION_BUILD_DIR=build sphinx-build -W -n -b html docs build/docs/html

The Python API is read from the package built in EMISSION_BUILD_DIR/python
(as the tests import it), the C++ and C API from the public headers through
Doxygen and Breathe, the tutorial from examples/tutorial.ipynb, run while
the manual is built.
"""

from __future__ import annotations

import os
import re
import subprocess
import sys
from pathlib import Path

DOCS = Path(__file__).resolve().parent
ROOT = DOCS.parent
# A relative EMISSION_BUILD_DIR is taken from the project folder (Sphinx
# runs this file in docs/).
BUILD = (ROOT / os.environ.get("EMISSION_BUILD_DIR", "build")).resolve()

# The package of the build tree, for autodoc and for the tutorial's kernel.
sys.path.insert(0, str(BUILD / "python"))
os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [str(BUILD / "python"), os.environ.get("PYTHONPATH")]))
try:
    import emission_tf  # noqa: E402

    emission_tf.jMG  # the compiled module, not only the package's sources
except ImportError as missing:
    raise RuntimeError(f"the manual needs the built Python package in {BUILD / 'python'} "
                       f"(cmake --build {BUILD} --target emission_tf_core): {missing}") from missing

# The tutorial's kernel (ipykernel) would warn about frozen modules.
os.environ.setdefault("PYDEVD_DISABLE_FILE_VALIDATION", "1")

project = "emission_TF"
author = "the emission_TF developers"
copyright = "emission_TF developers, MIT licence"
version = release = emission_tf.__version__

extensions = [
    "myst_parser",
    "sphinx.ext.autodoc",
    "numpydoc",
    "sphinx.ext.mathjax",
    "breathe",
    "nbsphinx",
]
source_suffix = {".rst": "restructuredtext", ".md": "markdown"}
root_doc = "index"
exclude_patterns = ["_build", "**.ipynb_checkpoints"]
myst_enable_extensions = ["dollarmath", "colon_fence"]
myst_heading_anchors = 3

html_theme = "sphinx_rtd_theme"
html_title = f"emission_TF {release}"
html_static_path: list[str] = []

# numpydoc renders the docstrings' sections; the class members are listed
# by autodoc, not a second time by numpydoc.
numpydoc_show_class_members = False
numpydoc_attributes_as_param_list = True
autodoc_member_order = "bysource"
autodoc_typehints = "none"

# The tutorial runs while the manual is built, in a kernel of this
# interpreter (the one that imports the package above).
nbsphinx_execute = "always"
nbsphinx_kernel_name = "python3"
nbsphinx_timeout = 600
nbsphinx_allow_errors = False

# Standard library and NumPy names in signatures, which no inventory here
# resolves (the manual is built offline).
nitpick_ignore_regex = [
    ("cpp:identifier", r"(std|emission)(::.*)?"),
    ("cpp:identifier", r"(size_t|uint\w*|int\w*)"),
    ("c:identifier", r"(size_t|uint\w*|int\w*|bool)"),
    ("py:class", r"(numpy\.)?(ndarray|float64|floating|integer|dtype).*"),
    ("py:class", r"(matplotlib\.).*"),
    ("py:class", r"(os\.PathLike|pathlib\.Path|array_like|optional|default).*"),
]

# The public headers, through Doxygen's XML: every header under an
# include/emission/ folder of the tree (the C++ package's; the C interface's
# once it is in the tree), build and run folders aside.
HEADERS = sorted(header for top in ROOT.iterdir()
                 if top.is_dir() and not top.name.startswith((".", "build", "run"))
                 for header in top.glob("**/include/emission/*.h"))
breathe_default_project = "emission"
breathe_domain_by_extension = {"h": "cpp"}
breathe_default_members = ("members", "undoc-members")


def run_doxygen(app) -> None:
    """Writes the headers' XML for Breathe into the build's doctree folder."""
    xml_dir = Path(app.doctreedir).parent / "doxygen"
    xml_dir.mkdir(parents=True, exist_ok=True)
    settings = {
        "PROJECT_NAME": "emission_TF",
        "INPUT": " ".join(f'"{header}"' for header in HEADERS),
        "INPUT_FILTER": f'"{sys.executable} {DOCS / "doxygen_filter.py"}"',
        "OUTPUT_DIRECTORY": f'"{xml_dir}"',
        "GENERATE_XML": "YES",
        "XML_OUTPUT": "xml",
        "GENERATE_HTML": "NO",
        "GENERATE_LATEX": "NO",
        # Every declaration of the public headers, an undocumented one too
        # (a nested enum named in a documented signature must resolve).
        "EXTRACT_ALL": "YES",
        "MARKDOWN_SUPPORT": "NO",
        "AUTOLINK_SUPPORT": "NO",
        "JAVADOC_AUTOBRIEF": "NO",
        "ENABLE_PREPROCESSING": "YES",
        # The C header's export macro marks symbols for the linker only, and
        # its typedef'd struct is one type: shown as C users write them.
        "MACRO_EXPANSION": "YES",
        "EXPAND_ONLY_PREDEF": "YES",
        "PREDEFINED": "ETF_API=",
        "TYPEDEF_HIDES_STRUCT": "YES",
        "QUIET": "YES",
        "WARNINGS": "YES",
        "WARN_IF_UNDOCUMENTED": "NO",
        "CASE_SENSE_NAMES": "YES",
    }
    doxyfile = "\n".join(f"{key} = {value}" for key, value in settings.items()) + "\n"
    done = subprocess.run(["doxygen", "-"], input=doxyfile, text=True, capture_output=True)
    if done.returncode != 0 or done.stderr.strip():
        raise RuntimeError(f"doxygen failed on {HEADERS}:\n{done.stderr}")
    # A class's "#include <emission.h>" links to the header's own page, which
    # the manual does not have: the line names the header as users include
    # it, unlinked.
    for page in (xml_dir / "xml").glob("*.xml"):
        text = page.read_text(encoding="utf-8")
        fixed = re.sub(r'<includes refid="[^"]*" local="no">([^<]*)</includes>',
                       r'<includes local="no">emission/\1</includes>', text)
        if fixed != text:
            page.write_text(fixed, encoding="utf-8")
    app.config.breathe_projects = {"emission": str(xml_dir / "xml")}


# Pages of the manual by section, in reading order. A page is listed when
# its file exists, so that pages written on other branches join their
# section when they arrive; a page in docs/ that no section names goes to
# "Further topics", so that every page is reachable.
SECTIONS = [
    ("Start here", ["getting_started", "tutorial"]),
    ("The console program", ["program", "faults_mended"]),
    ("Physics and numerics", ["physics", "curved_barrier", "derivatives", "numerics", "accuracy", "performance"]),
    ("Python", ["python", "python_options", "figures", "python_api"]),
    ("C++, C, Fortran and COMSOL", ["cpp", "cpp_api", "c_interface", "fortran", "comsol"]),
    ("About", ["development", "changelog"]),
]
TOCTREE_MARKER = "<!-- The sections' tables of contents, from SECTIONS in conf.py. -->"


def toctrees(pages: set[str]) -> str:
    listed = {name for _, names in SECTIONS for name in names}
    further = sorted(name for name in pages - listed - {root_doc} if not name.startswith("_"))
    blocks = []
    for caption, names in [*SECTIONS, ("Further topics", further)]:
        present = [name for name in names if name in pages]
        if present:
            blocks.append("\n".join(["```{toctree}", ":maxdepth: 2", f":caption: {caption}", "", *present, "```"]))
    return "\n\n".join(blocks)


def insert_toctrees(app, docname: str, source: list[str]) -> None:
    if docname == root_doc:
        if TOCTREE_MARKER not in source[0]:
            raise RuntimeError(f"{root_doc} lacks the line {TOCTREE_MARKER}")
        source[0] = source[0].replace(TOCTREE_MARKER, toctrees(set(app.env.found_docs)))


# The Python API page documents every name of emission_tf.__all__: those it
# does not place in a section of its own are listed where this line stands.
PYTHON_API_PAGE = "python_api"
PYTHON_API_MARKER = "<!-- The other public names of emission_tf.__all__, from conf.py. -->"


def other_public_names(page: str) -> str:
    unplaced = [name for name in emission_tf.__all__ if not re.search(rf"emission_tf\.{name}\b", page)]
    if not unplaced:
        return ""
    lines = ["## Further names", "", "```{eval-rst}"]
    for name in unplaced:
        value = getattr(emission_tf, name)
        kind = ("autoexception" if isinstance(value, type) and issubclass(value, BaseException)
                else "autoclass" if isinstance(value, type) else "autofunction")
        # By the module that defines it: a function may share its name with
        # a module of the package, which autodoc would take.
        home = f"{value.__module__}.{value.__qualname__}" if hasattr(value, "__qualname__") else f"emission_tf.{name}"
        lines += [f".. {kind}:: {home}"] + (["   :members:"] if kind == "autoclass" else [])
    return "\n".join(lines + ["```"])


def insert_python_names(app, docname: str, source: list[str]) -> None:
    if docname == PYTHON_API_PAGE:
        if PYTHON_API_MARKER not in source[0]:
            raise RuntimeError(f"{PYTHON_API_PAGE} lacks the line {PYTHON_API_MARKER}")
        source[0] = source[0].replace(PYTHON_API_MARKER, other_public_names(source[0]))


def plain_stars(app, what, name, obj, options, lines: list[str]) -> None:
    """The docstrings write powers and the table's overflow marks as in
    Python and in the table (A/m**2, "****"), which reStructuredText would
    read as emphasis: their stars are shown as stars. Bullets, doctest lines
    and literal blocks stay as they are. A module's docstring is the help()
    text of a whole module, which the manual's pages say in their own
    words; only its members are shown here."""
    if what == "module":
        lines.clear()
        return
    literal_indent = None
    for index, line in enumerate(lines):
        indent = len(line) - len(line.lstrip())
        if literal_indent is not None:
            if line.strip() and indent <= literal_indent:
                literal_indent = None
            else:
                continue
        stripped = line.lstrip()
        if stripped.startswith((">>>", "...")):
            continue
        bullet = re.match(r"(\s*\* )(.*)", line)
        head, body = (bullet[1], bullet[2]) if bullet else ("", line)
        lines[index] = head + body.replace("*", "\\*")
        if stripped.endswith("::"):
            literal_indent = indent


# The public headers and the Python docstrings send readers to manual pages
# as "manual: NAME"; each NAME must be a page here.
MANUAL_NAME = re.compile(r"manual: (\w+)")


def check_manual_names(app) -> None:
    sources = [*HEADERS, *sorted((ROOT / "python" / "emission_tf").glob("*.py")),
               *sorted((ROOT / "python" / "src").glob("*.cpp"))]
    missing = sorted({f"{path.relative_to(ROOT)}: manual: {name}" for path in sources
                      for name in MANUAL_NAME.findall(path.read_text(encoding="utf-8"))
                      if not any((DOCS / f"{name}{suffix}").exists() for suffix in (".md", ".rst", ".ipynb"))})
    # A name on the next line would escape the check (and a reader's search).
    missing += sorted(f"{path.relative_to(ROOT)}: 'manual:' at a line's end" for path in sources
                      if re.search(r"manual:[ \t]*\n", path.read_text(encoding="utf-8")))
    if missing:
        raise RuntimeError("pointers to manual pages that do not exist:\n" + "\n".join(missing))


def setup(app):
    app.connect("autodoc-process-docstring", plain_stars)
    app.connect("builder-inited", check_manual_names)
    app.connect("builder-inited", run_doxygen)
    app.connect("source-read", insert_toctrees)
    app.connect("source-read", insert_python_names)
