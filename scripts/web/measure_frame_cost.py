#!/usr/bin/env python3
"""Main-thread script time of the browser page while a stage runs, for comparing builds:
measure_frame_cost.py <label>=<site folder> ... [--rounds N] [--seconds S]

Each round loads every page in turn in headless Chromium (interleaved), starts a stage
with Space, lets it run S seconds untouched and reads the browser's own ScriptDuration
(time spent running JavaScript and WebAssembly on the page's main thread). At 60 updates
a second, script ms per second / 60 is the cost of one frame. Prints each round and the
medians.
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import browser_test as bt  # noqa: E402


def metrics(dt):
    m = {x["name"]: x["value"] for x in dt.call("Performance.getMetrics")["metrics"]}
    return m["ScriptDuration"], m["Timestamp"]


def one_run(folder, seconds):
    with bt.browser_page(folder) as dt:
        time.sleep(2.0)
        dt.key(" ", "Space", 32)
        time.sleep(2.0)
        s0, t0 = metrics(dt)
        time.sleep(seconds)
        s1, t1 = metrics(dt)
        return 1000.0 * (s1 - s0) / (t1 - t0)  # script ms per second


def main(argv):
    rounds, seconds, pages = 3, 10.0, []
    args = iter(argv)
    for a in args:
        if a == "--rounds":
            rounds = int(next(args))
        elif a == "--seconds":
            seconds = float(next(args))
        else:
            label, _, folder = a.partition("=")
            pages.append((label, os.path.abspath(folder)))
    if not pages:
        print(__doc__)
        return 2
    results = {label: [] for label, _ in pages}
    for r in range(rounds):
        for label, folder in pages:
            ms = one_run(folder, seconds)
            results[label].append(ms)
            print(f"round {r + 1} {label}: {ms:.1f} ms of script a second ({ms / 60:.2f} ms a frame)"
                  f"  load: {os.getloadavg()[0]:.1f}", flush=True)
    for label, values in results.items():
        med = statistics.median(values)
        print(f"median {label}: {med:.1f} ms a second, {med / 60:.2f} ms a frame")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
