#!/usr/bin/env python3
"""How dark the ground in a pillar's shadow is against the ground in the sun: reads a lit
.bsp (Quake 2's IBSP, Quake 1's version 29 or BSP2) of flat ground with one pillar on it
(make-heightfield's pillar pattern) and the sun's direction, and compares the lightmap
samples of the flat ground that the sun cannot see past the pillar with those it sees.

  sun_shade.py LEVEL.bsp AZIMUTH ELEVATION

AZIMUTH and ELEVATION are the sun's, in degrees, as the command line's --sun takes them.
Only samples that lie on their own face, on the lowest flat ground, at least a cell's
width from the pillar's foot and from the level's edge are judged (the light is
smooth there, and no wall or slope stands near): in the shadow, those whose ray toward
the sun passes through the pillar's top, shrunk by 16 units; in the sun, those whose ray
passes at least 64 units clear of the pillar grown by its slopes, within three shadow
lengths of it. Prints
  shade: sunlit M1 (N1 samples), shadow M2 (N2 samples), ratio R
with the medians of the samples' brightest channel, and exits 1 when either set is
empty or the ratio is outside SHADE: the ground in shadow should read as shade, neither
as a hole nor as ground the sun lights."""
import math
import statistics
import struct
import sys

Q2_LUMPS = {"planes": (1, "<4fi"), "vertexes": (2, "<3f"), "texinfo": (5, "<8fii32si"),
            "faces": (6, "<HhihhBBBBi"), "lighting": (7, None), "edges": (11, "<HH"),
            "surfedges": (12, "<i")}
Q1_LUMPS = {29: {"planes": (1, "<4fi"), "vertexes": (3, "<3f"), "texinfo": (6, "<8fii"),
                 "faces": (7, "<HHiHHBBBBi"), "lighting": (8, None), "edges": (12, "<HH"),
                 "surfedges": (13, "<i")},
            "BSP2": {"planes": (1, "<4fi"), "vertexes": (3, "<3f"), "texinfo": (6, "<8fii"),
                     "faces": (7, "<iiiiiBBBBi"), "lighting": (8, None), "edges": (12, "<II"),
                     "surfedges": (13, "<i")}}
SKY = 4  # Quake 2's sky surface flag
SHADE = (0.30, 0.60)  # the shadowed ground's light against the sunlit's


def read_level(path):
    data = open(path, "rb").read()
    if data[:4] == b"IBSP":
        layout, first, bytes_per_sample = Q2_LUMPS, 8, 3
    elif data[:4] == b"BSP2":
        layout, first, bytes_per_sample = Q1_LUMPS["BSP2"], 4, 1
    elif struct.unpack_from("<i", data)[0] == 29:
        layout, first, bytes_per_sample = Q1_LUMPS[29], 4, 1
    else:
        raise SystemExit(f"sun_shade: {path}: not a Quake 1 or Quake 2 .bsp")
    level = {}
    for name, (index, fmt) in layout.items():
        offset, length = struct.unpack_from("<ii", data, first + 8 * index)
        if fmt is None:
            level[name] = data[offset:offset + length]
            continue
        size = struct.calcsize(fmt)
        rows = [struct.unpack_from(fmt, data, offset + size * k) for k in range(length // size)]
        level[name] = [row[0] for row in rows] if len(fmt) == 2 and name == "surfedges" else rows
    level["quake2"] = bytes_per_sample == 3
    level["bytes_per_sample"] = bytes_per_sample
    return level


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def face_points(level, face):
    points = []
    for edge in level["surfedges"][face[2]:face[2] + face[3]]:
        e = level["edges"][abs(edge)]
        points.append(level["vertexes"][e[0] if edge >= 0 else e[1]])
    return points


def upward_faces(level):
    """Each face that looks up and has a lightmap: its index, points, texture axes, light
    offset and plane."""
    for index, face in enumerate(level["faces"]):
        plane = level["planes"][face[0]]
        normal, dist = plane[:3], plane[3]
        if face[1]:
            normal, dist = tuple(-x for x in normal), -dist
        info = level["texinfo"][face[4]]
        if normal[2] <= 0.5 or face[9] < 0 or (level["quake2"] and info[8] & SKY):
            continue
        yield index, face_points(level, face), (info[0:4], info[4:8]), face[9], (normal, dist)


def inside(polygon, s, t):
    sign = 0
    for i, (ax, ay) in enumerate(polygon):
        bx, by = polygon[(i + 1) % len(polygon)]
        cross = (bx - ax) * (t - ay) - (by - ay) * (s - ax)
        if abs(cross) < 1e-6:
            continue
        if sign == 0:
            sign = 1 if cross > 0 else -1
        elif (cross > 0) != (sign > 0):
            return False
    return True


def solve3(rows, values):
    """The point p with rows[k] . p = values[k] (Cramer's rule)."""
    def det(m):
        return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))
    whole = det(rows)
    point = []
    for k in range(3):
        m = [list(r) for r in rows]
        for i in range(3):
            m[i][k] = values[i]
        point.append(det(m) / whole)
    return point


