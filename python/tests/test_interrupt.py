"""Control-C during an array call: KeyboardInterrupt, the call's workers
stopped and joined, nothing left running.

The call in the child would run for minutes: a cold map whose points each
need their own transmission table (every field distinct). Whether it was
cut short is read from what the child reports, not from a clock: a call that
ran to its end prints its result instead of the interrupt.
"""

from __future__ import annotations

import signal
import subprocess
import sys
import time

import pytest

CHILD = r"""
import os, sys, threading
import numpy as np
import emission_tf as et

def threads_of_process():
    return len(os.listdir("/proc/self/task"))

before = threads_of_process()
# Some 16000 integrand values at each of 400,000 fields, every field its
# own transmission table: minutes of work.
Ew = np.geomspace(1e9, 1e10, 400_000)
print("calling", flush=True)
try:
    values = et.jMG(60.0, Ew, 4.5, threads=2)
    print("finished", values.size, flush=True)
except KeyboardInterrupt:
    print("interrupted", flush=True)
# Whatever the call started has ended with it.
print("threads", before, threads_of_process(), threading.active_count(), flush=True)
"""


def test_control_c_stops_an_array_call():
    child = subprocess.Popen([sys.executable, "-c", CHILD], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True)
    try:
        assert child.stdout.readline() == "calling\n"
        # A moment for the call to start; the test holds whenever the signal
        # comes, but this way it comes inside the call.
        time.sleep(1.0)
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=600)
    finally:
        child.kill()
    lines = out.splitlines()
    assert lines[0] == "interrupted", (out, err)
    _, before, after, python_threads = lines[1].split()
    assert after == before and python_threads == "1"
    assert child.returncode == 0 and err == ""
