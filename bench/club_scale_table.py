#!/usr/bin/env python3
"""Markdown tables from bench/club_scale.sh output: one table per database,
one row per request kind, p50 / p99 in milliseconds per club size, and the
p99 at the largest size over the p99 at the smallest.

    bench/club_scale.sh build > scale.log; bench/club_scale_table.py scale.log
"""
import re
import sys
from collections import defaultdict

line = re.compile(r"db=(\w+) members=(\d+) kind=(\S+) p50=([\d.]+)ms p99=([\d.]+)ms failed=(\d+)(?: refused=(\d+))?")
filling = re.compile(r"db=(\w+) members=(\d+) fill_rows=([\d.]+)s migrate=([\d.]+)s fill_total=([\d.]+)s(?: settle=([\d.]+)s)?")


def main(path):
    figures = defaultdict(dict)  # (db, kind) -> size -> (p50, p99, failed, refused)
    fillings = []
    kinds = []
    for text in open(path):
        if m := line.search(text):
            db, size, kind = m[1], int(m[2]), m[3]
            figures[(db, kind)][size] = (float(m[4]), float(m[5]), int(m[6]), int(m[7] or 0))
            if kind not in kinds:
                kinds.append(kind)
        elif m := filling.search(text):
            fillings.append((m[1], int(m[2]), m[3], m[4], m[5], m[6] or "-"))
    for db in dict.fromkeys(d for d, _ in figures):
        sizes = sorted({s for (d, _), v in figures.items() if d == db for s in v})
        print(f"\n### {db}\n")
        print("| Request | " + " | ".join(f"{s:,} p50 / p99" for s in sizes)
              + f" | p99 {sizes[-1]:,} ÷ {sizes[0]:,} |")
        print("|---|" + "---|" * (len(sizes) + 1))
        for kind in kinds:
            row = figures.get((db, kind), {})
            cells = []
            for s in sizes:
                p50, p99, failed, refused = row.get(s, (0, 0, 0, 0))
                cells.append(f"{p50:.2f} / {p99:.2f}" + (f" ({failed} failed)" if failed else "")
                             + (f" ({refused} refused)" if refused else ""))
            first, last = row.get(sizes[0]), row.get(sizes[-1])
            ratio = f"{last[1] / first[1]:.1f}" if first and last and first[1] > 0 else "-"
            print(f"| {kind} | " + " | ".join(cells) + f" | {ratio} |")
    print("\n| Database | Members | Bulk rows (s) | Migration (s) | Seeding total (s) | Settling (s) |")
    print("|---|---|---|---|---|---|")
    for db, size, rows, migrate, total, settle in fillings:
        print(f"| {db} | {size:,} | {rows} | {migrate} | {total} | {settle} |")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/dev/stdin")
