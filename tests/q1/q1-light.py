#!/usr/bin/env python3
"""How well a compiled Quake 1 level is lit where a player walks: reads a .bsp (version 29
or BSP2) and prints, for the faces that look up (normal z above 0.5, the terrain's tops),
the share of their lightmap samples that are dark (below N, default 16), the share at 250 or
more and their mean, in bsp-light.py's words.

  q1-light.py LEVEL.bsp [--dark N] [--faces]

Each face's lightmap is sized from its extents as the engines size it, (ceil(max / 16) -
floor(min / 16) + 1) samples along each texture axis: the light stage pads every lightmap
to four bytes, and counting from one lightmap's start to the next would take the padding's
zeros for dark samples (about a tenth of the samples of small triangles).

With --faces a second line, "faces off their plane: M of N (worst W units)", counts the faces
with a vertex more than half a unit off their own plane, as bsp-light.py counts Quake 2's: the
light stage lights a face on its plane.

Exit status 0 when upward faces have lightmap data, 1 when they have none (light not run),
2 when the file is not a Quake 1 .bsp."""
import math
import struct
import sys

FORMATS = {  # face record, edge record
    struct.pack("<i", 29): (("<HHiHHBBBBi", 20), ("<HH", 4)),
    b"BSP2": (("<iiiiiBBBBi", 28), ("<II", 8)),
}


def records(data, lumps, index, fmt, size):
    offset, length = lumps[index]
    return [struct.unpack_from(fmt, data, offset + size * i) for i in range(length // size)]


def face_points(face, edges, surfedges, vertices):
    first, count = face[2], face[3]
    points = []
    for edge in surfedges[first:first + count]:
        points.append(vertices[edges[edge][0]] if edge >= 0 else vertices[edges[-edge][1]])
    return points


def lightmap_size(points, info):
    size = 1
    for axis in (info[0:4], info[4:8]):
        coords = [p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2] + axis[3] for p in points]
        size *= math.ceil(max(coords) / 16) - math.floor(min(coords) / 16) + 1
    return size


def off_plane(faces, planes, edges, surfedges, vertices):
    off, worst = 0, 0.0
    for face in faces:
        nx, ny, nz, dist, _ = planes[face[0]]
        points = face_points(face, edges, surfedges, vertices)
        far = max((abs(x * nx + y * ny + z * nz - dist) for x, y, z in points), default=0)
        off += far > 0.5
        worst = max(worst, far)
    return f"faces off their plane: {off} of {len(faces)} (worst {worst:.0f} units)"


def main(argv):
    dark = 16
    faces_line = "--faces" in argv
    argv = [a for a in argv if a != "--faces"]
    if "--dark" in argv:
        i = argv.index("--dark")
        dark = int(argv[i + 1])
        argv = argv[:i] + argv[i + 2:]
    if len(argv) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[0], "rb") as f:
        data = f.read()
    if data[:4] not in FORMATS:
        print("q1-light: %s: not a Quake 1 .bsp (version 29 or BSP2)" % argv[0], file=sys.stderr)
        return 2
    (face_fmt, face_size), (edge_fmt, edge_size) = FORMATS[data[:4]]
    lumps = [struct.unpack_from("<ii", data, 4 + 8 * i) for i in range(15)]
    planes = records(data, lumps, 1, "<4fi", 20)
    vertices = records(data, lumps, 3, "<3f", 12)
    texinfo = records(data, lumps, 6, "<8fii", 40)
    faces = records(data, lumps, 7, face_fmt, face_size)
    edges = records(data, lumps, 12, edge_fmt, edge_size)
    surfedges = [s[0] for s in records(data, lumps, 13, "<i", 4)]
    light_offset, light_length = lumps[8]
    samples = darks = bright = total = 0
    for face in faces:
        plane, side, offset = face[0], face[1], face[9]
        up = planes[plane][2] * (-1 if side else 1)
        if offset < 0 or up <= 0.5:
            continue
        size = lightmap_size(face_points(face, edges, surfedges, vertices), texinfo[face[4]])
        start = light_offset + offset
        for value in data[start:min(start + size, light_offset + light_length)]:
            samples += 1
            total += value
            darks += value < dark
            bright += value >= 250
    if samples == 0:
        print("no lightmap data on upward faces")
    else:
        print(f"upward faces: {samples} lightmap samples, {100 * darks / samples:.1f}% dark "
              f"(below {dark}), {100 * bright / samples:.1f}% saturated (250 or more), "
              f"mean {total / samples:.0f} of 255")
    if faces_line:
        print(off_plane(faces, planes, edges, surfedges, vertices))
    return 0 if samples else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
