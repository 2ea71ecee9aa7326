#!/usr/bin/env python3
"""Fits the weights of Quake 1's tree estimate (src/compiler/Quake1Estimate.cpp) to compiled
levels: for each lump, the weights of its terms that give the least largest ratio of estimate
to compiled count with no estimate below it (a linear program), counts under the floor held
to it.

Usage: q1-tree-fit.py OUT [--check]
  OUT  a folder as measure-q1-limits.py leaves it: results.jsonl (one object per level, with
       "name" and bspinfo's counts) and cases/NAME.map (the level's map)
  --check  also prints each level's ratios

Prints the table kQuake1Estimators holds (before its margins) and each lump's largest ratio.
The measures are those Quake1Terrain takes from the terrain's tops (the fourth face of every
five-faced brush). Needs numpy and scipy (Debian: python3-numpy python3-scipy).
"""
import json
import math
import os
import re
import sys

import numpy as np
from scipy.optimize import linprog

POINT = re.compile(r"\(\s*(-?[\d.]+)\s+(-?[\d.]+)\s+(-?[\d.]+)\s*\)")
SUBDIVIDE, STEP = 240, 224
LUMPS = [("clipnodes", "Clipnodes", 2000), ("nodes", "Nodes", 1000), ("leafs", "Leafs", 1000),
         ("faces", "Faces", 1000), ("marksurfaces", "Marksurfaces", 1000),
         ("vertexes", "Vertices", 1000)]
# The terms in kQuake1Estimators' order, and which of them each lump is weighed over.
TERMS = ["P", "D", "M", "G", "Z", "K", "1", "N", "Gn", "Gn2", "Gns", "Mt", "KN", "Pr2N2",
         "PrtN2", "KrN", "KrN2", "U", "UrN", "UtN", "BZ", "BXY"]
WORLD = ["P", "D", "M", "G", "Z", "K", "1", "N", "Gn", "Gn2", "Gns", "Mt", "Pr2N2", "PrtN2", "BZ",
         "BXY"]
USED = {"clipnodes": ["KN", "1", "Gn", "Pr2N2", "PrtN2", "KrN", "KrN2", "P", "U", "UrN", "UtN"]}


def tops_of(path):
    tops, faces = [], []
    for line in open(path):
        line = line.strip()
        if line.startswith("("):
            faces.append([tuple(map(float, p)) for p in POINT.findall(line)])
        elif line == "}":
            if len(faces) == 5:
                tops.append(faces[3])
            faces = []
    return tops


def along(extent):
    return 1 if extent <= SUBDIVIDE else 1 + math.ceil((extent - SUBDIVIDE) / STEP)


def pieces(top):
    """quake1TopPieces: strips along X from the low end, each cut along Y over its part."""
    xs = [p[0] for p in top]
    low, high = min(xs), max(xs)
    if high - low <= SUBDIVIDE:
        ys = [p[1] for p in top]
        return along(max(ys) - min(ys))
    total, x = 0, low
    while True:
        last = high - x <= SUBDIVIDE
        right = high if last else x + STEP
        ys = []
        for k in range(3):
            p, q = top[k], top[(k + 1) % 3]
            if x <= p[0] <= right:
                ys.append(p[1])
            for cut in (x, right):
                if (p[0] - cut) * (q[0] - cut) < 0:
                    ys.append(p[1] + (cut - p[0]) / (q[0] - p[0]) * (q[1] - p[1]))
        if ys:
            total += along(max(ys) - min(ys))
        if last:
            return total
        x += STEP


