#!/usr/bin/python3
"""Speed of emission_tf, in nanoseconds per current density.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/time_emission_tf.py

Single calls from Python at a typical point (interpreter overhead
included), then the large sweep's 110,741 points (300 to 3000 K in 1 K steps
by 1e7 to 1e11 V/m at ten fields per decade, 4.5 eV): the straightforward
evaluation, one scalar call per point in a loop on one thread, and the array
call on one thread and on every core. Each array call is given as a fraction
of the loop's time, all from the fastest of a few repetitions in this run,
beside the machine's load.
"""

from __future__ import annotations

import os
import time
import timeit

import numpy as np

import emission_tf as et

AF_EV = 4.5
REPEATS = 3


def fastest(call, repeats: int = REPEATS) -> float:
    """Seconds of the fastest of `repeats` calls: the least disturbed one."""
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return min(times)


def main() -> None:
    print(f"load average {os.getloadavg()[0]:.2f} on {os.cpu_count()} cores")
    for name, function in (("jMG", et.jMG), ("jR", et.jR), ("jH", et.jH)):
        calls = 20000 if name != "jMG" else 5000
        seconds = min(timeit.repeat(lambda: function(2000.0, 1e9, AF_EV), number=calls, repeat=REPEATS))
        print(f"single call {name}(2000 K, 1e9 V/m, 4.5 eV): {seconds / calls * 1e9:9.0f} ns")

    Tw = np.arange(300.0, 3001.0, 1.0)
    Ew = 1e7 * 10.0 ** (np.arange(41) / 10.0)
    grid_Tw, grid_Ew = (a.ravel() for a in np.meshgrid(Tw, Ew))
    points = grid_Tw.size
    loop = fastest(lambda: [et.jMG(t, e, AF_EV) for t, e in zip(grid_Tw.tolist(), grid_Ew.tolist())], repeats=2)
    print(f"large sweep, {points} points:")
    print(f"  scalar calls in a loop, one thread:  {loop:7.3f} s  {loop / points * 1e9:8.0f} ns per point")
    for threads, label in ((1, "array call, one thread:"), (None, f"array call, {os.cpu_count()} threads:")):
        seconds = fastest(lambda: et.jMG(grid_Tw, grid_Ew, AF_EV, threads=threads))
        print(f"  {label:<36}{seconds:7.3f} s  {seconds / points * 1e9:8.0f} ns per point"
              f"  {seconds / loop:.3f} of the loop")
    print(f"load average {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
