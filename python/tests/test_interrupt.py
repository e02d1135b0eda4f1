"""Control-C during an array call: KeyboardInterrupt, the call's workers
stopped and joined, nothing left running.

Whether the call was cut short is read from the work done, not from a
clock: the child first times a hundredth of the call (its processor time,
all threads), then starts the whole call, which would take a hundred times
that. An interrupted call must end having used less than half of it; one
that ran to its end prints its result instead of the interrupt.
"""

from __future__ import annotations

import signal
import subprocess
import sys
import time

import pytest

CHILD = r"""
import os, resource, sys, threading
import numpy as np
import emission_tf as et

def processor_seconds():
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime

def threads_of_process():
    return len(os.listdir("/proc/self/task"))

# Calls of some 30 s, each as its arguments at a hundredth of the points,
# whose points cost alike: cryogenic field emission, some 16000 integrand
# values at each point and every field its own transmission table; a
# search of some 45 energy fluxes per field; a deep cryogenic integration
# per energy.
Ew = np.geomspace(1e9, 1e10, 400_000)
calls = {
    "jMG": lambda step: et.jMG(60.0, Ew[::step], 4.5, threads=2),
    "current_and_energy_flux": lambda step: et.current_and_energy_flux(60.0, Ew[::step], 4.5, threads=2),
    "derivatives": lambda step: et.derivatives(60.0, Ew[::step], 4.5, threads=2),
    "inversion_temperature": lambda step: et.inversion_temperature(np.full(20_000 // step, 1e9), 4.5),
    "energy_distribution": lambda step: et.energy_distribution(5.0, 1e8, 4.5, np.full(260_000 // step, -0.1)),
}
call = calls[sys.argv[1]]
call(100)  # what the first call of a process sets up, out of the measure
start = processor_seconds()
call(100)
hundredth = processor_seconds() - start
before = threads_of_process()
start = processor_seconds()
try:
    # Inside the try: a signal that comes before the call has begun is an
    # interrupt too.
    print("calling", flush=True)
    call(1)
    print("finished", flush=True)
except KeyboardInterrupt:
    print("interrupted", flush=True)
print("work", (processor_seconds() - start) / (100 * hundredth), flush=True)
# Whatever the call started has ended with it.
print("threads", before, threads_of_process(), threading.active_count(), flush=True)
"""


# A quantity of one value per point, the pair (j, q) and the derivatives of
# several arrays, and the two functions that take other arguments than
# points.
@pytest.mark.parametrize("function", ["jMG", "current_and_energy_flux", "derivatives", "inversion_temperature",
                                      "energy_distribution"])
def test_control_c_stops_an_array_call(function):
    child = subprocess.Popen([sys.executable, "-c", CHILD, function], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True)
    try:
        assert child.stdout.readline() == "calling\n"
        # A moment for the call to start (and to have prepared its arguments),
        # so that the signal comes inside it.
        time.sleep(2.0)
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=900)
    finally:
        child.kill()
    interrupted, work, threads = out.splitlines()
    assert interrupted == "interrupted", (out, err)
    # The share of the whole call's work that was done.
    assert float(work.split()[1]) < 0.5, work
    _, before, after, python_threads = threads.split()
    assert after == before and python_threads == "1"
    assert child.returncode == 0 and err == ""
