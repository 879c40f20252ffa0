#!/usr/bin/env python3
"""Turns bench_search's JSON output into the markdown table of docs/ai-benchmark.md.

    build/bench/bench_search --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_out=search.json --benchmark_out_format=json
    bench/search_table.py search.json [more.json ...]   (later files replace earlier runs)
"""
import json
import re
import sys

NAME = re.compile(r"chooseStep/([^/]+)/([^/]+)/(\d+)")


def load(paths):
    medians = {}
    for b in [b for path in paths for b in json.load(open(path))["benchmarks"]]:
        if b.get("aggregate_name") != "median":
            continue
        m = NAME.match(b["run_name"])
        kind, position, depth = m.group(1), m.group(2), int(m.group(3))
        medians[(kind, position, depth)] = b
    return medians


def ms(b):
    return b["real_time"], b["cpu_time"]  # both in milliseconds (Unit kMillisecond)


def main():
    medians = load(sys.argv[1:])
    positions = []
    for (_, position, _) in medians:
        if position not in positions:
            positions.append(position)
    print("| position | depth | fast ms (wall / CPU) | fast nodes | fast nodes/s "
          "| fast-exact ms (wall / CPU) | plain ms (wall / CPU) | plain nodes | plain nodes/s "
          "| plain / fast (CPU) |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for position in positions:
        for depth in range(2, 8):
            fast = medians.get(("fast", position, depth))
            exact = medians.get(("fast-exact", position, depth))
            plain = medians.get(("plain", position, depth))
            if not fast:
                continue
            cell = lambda b: "%.3f / %.3f" % ms(b) if b else "—"
            ratio = "%.0f×" % (plain["cpu_time"] / fast["cpu_time"]) if plain else "—"
            rate = lambda b: "%.2fM" % (b["nodes/s"] / 1e6) if b else "—"
            print("| %s | %d | %s | %d | %s | %s | %s | %s | %s | %s |" % (
                position, depth, cell(fast), fast["nodes"], rate(fast), cell(exact), cell(plain),
                "%d" % plain["nodes"] if plain else "—", rate(plain), ratio))


if __name__ == "__main__":
    main()
