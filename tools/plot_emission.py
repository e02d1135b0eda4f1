#!/usr/bin/python3
"""The former path of the plot tool: runs python3 -m emission_tf.plot with
the same arguments, from the package in this source tree."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "python"))
from emission_tf.plot import main  # noqa: E402

if __name__ == "__main__":
    sys.exit(main())
