#!/usr/bin/env python3
"""What the light stage (rad) makes of a compiled Quake 2 level, from its faces alone.

Usage: bsp-rad-counts.py LEVEL.bsp [--subdiv N]

Prints "patches: P" and "light data: B": rad's patches after it halves every face's patch
while its box spans more than N + 1 units on an axis (N is its -subdiv, 256 here by
default: the light recipe), and the bytes of its lightmaps, three per sample, a face's
samples its texture extents in steps of 16, plus one, each way (sky and warped faces have
none). Both are what rad itself prints ("subdiv patches", "bytes light data used") for a
level lit by one light style, in a fraction of its time.
"""
import math
import struct
import sys

SURF_SKY, SURF_WARP = 4, 8
ON_EPSILON = 0.1


def lump(data, index):
    return struct.unpack_from("<ii", data, 8 + 8 * index)


def faces_of(data):
    extended = data[:4] == b"QBSP"
    off, length = lump(data, 2)
    vertices = [struct.unpack_from("<3f", data, off + 12 * i) for i in range(length // 12)]
    off, length = lump(data, 11)
    size, fmt = (8, "<II") if extended else (4, "<HH")
    edges = [struct.unpack_from(fmt, data, off + size * i) for i in range(length // size)]
    off, length = lump(data, 12)
    surfedges = struct.unpack_from("<%di" % (length // 4), data, off)
    off, length = lump(data, 5)
    texinfo = []
    for i in range(length // 76):
        values = struct.unpack_from("<8f2i", data, off + 76 * i)
        texinfo.append((values[0:4], values[4:8], values[8]))
    off, length = lump(data, 6)
    size, fmt = (28, "<IiiiiBBBBi") if extended else (20, "<HhihhBBBBi")
    for i in range(length // size):
        f = struct.unpack_from(fmt, data, off + size * i)
        first, count, tex = f[2], f[3], f[4]
        points = []
        for k in range(count):
            e = surfedges[first + k]
            points.append(vertices[edges[e][0]] if e >= 0 else vertices[edges[-e][1]])
        yield points, texinfo[tex]


def clip(points, axis, dist):
    sides = []
    for p in points:
        d = p[axis] - dist
        sides.append(1 if d > ON_EPSILON else -1 if d < -ON_EPSILON else 0)
    if all(s >= 0 for s in sides):
        return points, None
    if all(s <= 0 for s in sides):
        return None, points
    front, back = [], []
    n = len(points)
    for i in range(n):
        p, q = points[i], points[(i + 1) % n]
        s, t = sides[i], sides[(i + 1) % n]
        if s >= 0:
            front.append(p)
        if s <= 0:
            back.append(p)
        if s == 0 or t == 0 or s == t:
            continue
        f = (p[axis] - dist) / (p[axis] - q[axis])
        mid = [p[k] + f * (q[k] - p[k]) for k in range(3)]
        mid[axis] = dist
        front.append(mid)
        back.append(mid)
    return front, back


def patch_count(points, largest):
    for axis in range(3):
        low = min(p[axis] for p in points)
        high = max(p[axis] for p in points)
        if high - low > largest:
            front, back = clip(points, axis, (low + high) * 0.5)
            if front is None or back is None:
                return 1
            return patch_count(front, largest) + patch_count(back, largest)
    return 1


def samples(points, vecs):
    size = 1
    for v in vecs:
        values = [p[0] * v[0] + p[1] * v[1] + p[2] * v[2] + v[3] for p in points]
        size *= math.ceil(max(values) / 16) - math.floor(min(values) / 16) + 1
    return size


def main():
    args = sys.argv[1:]
    subdiv = 256
    if "--subdiv" in args:
        i = args.index("--subdiv")
        subdiv = int(args[i + 1])
        del args[i:i + 2]
    data = open(args[0], "rb").read()
    patches = light = 0
    for points, (s, t, flags) in faces_of(data):
        patches += patch_count(points, subdiv + 1)
        if not flags & (SURF_SKY | SURF_WARP):
            light += 3 * samples(points, (s, t))
    print("patches: %d" % patches)
    print("light data: %d" % light)


if __name__ == "__main__":
    main()