def face_samples(level, flattest=0.5):
    """(face index, point, brightest channel) of each sample of the upward faces whose
    normal's z is at least `flattest`, for the samples that lie on their own face."""
    for index, points, axes, offset, (normal, dist) in upward_faces(level):
        if normal[2] < flattest:
            continue
        st = [(dot(p, axes[0]) + axes[0][3], dot(p, axes[1]) + axes[1][3]) for p in points]
        lo = [math.floor(min(c[a] for c in st) / 16) for a in (0, 1)]
        hi = [math.ceil(max(c[a] for c in st) / 16) for a in (0, 1)]
        width = hi[0] - lo[0] + 1
        rows = [axes[0][:3], axes[1][:3], normal]
        for t in range(hi[1] - lo[1] + 1):
            for s in range(width):
                us, ut = (lo[0] + s) * 16, (lo[1] + t) * 16
                if not inside(st, us, ut):
                    continue
                point = solve3(rows, [us - axes[0][3], ut - axes[1][3], dist])
                k = offset + level["bytes_per_sample"] * (t * width + s)
                sample = level["lighting"][k:k + level["bytes_per_sample"]]
                if len(sample) == level["bytes_per_sample"]:
                    yield index, point, max(sample)


def flat_samples(level):
    """(x, y, z, brightest channel) of each sample on a level face, inside its face."""
    for _, (x, y, z), value in face_samples(level, 0.999):
        yield x, y, z, value


def ray_hits_box(origin, direction, low, high):
    near, far = -math.inf, math.inf
    for k in range(3):
        if abs(direction[k]) < 1e-12:
            if not low[k] <= origin[k] <= high[k]:
                return False
            continue
        a, b = (low[k] - origin[k]) / direction[k], (high[k] - origin[k]) / direction[k]
        near, far = max(near, min(a, b)), min(far, max(a, b))
    return near <= far and far > 0


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    level = read_level(argv[0])
    azimuth, elevation = math.radians(float(argv[1])), math.radians(float(argv[2]))
    sun = (math.cos(elevation) * math.cos(azimuth), math.cos(elevation) * math.sin(azimuth),
           math.sin(elevation))
    samples = list(flat_samples(level))
    if not samples:
        print("no lightmap data on level faces")
        return 1
    ground = min(s[2] for s in samples)
    top = max(s[2] for s in samples)
    tops = [s for s in samples if s[2] > ground + (top - ground) / 2]
    floor = [s for s in samples if s[2] < ground + 1]
    if not tops or not floor:
        print("no pillar on flat ground")
        return 1
    xs, ys = [s[0] for s in tops], [s[1] for s in tops]
    edge = (min(s[0] for s in floor), max(s[0] for s in floor), min(s[1] for s in floor),
            max(s[1] for s in floor))
    cell = (max(xs) - min(xs)) / 2  # the pillar's top spans about two cells or more
    height = top - ground
    shrunk = ((min(xs) + 16, min(ys) + 16, ground), (max(xs) - 16, max(ys) - 16, top - 16))
    grown = ((min(xs) - cell - 64, min(ys) - cell - 64, ground),
             (max(xs) + cell + 64, max(ys) + cell + 64, top + 64))
    reach = 3 * height / math.tan(elevation) + cell
    lit, shade = [], []
    for x, y, z, value in floor:
        clear_of_foot = (x < min(xs) - cell or x > max(xs) + cell or
                         y < min(ys) - cell or y > max(ys) + cell)
        away_from_edge = (edge[0] + cell < x < edge[1] - cell and edge[2] + cell < y < edge[3] - cell)
        if not (clear_of_foot and away_from_edge):
            continue
        point = (x, y, z + 1)
        if ray_hits_box(point, sun, *shrunk):
            shade.append(value)
        elif not ray_hits_box(point, sun, *grown) and math.hypot(
                x - (min(xs) + max(xs)) / 2, y - (min(ys) + max(ys)) / 2) < reach:
            lit.append(value)
    if not lit or not shade:
        print(f"shade: no samples to compare ({len(lit)} in the sun, {len(shade)} in shadow)")
        return 1
    sunlit, shadow = statistics.median(lit), statistics.median(shade)
    ratio = shadow / max(sunlit, 1)
    print(f"shade: sunlit {sunlit:.0f} ({len(lit)} samples), shadow {shadow:.0f} "
          f"({len(shade)} samples), ratio {ratio:.2f}")
    return 0 if SHADE[0] <= ratio <= SHADE[1] else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
