#!/usr/bin/env python3
"""The light stage's patches and lightmap bytes of a sealed level, estimated from its .map
before compiling, the way a writer that holds the brushes could: every face the level
draws, as the brushes give it, cut at the bsp stage's 1024-unit blocks, then halved into
patches and measured in lightmap samples as the light stage does (see bsp_faces.py).

  estimate.py LEVEL.map [--json]

Faces drawn: each terrain brush's top; the hull's ceiling over the room; the hull's walls
above the terrain's edge (below it the terrain covers them); nothing under the terrain
(the bsp stage fills the closed space there). Sides textured common/caulk or flagged
nodraw (and not sky) are not drawn. Prints the raw sums per kind, then the estimate with
allowances for the bsp stage's cuts at its tree's planes, calibrated on 16 compiled levels
so that it stays at or above the light stage's own counts:
  patches = 1.03 (1.05 ceiling + walls + 0.5 wall pieces + tops + 2 terrain brushes
                  + 0.0035 tops' XY perimeter)
with the patches of the light recipe, rad's -subdiv 256 (RadEstimate.h; calibrated on the
sample's --fit levels of 64 x 64 and 128 x 128 cells, noise of 32 x 32 and 64 x 64 cells,
the sample and a pillar)
  bytes   = 3 x 1.03 (samples + 0.18 tops' XY perimeter)"""
import json
import math
import sys

from bsp_faces import patch_count, polygon_area, SURF_SKY
from map_variant import parse, side_points, normal_of, SIDE, SKY

BLOCK = 1024
SURF_NODRAW = 128
CONTENTS_DETAIL = 134217728
# the compiler's texture axes: for the first of these normals nearest the face's, s and t
BASE_AXES = [((0, 0, 1), (1, 0, 0), (0, -1, 0)), ((0, 0, -1), (1, 0, 0), (0, -1, 0)),
             ((1, 0, 0), (0, 1, 0), (0, 0, -1)), ((-1, 0, 0), (0, 1, 0), (0, 0, -1)),
             ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, -1))]


def texture_axes(normal, scale=(1.0, 1.0)):
    best, axes = 0.0, BASE_AXES[0]
    for candidate in BASE_AXES:
        dot = sum(normal[k] * candidate[0][k] for k in range(3))
        if dot > best:
            best, axes = dot, candidate
    return [[c / scale[0] for c in axes[1]] + [0.0], [c / scale[1] for c in axes[2]] + [0.0]]


def samples(points, vecs):
    size = 1
    for v in vecs:
        values = [p[0] * v[0] + p[1] * v[1] + p[2] * v[2] + v[3] for p in points]
        size *= math.ceil(max(values) / 16 - 1e-9) - math.floor(min(values) / 16 + 1e-9) + 1
    return size


def clip_keep_below(points, axis, dist):
    """The part of a convex polygon where x[axis] <= dist."""
    out = []
    n = len(points)
    for i in range(n):
        p, q = points[i], points[(i + 1) % n]
        dp, dq = p[axis] - dist, q[axis] - dist
        if dp <= 0:
            out.append(p)
        if (dp < 0 < dq) or (dq < 0 < dp):
            t = dp / (dp - dq)
            out.append(tuple(p[k] + t * (q[k] - p[k]) for k in range(3)))
    return out


def block_pieces(points):
    """The polygon cut at every multiple of BLOCK along X and Y."""
    pieces = [points]
    for axis in (0, 1):
        cut = []
        for piece in pieces:
            lo = min(p[axis] for p in piece)
            hi = max(p[axis] for p in piece)
            edge = math.floor(lo / BLOCK) * BLOCK
            rest = piece
            while edge + BLOCK < hi and rest:
                edge += BLOCK
                below = clip_keep_below(rest, axis, edge)
                flipped = [tuple(-c if k == axis else c for k, c in enumerate(p)) for p in rest]
                above = [tuple(-c if k == axis else c for k, c in enumerate(p))
                         for p in clip_keep_below(flipped, axis, -edge)]
                if len(below) >= 3:
                    cut.append(below)
                rest = above if len(above) >= 3 else None
            if rest:
                cut.append(rest)
        pieces = cut
    return pieces


def fields(line):
    geometry, texture, rest = SIDE.match(line).groups()
    f = rest.split()
    return texture, float(f[3]), float(f[4]), int(f[6])


def contents(line):
    return int(SIDE.match(line).group(3).split()[5])


def drawn(line):
    texture, _, _, flags = fields(line)
    return texture != "common/caulk" and not (flags & SURF_NODRAW and not flags & SURF_SKY)


