#!/usr/bin/env python3
"""Compiles game-ready terrains as Quake 1 levels and records every lump count the Quake 1
compiler writes, beside what the map holds, for estimating Quake 1's limits.

For each case (names as measure-tree-limits.py takes them: TERRAIN-CELLS-UNITS-ZHIGH-MODE)
this writes the heightfield and the Quake 1 map with morvane-cli --game quake1 --game-ready
(--fit held to the version-29 limits), counts the map's brushes, brush sides
and the pieces Quake 1's face subdivision makes of the terrain's tops, compiles it with qbsp
as BSP2 (whose counts are the standard format's, without its limits) and reads bspinfo's
counts; where a count passes 80% of a version-29 limit it compiles the standard format too
and records that verdict. One JSON object per case goes to OUT/results.jsonl (resumable).

Usage: measure-q1-limits.py BUILD ERICW OUT [--jobs N] [--list] [--refresh] [SET|CASE...]
  BUILD  a morvane build folder (src/cli/morvane-cli, tools/make-heightfield, tools/make-wad)
  ERICW  a folder holding the built compiler's qbsp/ and bspinfo/ (BUILD/ericw-tools-build/bin, where q1.build-compiler builds it)
  SET    table (the default), full, tree (q1-tree-fit.py's levels; demZ-... is the elevation
         sample, tests/data/dem-jacksboro-256.tga)
  --refresh  recompute the map's measures (tops' pieces and bend) of the recorded cases from
             their kept maps (OUT/cases/NAME.map) and rewrite the results
"""
import json
import math
import os
import re
import runpy
import shutil
import subprocess
import sys
import threading
import types
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
# The Quake 2 measuring tool's cases, heightfields and map reading, run as a module of its own
# (its name holds dashes, which no import takes).
TREE = types.SimpleNamespace(**runpy.run_path(os.path.join(HERE, "measure-tree-limits.py")))
LOCK = threading.Lock()

TEXTURES = ["--game", "quake1", "--steep-texture", "rock5_2", "--side-texture", "ground1_6"]
WAD_TEXTURES = ["wgrass1_1=green", "rock5_2=rock", "ground1_6=brown", "sky1", "skip"]
# Version 29's limits as qbsp enforces them or its 16-bit fields force them.
LIMITS = {"clipnodes": 65520, "nodes": 32767, "leafs": 32767, "vertexes": 65535,
          "faces": 65535, "marksurfaces": 65535}
SUBDIVIDE = 240  # qbsp's -subdivide default; a face wider splits every 240 - 16 texels


def table_cases():
    cases = []
    for terrain in ["noise7", "noise4", "fractal1", "sample", "ridge", "flat"]:
        for cells in [16, 24, 32, 40]:
            cases.append("%s-%d-64-512-full" % (terrain, cells))
    for terrain in ["noise7", "fractal1", "sample"]:
        for cells in [24, 40]:
            cases.append("%s-%d-48-1024-full" % (terrain, cells))
    for terrain in ["fractal1", "rough2", "sample", "ridge"]:
        for cells, units in [(64, 64), (128, 48)]:
            for mode in ["e4", "e8", "e16", "e32", "fit"]:
                cases.append("%s-%d-%d-1024-%s" % (terrain, cells, units, mode))
    for terrain in ["noise7", "flat"]:
        for mode in ["e32", "fit"]:
            cases.append("%s-128-48-1024-%s" % (terrain, mode))
    cases += ["sample-128-48-512-e8", "sample-64-64-512-e8", "fractal1-64-64-512-e8"]
    return cases


def full_cases():
    # Full grids around the size where clipnodes bind.
    return ["%s-%d-64-512-full" % (t, c) for t in ["noise7", "sample", "fractal1", "ridge"]
            for c in [44, 48]] + ["sample-64-64-1024-full", "fractal1-56-48-1024-full"]


