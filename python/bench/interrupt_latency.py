#!/usr/bin/python3
"""How soon control-C ends a long array call.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/interrupt_latency.py [REPEATS]

A child process starts an array call of jMG that would take minutes, and
gets SIGINT 1.5 s into it; the time from the signal to the child's
KeyboardInterrupt (reported by the child) and to its exit is measured, for
each repetition, beside the machine's load.
"""

from __future__ import annotations

import os
import signal
import subprocess
import sys
import time

CHILD = r"""
import sys, time
import numpy as np
import emission_tf as et
Ew = np.geomspace(1e9, 1e10, 400_000)
print("calling", flush=True)
try:
    et.jMG(60.0, Ew, 4.5)
    print("finished", flush=True)
except KeyboardInterrupt:
    print("interrupted", time.monotonic(), flush=True)
"""


def main() -> None:
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    print(f"load average {os.getloadavg()[0]:.2f} on {os.cpu_count()} cores")
    for _ in range(repeats):
        child = subprocess.Popen([sys.executable, "-c", CHILD], stdout=subprocess.PIPE, text=True)
        assert child.stdout.readline() == "calling\n"
        time.sleep(1.5)
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        line = child.stdout.readline().split()
        child.wait()
        ended = time.monotonic()
        if line[0] != "interrupted":
            print("the call was not interrupted:", line)
            continue
        print(f"KeyboardInterrupt {1e3 * (float(line[1]) - sent):6.1f} ms after SIGINT, "
              f"process ended {1e3 * (ended - sent):6.1f} ms after it")
    print(f"load average {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