def estimate(path):
    entities = parse(open(path, encoding="latin-1").read())
    brushes = entities[0]["brushes"]

    def box(brush):
        pts = [p for line in brush for p in side_points(line)]
        return [min(p[k] for p in pts) for k in range(3)], [max(p[k] for p in pts) for k in range(3)]

    # the hull: six boxes; they are the brushes without terrain contents
    hull = [b for b in brushes if not any(contents(line) & CONTENTS_DETAIL for line in b)]
    terrain = [b for b in brushes if b not in hull]
    floor = min(hull, key=lambda b: box(b)[1][2])
    ceiling = max(hull, key=lambda b: box(b)[0][2])
    walls = [b for b in hull if b is not floor and b is not ceiling]
    across_x = [b for b in walls if box(b)[1][0] - box(b)[0][0] < box(b)[1][1] - box(b)[0][1]]
    across_y = [b for b in walls if b not in across_x]
    lo = [min(box(b)[1][0] for b in across_x), min(box(b)[1][1] for b in across_y), box(floor)[1][2]]
    hi = [max(box(b)[0][0] for b in across_x), max(box(b)[0][1] for b in across_y), box(ceiling)[0][2]]

    kinds = {}

    def add(kind, polygon, line):
        texture, sx, sy, flags = fields(line)
        normal = normal_of([list(p) for p in polygon[:3]])
        row = kinds.setdefault(kind, {"faces": 0, "area": 0.0, "patches": 0, "samples": 0})
        for piece in block_pieces([tuple(p) for p in polygon]):
            row["faces"] += 1
            row["area"] += polygon_area(piece)
            row["patches"] += patch_count(piece, RECIPE_SUBDIV)
            if not flags & SURF_SKY:
                row["samples"] += samples(piece, texture_axes(normal, (sx, sy)))

    # terrain: each brush's top, its three points in the map (written counter-clockwise
    # seen from above, like every side's points seen from outside)
    edges = []
    for brush in terrain:
        top = max(brush, key=lambda line: normal_of(side_points(line))[2])
        points = [tuple(p) for p in side_points(top)]
        if drawn(top):
            add("terrain top", points, top)
            row = kinds["terrain top"]
            row["brushes"] = row.get("brushes", 0) + 1
            row["perimeter"] = row.get("perimeter", 0.0) + sum(
                math.dist(points[i][:2], points[(i + 1) % 3][:2]) for i in range(3))
        for i in range(3):
            edges.append((points[i], points[(i + 1) % 3]))

    # the ceiling over the room, its face looking down
    ceiling_line = next(l for l in ceiling if normal_of(side_points(l))[2] < -0.99)
    if drawn(ceiling_line):
        z = hi[2]
        add("ceiling", [(lo[0], lo[1], z), (lo[0], hi[1], z), (hi[0], hi[1], z), (hi[0], lo[1], z)],
            ceiling_line)

    # each wall above the terrain's edge: one trapezoid per terrain edge along the wall
    for brush in walls:
        b_lo, b_hi = box(brush)
        if brush in across_x:
            axis, at = 0, (lo[0] if b_hi[0] <= lo[0] + 0.5 else hi[0])
        else:
            axis, at = 1, (lo[1] if b_hi[1] <= lo[1] + 0.5 else hi[1])
        inward = [0, 0, 0]
        inward[axis] = 1 if at == lo[axis] else -1
        line = next(l for l in brush if all(abs(normal_of(side_points(l))[k] - inward[k]) < 1e-6 for k in range(3)))
        if not drawn(line):
            continue
        for p, q in edges:
            if abs(p[axis] - at) < 0.01 and abs(q[axis] - at) < 0.01:
                add("walls", [p, q, (q[0], q[1], hi[2]), (p[0], p[1], hi[2])], line)
    return kinds


PATCH_LIMIT, LIGHT_LIMIT = 65535, 2097152
RECIPE_SUBDIV = 256.0  # rad's -subdiv in the light recipe


def with_allowances(kinds):
    """(patches, light bytes) as the calibrated rule estimates them."""
    empty = {"faces": 0, "patches": 0, "samples": 0, "brushes": 0, "perimeter": 0.0}
    tops, ceiling, walls = (kinds.get(k, empty) for k in ("terrain top", "ceiling", "walls"))
    patches = 1.03 * (1.05 * ceiling["patches"] + walls["patches"] + 0.5 * walls["faces"]
                      + tops["patches"] + 2 * tops.get("brushes", 0) + 0.0035 * tops.get("perimeter", 0.0))
    samples = sum(row["samples"] for row in kinds.values()) + 0.18 * tops.get("perimeter", 0.0)
    return patches, 3 * 1.03 * samples


def main(argv):
    as_json = "--json" in argv
    argv = [a for a in argv if a != "--json"]
    if len(argv) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    kinds = estimate(argv[0])
    if as_json:
        patches, light = with_allowances(kinds)
        print(json.dumps({"kinds": kinds, "patches": patches, "light bytes": light}, sort_keys=True))
        return 0
    total = {"faces": 0, "area": 0.0, "patches": 0, "samples": 0}
    print(f"{'kind':16} {'pieces':>7} {'area':>12} {'patches':>8} {'samples':>8} {'bytes':>9}")
    for kind, row in sorted(kinds.items()):
        for key in total:
            total[key] += row[key]
        print(f"{kind:16} {row['faces']:7} {row['area']:12.0f} {row['patches']:8} {row['samples']:8} "
              f"{3 * row['samples']:9}")
    print(f"{'total':16} {total['faces']:7} {total['area']:12.0f} {total['patches']:8} {total['samples']:8} "
          f"{3 * total['samples']:9}")
    patches, light = with_allowances(kinds)
    print(f"estimate: {patches:,.0f} patches of {PATCH_LIMIT:,}, {light:,.0f} bytes of light data "
          f"of {LIGHT_LIMIT:,}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
