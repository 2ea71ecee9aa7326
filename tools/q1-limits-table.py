#!/usr/bin/env python3
"""Tabulates measure-q1-limits.py's results and checks estimators of Quake 1's lumps (the
earlier ones, in the map's sides; the estimate the command line makes now is fitted by
q1-tree-fit.py).

Usage: q1-limits-table.py RESULTS table|check

table: one row per compiled case: the map's brushes (B), brush sides (S) and the tops'
subdivision pieces (D) beside the compiled lumps (BSP2 counts; a verdict past a limit).
check: for each lump, each estimator's least, median and largest ratio of estimate to
compiled count over all compiled cases (at least 1.1 everywhere is the aim), and the sides
at which the estimate reaches the lump's version-29 limit.
"""
import json
import math
import sys

LUMPS = ["clipnodes", "nodes", "leafs", "faces", "marksurfaces", "vertexes", "edges"]
LIMITS = {"clipnodes": 65520, "nodes": 32767, "leafs": 32767, "vertexes": 65535,
          "faces": 65535, "marksurfaces": 65535, "edges": None}

# Estimators in what the writer knows of a map: S brush sides, D the tops' subdivision
# pieces, N = sqrt(terrain brushes / 2) (cells across, for a square grid) and the tops'
# bend T (the mean angle in radians between tops sharing an edge). Clipnodes grow with the
# grid's width on broken ground (white noise: 3.6 per side at 16 cells, 20.8 at 40).
ESTIMATORS = {
    "clipnodes": [("S (2.5 + 0.95 T^2 N) + 1024", lambda r: r["S"] * (2.5 + 0.95 * r["T"] ** 2 * r["N"]) + 1024),
                  ("11 S + 2048 (sides alone)", lambda r: 11 * r["S"] + 2048)],
    "nodes": [("0.65 S + 1024", lambda r: 0.65 * r["S"] + 1024)],
    "leafs": [("0.3 S + 1024", lambda r: 0.3 * r["S"] + 1024)],
    "faces": [("0.9 S + 0.25 D + 1024", lambda r: 0.9 * r["S"] + 0.25 * r["D"] + 1024)],
    "marksurfaces": [("1.15 S + 0.2 D + 1024", lambda r: 1.15 * r["S"] + 0.2 * r["D"] + 1024)],
    "vertexes": [("S + 0.7 D + 1024", lambda r: r["S"] + 0.7 * r["D"] + 1024)],
    "edges": [("2 S + 0.6 D + 2048", lambda r: 2 * r["S"] + 0.6 * r["D"] + 2048)],
}


def load(path):
    rows = []
    for line in open(path):
        r = json.loads(line)
        if "clipnodes" not in r:
            continue
        r["S"], r["D"], r["B"] = r["brush_sides"], r["top_pieces"], r["brushes"]
        r["N"], r["T"] = math.sqrt(r["terrain_brushes"] / 2), r["top_bend"]
        rows.append(r)
    return sorted(rows, key=lambda r: (r["terrain"], r["units"], r["cells"], r["mode"] != "full",
                                       r.get("max_error") or 0))


def table(rows):
    head = ["case", "E", "B", "S", "D", "T"] + LUMPS + ["clip/S", "verdict (version 29)"]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for r in rows:
        verdict = r["verdict"]
        if verdict.startswith("refused"):
            verdict = "refused: " + verdict.split("ERROR", 1)[-1].strip()[:60]
        cells = [r["name"], "full" if r["mode"] == "full" else "%g" % r["max_error"],
                 r["B"], r["S"], r["D"], "%.2f" % r["T"]] + [r.get(k, "") for k in LUMPS] + \
            ["%.1f" % (r["clipnodes"] / r["S"]), verdict]
        print("| " + " | ".join(str(c) for c in cells) + " |")


def check(rows):
    for lump in LUMPS:
        for name, estimate in ESTIMATORS[lump]:
            ratios = [(estimate(r) / r[lump], r["name"]) for r in rows if r.get(lump)]
            low, high = min(ratios), max(ratios)
            median = sorted(ratios)[len(ratios) // 2][0]
            limit = LIMITS[lump]
            reach = ""
            if limit:
                sides = next((s for s in range(100, 200000, 100)
                              if estimate({"S": s, "D": 0.2 * s, "B": s / 5, "T": 0.25,
                                           "N": math.sqrt(s / 10)}) >= limit), None)
                reach = "; reaches %d at S = %s (D = S / 5; full grid of bend 0.25)" % (limit, sides)
            print("%-13s %-30s least %.2f (%s), median %.2f, largest %.1f%s" %
                  (lump, name, low[0], low[1], median, high[0], reach))


def main(argv):
    if len(argv) != 2 or argv[1] not in ("table", "check"):
        sys.stderr.write(__doc__)
        return 2
    rows = load(argv[0])
    table(rows) if argv[1] == "table" else check(rows)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
