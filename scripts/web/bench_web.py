#!/usr/bin/env python3
"""The crowded boss frame in headless Chromium with software WebGL (make bench-web):
bench_web.py <bench page folder> [--frames N] [--warm-up N] [--renderer R] [--json FILE]

Serves the folder (bench.html, kakera_bench.*) from 127.0.0.1, lets the page time N
frames of the game's crowded boss frame through the kit interleaved with N frames of
the plain replay of its SDL calls (web/bench_boss_frame.cpp), and prints the page's one
line:
  web crowded frame: kit median X ms, p95 Y ms, over 16.7 ms Z of N; plain median X ms; ratio R
The renderer is WebGL (--renderer accelerated, the default), which the game uses
where the browser draws WebGL on a graphics chip; --renderer software times SDL's
software renderer, which the game uses where WebGL itself runs on the processor.
With --json, every frame's time (kit, plain, the kit frame with SDL's drawing off as
"logic", the intervals between refreshes), the scene's counts and the machine's load go
into FILE.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import browser_test as bt  # noqa: E402


def run_bench(folder, frames=600, warm_up=30, renderer="accelerated"):
    """The page's figures (a dict with "line"), or raises bt.Failure."""
    load_before = os.getloadavg()
    # At least 2 x frames refreshes: a minute at 60 a second, longer when frames run late.
    timeout = 120 + frames * 2 * 0.2
    with bt.browser_page(folder, page=f"bench.html?frames={frames}&warm-up={warm_up}&renderer={renderer}",
                         ready="window.kakeraBench !== undefined", timeout_s=timeout) as dt:
        result = dt.evaluate("window.kakeraBench")
        errors = bt.console_errors(dt)
    if not isinstance(result, dict) or "line" not in result:
        raise bt.Failure(f"the benchmark page gave no figures: {result} {' | '.join(errors[:5])}")
    result["load"] = {"before": load_before, "after": os.getloadavg(), "cores": os.cpu_count()}
    result["console_errors"] = errors
    return result


def main(argv):
    frames, warm_up, renderer, json_path, folder = 600, 30, "accelerated", None, None
    args = iter(argv)
    for a in args:
        if a == "--frames":
            frames = int(next(args))
        elif a == "--warm-up":
            warm_up = int(next(args))
        elif a == "--renderer":
            renderer = next(args)
        elif a == "--json":
            json_path = next(args)
        else:
            folder = os.path.abspath(a)
    if not folder:
        print(__doc__)
        return 2
    try:
        result = run_bench(folder, frames, warm_up, renderer)
    except bt.Failure as e:
        print(f"bench-web: {e}", file=sys.stderr)
        return 1
    if json_path:
        with open(json_path, "w") as f:
            json.dump(result, f)
    print(result["line"])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