def tree_cases():
    # The levels q1-tree-fit.py fits the tree estimate's weights on.
    return [
        "canyon1-48-64-512-full", "canyon1-96-40-1024-e8", "canyon2-64-64-768-e4",
        "dem1024-100-40-1024-e24", "dem1024-128-48-1024-e16", "dem1024-128-48-1024-e2",
        "dem1024-128-48-1024-e32", "dem1024-128-48-1024-e64", "dem1024-128-48-1024-e8",
        "dem1024-128-48-1024-full", "dem1024-16-64-1024-full", "dem1024-160-32-1024-e40",
        "dem1024-200-24-1024-e100", "dem1024-24-64-1024-full", "dem1024-256-32-1024-e32",
        "dem1024-256-32-1024-e64", "dem1024-256-32-1024-e8", "dem1024-32-128-1024-full",
        "dem1024-32-64-1024-full", "dem1024-4-64-1024-full", "dem1024-40-96-1024-full",
        "dem1024-48-48-1024-e6", "dem1024-64-32-1024-e4", "dem1024-64-64-1024-e1",
        "dem1024-64-64-1024-e16", "dem1024-64-64-1024-e2", "dem1024-64-64-1024-e32",
        "dem1024-64-64-1024-e4", "dem1024-64-64-1024-e64", "dem1024-64-64-1024-e8",
        "dem1024-64-64-1024-fit", "dem1024-64-64-1024-full", "dem1024-8-64-1024-full",
        "dem1024-96-40-1024-e12", "dem2048-48-64-2048-full", "dem2048-64-56-2048-e20",
        "dem2048-80-48-2048-e12", "dem3000-100-40-3000-e48", "dem3000-128-40-3000-fit",
        "dem3000-128-48-3000-e16", "dem3000-16-64-3000-full", "dem3000-256-32-3000-e64",
        "dem3000-32-64-3000-full", "dem3000-48-64-3000-full", "dem3000-64-64-3000-e120",
        "dem3000-64-64-3000-e2", "dem3000-64-64-3000-e32", "dem3000-64-64-3000-e8",
        "dem3000-64-64-3000-fit", "dem3000-64-64-3000-full", "dem3000-8-64-3000-full",
        "flat-16-64-512-full", "flat-32-64-512-full", "flat-4-64-512-full",
        "fractal1-128-48-512-e2", "fractal1-128-48-512-e32", "fractal1-128-48-512-e8",
        "fractal1-128-48-512-fit", "fractal1-128-48-512-full", "fractal1-16-64-512-full",
        "fractal1-256-32-512-e16", "fractal1-32-64-512-full", "fractal1-64-64-512-e1",
        "fractal1-64-64-512-e16", "fractal1-64-64-512-e2", "fractal1-64-64-512-e32",
        "fractal1-64-64-512-e4", "fractal1-64-64-512-e64", "fractal1-64-64-512-e8",
        "fractal1-64-64-512-full", "fractal2-100-48-1024-fit", "fractal2-128-32-768-e12",
        "fractal2-48-64-512-full", "fractal3-80-48-1024-e3", "fractal4-100-40-512-e6",
        "fractal4-128-48-1024-fit", "fractal4-64-64-768-e2", "hills-100-40-768-e3",
        "hills-128-48-512-e4", "hills-16-64-512-full", "hills-24-64-512-full",
        "hills-32-64-512-full", "hills-48-64-768-full", "hills-64-64-512-e1",
        "hills-64-64-512-e16", "hills-64-64-512-e2", "hills-64-64-512-e32",
        "hills-64-64-512-e4", "hills-64-64-512-e64", "hills-64-64-512-e8",
        "hills-64-64-512-full", "hills-8-64-512-full", "noise11-40-64-512-full",
        "noise11-64-48-640-e24", "noise15-40-48-768-full", "noise15-64-48-256-e48",
        "noise4-24-64-512-full", "noise4-48-56-384-e6", "noise7-16-64-512-full",
        "noise7-2-64-512-full", "noise7-32-128-512-full", "noise7-32-64-512-full",
        "noise7-4-64-256-full", "noise7-64-64-1024-e120", "noise7-64-64-1024-e2",
        "noise7-64-64-1024-e32", "noise7-64-64-1024-e8", "noise7-64-64-512-e1",
        "noise7-64-64-512-e16", "noise7-64-64-512-e2", "noise7-64-64-512-e32",
        "noise7-64-64-512-e4", "noise7-64-64-512-e64", "noise7-64-64-512-e8",
        "noise7-64-64-512-full", "noise7-8-64-512-full", "pyramid-16-64-512-full",
        "pyramid-32-64-512-full", "pyramid-48-48-768-e1", "pyramid-64-64-512-e2",
        "pyramid-8-64-512-full", "ridge-128-48-512-e2", "ridge-128-48-512-e32",
        "ridge-128-48-512-e8", "ridge-16-64-512-full", "ridge-256-32-512-e8",
        "ridge-32-64-512-full", "ridge-64-64-512-e1", "ridge-64-64-512-e16",
        "ridge-64-64-512-e2", "ridge-64-64-512-e32", "ridge-64-64-512-e4",
        "ridge-64-64-512-e64", "ridge-64-64-512-e8", "rough1-100-48-512-e24",
        "rough1-64-56-768-e6", "rough2-128-48-512-e2", "rough2-128-48-512-e32",
        "rough2-128-48-512-e8", "rough2-16-64-512-full", "rough2-256-32-512-e32",
        "rough2-32-64-512-full", "rough2-64-64-512-e1", "rough2-64-64-512-e16",
        "rough2-64-64-512-e2", "rough2-64-64-512-e32", "rough2-64-64-512-e4",
        "rough2-64-64-512-e64", "rough2-64-64-512-e8", "rough3-40-96-1024-full",
        "rough4-48-64-512-full", "rough4-80-48-768-e10", "sample-2-64-64-full",
        "sample-4-64-128-full", "sample-8-64-512-e8", "terrace1-16-64-512-full",
        "terrace1-32-64-512-full", "terrace1-64-64-512-e1", "terrace1-64-64-512-e16",
        "terrace1-64-64-512-e2", "terrace1-64-64-512-e32", "terrace1-64-64-512-e4",
        "terrace1-64-64-512-e64", "terrace1-64-64-512-e8", "terrace1-64-64-512-full",
        "terrace2-64-48-768-e2", "terrace3-48-64-512-full",
    ]


