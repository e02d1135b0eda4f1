#!/usr/bin/python3
"""Memory and time of read_table on a large table.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/read_table_memory.py [MEGABYTES]

Writes a table of full comparison rows (95 characters and CR LF each) of
about MEGABYTES (default 62) into a temporary folder, then reads it in a
fresh interpreter and reports the peak of what Python allocated while
reading (tracemalloc) and the growth of the process's peak resident size,
both against the file's size.
"""

from __future__ import annotations

import os
import subprocess
import sys
import tempfile
from pathlib import Path

HEADER = ("Tw(K)     Ew(V/m)  jMG(A/m**2)   Del_Af(eV)       jH/jMG"
          "       jR/jMG      jRS/jMG      jFN/jMG    Af (eV) = 4.5000\r\n")
ROW = " 300    1.000E+09    1.234E+05    1.200E+00    9.800E-01    1.050E+00    7.500E-01    1.500E-03\r\n"

READER = r"""
import resource, sys, time, tracemalloc
import numpy as np
from emission_tf import read_table
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
tracemalloc.start()
start = time.perf_counter()
table = read_table(sys.argv[1])
seconds = time.perf_counter() - start
_, peak = tracemalloc.get_traced_memory()
tracemalloc.stop()
after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
print(len(table), peak, after - before, seconds)
"""


def main() -> None:
    megabytes = float(sys.argv[1]) if len(sys.argv) > 1 else 62.0
    rows = int(megabytes * 1e6 / len(ROW))
    with tempfile.TemporaryDirectory() as folder:
        path = Path(folder) / "emission_TF.dat"
        with open(path, "w", newline="") as stream:
            stream.write(HEADER)
            block = ROW * 10_000
            for _ in range(rows // 10_000):
                stream.write(block)
            stream.write(ROW * (rows % 10_000))
        size = path.stat().st_size
        done = subprocess.run([sys.executable, "-c", READER, str(path)], capture_output=True, text=True, check=True)
    count, peak, resident, seconds = done.stdout.split()
    print(f"load average {os.getloadavg()[0]:.2f} on {os.cpu_count()} cores")
    print(f"table: {size / 1e6:.1f} MB, {int(count)} rows; read in {float(seconds):.1f} s")
    print(f"peak allocated while reading: {int(peak) / 1e6:.1f} MB ({int(peak) / size:.2f} of the file)")
    print(f"growth of the peak resident size: {int(resident) / 1e6:.1f} MB ({int(resident) / size:.2f} of the file)")


if __name__ == "__main__":
    main()