def measures(path):
    tops = tops_of(path)
    m = dict(P=len(tops), D=0, M=0, G=0, Z=0, K=0, U=0.0, BZ=0, BXY=0, bend=0.0)
    parent = list(range(len(tops)))

    def root(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    planes, pending, corners = [], {}, {}
    for i, t in enumerate(tops):
        u = [t[0][k] - t[1][k] for k in range(3)]
        v = [t[2][k] - t[1][k] for k in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(c * c for c in n))
        n = [c / length * (1 if n[2] > 0 else -1) for c in n]
        planes.append((n, sum(n[k] * t[0][k] for k in range(3))))
        m["D"] += pieces(t)
        m["Z"] += (max(p[2] for p in t) - min(p[2] for p in t)) / 256
        # the 1,024-unit block borders the top crosses, in height and across
        for axis, key in ((2, "BZ"), (0, "BXY"), (1, "BXY")):
            values = [p[axis] for p in t]
            m[key] += math.floor(max(values) / 1024) - math.floor(min(values) / 1024)
        for k in range(3):
            p = t[k]
            dx, dy = abs(p[0] - t[(k + 1) % 3][0]), abs(p[1] - t[(k + 1) % 3][1])
            m["U"] += 0 if dx == 0 or dy == 0 or dx == dy else 1 / 3
            c = corners.setdefault(p[:2], [True, True])
            for j in (1, 2):
                q = t[(k + j) % 3]
                c[0] = c[0] and p[2] > q[2]
                c[1] = c[1] and p[2] < q[2]
            key = tuple(sorted([p[:2], t[(k + 1) % 3][:2]]))
            if key not in pending:
                pending[key] = i
                continue
            j = pending.pop(key)
            (n1, d1), (n2, d2) = planes[i], planes[j]
            m["bend"] += math.acos(max(-1.0, min(1.0, sum(a * b for a, b in zip(n1, n2)))))
            if all(abs(a - b) < 1e-6 for a, b in zip(n1, n2)) and abs(d1 - d2) < 0.01:
                parent[root(i)] = root(j)
    groups = {}
    for i, t in enumerate(tops):
        groups.setdefault(root(i), []).append(t)
    for members in groups.values():
        total = sum(pieces(t) for t in members)
        if len(members) > 1:
            xs = [p[0] for t in members for p in t]
            ys = [p[1] for t in members for p in t]
            total = min(total, along(max(xs) - min(xs)) * along(max(ys) - min(ys)))
        m["M"] += total
    m["G"] = len(groups)
    m["K"] = sum(1 for high, low in corners.values() if high or low)
    zs = [p[2] for t in tops for p in t]
    m["range"] = max(zs) - min(zs) if zs else 0
    return m


def terms(m):
    P = m["P"]
    N = math.sqrt(P / 2)
    n, wide = N / 64, N * N / 64
    t = m["bend"] / max(1.0, 1.5 * P)
    r = m["Z"] * 256 / P / max(1.0, m["range"]) if P else 0
    return {"P": P, "D": m["D"], "M": m["M"], "G": m["G"], "Z": m["Z"], "K": m["K"], "1": 1,
            "N": N, "Gn": m["G"] * n, "Gn2": m["G"] * n * n, "Gns": m["G"] * n / (t + 0.1),
            "Mt": m["M"] * t, "KN": m["K"] * N, "Pr2N2": P * r * r * wide,
            "PrtN2": P * r * t * wide, "KrN": m["K"] * r * N, "KrN2": m["K"] * r * wide,
            "U": m["U"], "UrN": m["U"] * r * N, "UtN": m["U"] * t * N, "BZ": m["BZ"],
            "BXY": m["BXY"]}


def fit(rows, lump, names, floor):
    c = np.array([r[lump] for r in rows], float)
    held = np.maximum(c, floor)
    A = np.array([[r["terms"][n] for n in names] for r in rows], float)
    scale = A.max(axis=0)
    scale[scale == 0] = 1
    A = A / scale
    k = len(names)
    # minimise the ratio R: A w >= c and A w <= R max(c, floor), w >= 0
    a_ub = np.vstack([np.hstack([-A, np.zeros((len(c), 1))]), np.hstack([A, -held[:, None]])])
    b_ub = np.concatenate([-c, np.zeros(len(c))])
    result = linprog(np.r_[np.zeros(k), 1], A_ub=a_ub, b_ub=b_ub,
                     bounds=[(0, None)] * (k + 1), method="highs")
    weights = result.x[:k] / scale
    return result.x[k], dict(zip(names, weights))


def rounded_up(x):
    if x <= 1e-12:
        return "0"
    e = math.floor(math.log10(x)) - 3
    return "%.4g" % (math.ceil(x / 10 ** e) * 10 ** e)


def main(argv):
    if not argv:
        sys.stderr.write(__doc__)
        return 2
    out, check = argv[0], "--check" in argv[1:]
    rows = []
    for line in open(os.path.join(out, "results.jsonl")):
        record = json.loads(line)
        path = os.path.join(out, "cases", record["name"] + ".map")
        if "clipnodes" not in record or not os.path.exists(path):
            continue
        record["terms"] = terms(measures(path))
        if record["terms"]["P"] > 0:
            rows.append(record)
    print("%d levels" % len(rows))
    for lump, name, floor in LUMPS:
        names = USED.get(lump, WORLD)
        ratio, weights = fit(rows, lump, names, floor)
        print("// %s: largest ratio %.3f" % (lump, ratio))
        print("    {CompilerLimit::%s, MARGIN, {%s}}," %
              (name, ", ".join(rounded_up(weights.get(t, 0)) for t in TERMS)))
        if check:
            for r in rows:
                estimate = sum(weights[n] * r["terms"][n] for n in names)
                print("    %-30s %8d %10.0f %.2f" % (r["name"], r[lump], estimate,
                                                     estimate / max(1, r[lump])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