CASE_SETS = {"table": table_cases, "full": full_cases, "tree": tree_cases}
# The elevation sample at a height range of its own: demZ-CELLS-UNITS-ZHIGH-MODE.
DEM = os.path.join(ROOT, "tests", "data", "dem-jacksboro-256.tga")
DEM_RE = re.compile(r"^dem\d+-(\d+)-(\d+)-(\d+)-(full|e[\d.]+|fit)$")


def parse_case(name):
    m = DEM_RE.match(name)
    if not m:
        return TREE.parse_case(name)
    cells, units, zhigh, mode = m.groups()
    return {"terrain": "dem", "cells": int(cells), "units": int(units), "zhigh": int(zhigh),
            "mode": mode}


def make_heightfield(case, folder, build):
    if case["terrain"] == "dem":
        return DEM, []
    return TREE.make_heightfield(case, folder, build)


def top_pieces(text):
    """The pieces qbsp's subdivision makes of the terrain's tops: a top wider than 240
    texels along a texture axis is cut every 224 (the axes of its dominant normal axis,
    unscaled textures)."""
    pieces = 0
    for line in text.splitlines():
        if not line.startswith("(") or " sky" in line:
            continue
        points = [tuple(map(float, p)) for p in TREE.POINT_RE.findall(line)]
        a, b, c = points
        u = [a[i] - b[i] for i in range(3)]
        v = [c[i] - b[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        if n[2] <= 0 or abs(n[2]) < max(abs(n[0]), abs(n[1])) or abs(n[0]) + abs(n[1]) == 0:
            continue  # not a sloped or flat top; tops whose x or y dominates are walls
        count = 1
        for axis in (0, 1):
            extent = math.ceil(max(p[axis] for p in points)) - math.floor(min(p[axis] for p in points))
            if extent > SUBDIVIDE:
                count *= 1 + math.ceil((extent - SUBDIVIDE) / (SUBDIVIDE - 16))
        pieces += count
    return pieces


def prism_tops(text):
    """The tops of the terrain's prisms (a prism is a brush of five faces, its fourth the
    top), as three points each."""
    tops, faces = [], []
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("("):
            faces.append([tuple(map(float, p)) for p in TREE.POINT_RE.findall(line)])
        elif line == "}":
            if len(faces) == 5:
                tops.append(faces[3])
            faces = []
    return tops


def unit_normal(points):
    a, b, c = points
    u = [a[i] - b[i] for i in range(3)]
    v = [c[i] - b[i] for i in range(3)]
    n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
    length = math.sqrt(sum(x * x for x in n))
    return [x / length for x in n]


def top_bend(text):
    """The mean angle in radians between the normals of tops that share an edge: how much
    the ground turns from one triangle to the next (0 on a plane, near 1 on white noise)."""
    tops = prism_tops(text)
    normals = [unit_normal(t) for t in tops]
    edges = {}
    for index, top in enumerate(tops):
        for k in range(3):
            p, q = top[k], top[(k + 1) % 3]
            edges.setdefault(tuple(sorted([p[:2], q[:2]])), []).append(index)
    angles = [math.acos(max(-1.0, min(1.0, sum(a * b for a, b in zip(normals[i], normals[j])))))
              for pair in edges.values() if len(pair) == 2 for i, j in [pair]]
    return round(sum(angles) / len(angles), 4) if angles else 0.0


def map_counts(path):
    brushes = sides = 0
    depth = 0
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line == "{":
                depth += 1
                brushes += depth == 2
            elif line == "}":
                depth -= 1
            elif line.startswith("("):
                sides += 1
    return brushes, sides


def bspinfo(ericw, bsp):
    out = subprocess.run([os.path.join(ericw, "bspinfo", "bspinfo"), bsp], capture_output=True,
                         text=True).stdout
    counts = {}
    for line in out.splitlines():
        m = re.match(r"\s*(\d+)\s+(\w+)", line)
        if m and m.group(2) in ("planes", "vertexes", "nodes", "texinfos", "faces", "clipnodes",
                                "leafs", "marksurfaces", "edges", "surfedges", "models"):
            counts[m.group(2)] = int(m.group(1))
    return counts


def qbsp(ericw, folder, map_path, bsp2):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    shutil.copy(map_path, os.path.join(folder, "check.map"))
    args = [os.path.join(ericw, "qbsp", "qbsp"), "-leaktest"] + (["-bsp2"] if bsp2 else []) + \
        ["check.map"]
    try:
        run = subprocess.run(args, cwd=folder, capture_output=True, text=True, timeout=900)
    except subprocess.TimeoutExpired:
        return "refused: qbsp did not finish within 900 s"
    log = (run.stdout + run.stderr).replace("\r", "\n")
    bad = [l.strip(" *") for l in log.splitlines()
           if re.search(r"ERROR|no filling performed|leak|exceeds|exceeded", l, re.I)]
    lines = log.splitlines()
    if bad:
        i = lines.index(next(l for l in lines if l.strip(" *") == bad[0]))
        cause = next((l.strip() for l in lines[i + 1:] if l.strip()), "")
        return "refused: %s %s" % (bad[0], cause if "ERROR" in bad[0] else "")
    if run.returncode != 0:
        return "refused: qbsp exited %d" % run.returncode
    return "compiled"


def run_case(name, args):
    case = parse_case(name)
    images = os.path.join(args["out"], "images")
    folder = os.path.join(args["out"], "cases")
    os.makedirs(images, exist_ok=True)
    os.makedirs(folder, exist_ok=True)
    with LOCK:
        image, extra = make_heightfield(case, images, args["build"])
    q1_map = os.path.join(folder, name + ".map")
    cli = os.path.join(args["build"], "src", "cli", "morvane-cli")
    made = subprocess.run([cli, image, "-o", q1_map, "--wad", args["wad"]] + extra +
                          TREE.cli_options(case) + TEXTURES, capture_output=True, text=True)
    record = dict(case, name=name)
    if made.returncode != 0:
        record["verdict"] = "not written: " + made.stderr.strip()
        return record
    fit = re.search(r"--max-error ([\d.]+) fits", made.stderr)
    record["max_error"] = float(fit.group(1)) if fit else (
        None if case["mode"] == "full" else float(case["mode"][1:]))
    text = open(q1_map).read()
    record["brushes"], record["brush_sides"] = map_counts(q1_map)
    record["terrain_brushes"] = record["brushes"] - 6
    record["top_pieces"] = top_pieces(text)
    record["top_bend"] = top_bend(text)
    shape = TREE.map_shape(q1_map)
    record.update({k: shape[k] for k in ("wall_area", "plan_area", "surface_area",
                                          "mean_prism_height")})
    work = os.path.join(folder, name + ".d")
    record["bsp2_verdict"] = qbsp(args["ericw"], work, q1_map, True)
    if record["bsp2_verdict"] == "compiled":
        record.update(bspinfo(args["ericw"], os.path.join(work, "check.bsp")))
        near = any(record.get(k, 0) >= 0.8 * v for k, v in LIMITS.items())
        record["verdict"] = qbsp(args["ericw"], work, q1_map, False) if near else "compiled"
        if near and record["verdict"] == "compiled":
            record["standard"] = bspinfo(args["ericw"], os.path.join(work, "check.bsp"))
    else:
        record["verdict"] = record["bsp2_verdict"]
    shutil.rmtree(work, ignore_errors=True)
    return record


def main(argv):
    positional, jobs, listing, refresh = [], 3, False, False
    it = iter(argv)
    for a in it:
        if a == "--jobs":
            jobs = int(next(it))
        elif a == "--list":
            listing = True
        elif a == "--refresh":
            refresh = True
        else:
            positional.append(a)
    if len(positional) < 3:
        sys.stderr.write(__doc__)
        return 2
    build, ericw, out = (os.path.abspath(p) for p in positional[:3])
    cases = []
    for name in positional[3:] or ["table"]:
        cases += CASE_SETS[name]() if name in CASE_SETS else [name]
    if listing:
        print("\n".join(cases))
        return 0
    os.makedirs(out, exist_ok=True)
    wad = os.path.join(out, "textures.wad")
    subprocess.run([os.path.join(build, "tools", "make-wad"), wad] + WAD_TEXTURES, check=True)
    results = os.path.join(out, "results.jsonl")
    if refresh:
        records = [json.loads(l) for l in open(results)]
        for record in records:
            kept = os.path.join(out, "cases", record["name"] + ".map")
            if os.path.exists(kept):
                text = open(kept).read()
                record["top_pieces"], record["top_bend"] = top_pieces(text), top_bend(text)
        with open(results, "w") as f:
            f.writelines(json.dumps(r, sort_keys=True) + "\n" for r in records)
        return 0
    done = set()
    if os.path.exists(results):
        done = {json.loads(l)["name"] for l in open(results)}
    args = {"build": build, "ericw": ericw, "out": out, "wad": wad}
    todo = [c for c in cases if c not in done]
    with ThreadPoolExecutor(max_workers=jobs) as pool, open(results, "a") as f:
        for record in pool.map(lambda c: run_case(c, args), todo):
            f.write(json.dumps(record, sort_keys=True) + "\n")
            f.flush()
            print("%-30s %s %s" % (record["name"], record.get("verdict"),
                                   {k: record.get(k) for k in ("brush_sides", "clipnodes", "faces",
                                                               "marksurfaces", "vertexes")}),
                  flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
