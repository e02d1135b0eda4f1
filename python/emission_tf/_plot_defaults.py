"""The plot command's name and defaults, shared by the command
(emission_tf.plot) and the figures (emission_tf.figures) without either
importing the other. Nothing here needs NumPy or matplotlib, so that the
command can check for them before it draws."""

from __future__ import annotations

import sys
from pathlib import Path

MODULE = "emission_tf.plot"
DEFAULT_RATIO_DECADES = 6.0
# The map's colours span this many decades below its largest current by
# default: from the 1e13 A/m**2 of the strongest fields down to 1e-7 A/m**2,
# about 10 pA from a square centimetre, what an electrometer still measures;
# not down to the 1e-58 A/m**2 of a cold wall under a weak field, which
# would squeeze the measurable currents into a third of the colour bar.
DEFAULT_MAP_DECADES = 20.0
FORMATS = ("png", "pdf", "svg")
DEFAULT_DPI = 120.0
# Resolutions beyond this make pictures of hundreds of megabytes.
MAX_DPI = 2400.0


def command_name() -> str:
    """The name the command was started by: the script pip installed
    (emission-tf-plot), or `python3 -m emission_tf.plot` for the module and
    for tools/plot_emission.py, which runs it from the source tree."""
    started = Path(sys.argv[0]).name if sys.argv and sys.argv[0] else ""
    if started and not started.endswith(".py") and started not in ("-c", "-m"):
        return started
    return f"python3 -m {MODULE}"


def message_prefix() -> str:
    """What the command's messages on standard error begin with."""
    name = command_name()
    return MODULE if name.startswith("python3 -m ") else name
