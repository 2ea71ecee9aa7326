#!/usr/bin/env python3
"""Which faces of a compiled Quake 2 level lie on a plane their vertices are off, by the kind
of plane: reads a .bsp (IBSP or QBSP) and prints

  faces off their plane: M of N, K of them on level or upright planes

counting as bsp-light.py --faces does (a vertex more than half a unit off the face's plane).
A sealed terrain's level and upright planes are those of the prisms' buried sides, the hull's
floor and walls; the faces off the terrain's sloped tops are the compiler's own imprecision.

  buried-planes.py LEVEL.bsp"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../bench/light"))
from bsp_faces import read_bsp, winding  # noqa: E402

OFF = 0.5        # units, bsp-light.py's bound
UPRIGHT = 1e-3   # a normal's z below this is upright, above 1 - this level


def main(argv):
    if len(argv) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    planes, vertexes, _, faces, edges, surfedges = read_bsp(argv[0])
    off = buried = 0
    for face in faces:
        nx, ny, nz, dist, _ = planes[face[0]]
        points = winding(face, vertexes, edges, surfedges)
        if max(abs(x * nx + y * ny + z * nz - dist) for x, y, z in points) > OFF:
            off += 1
            buried += abs(nz) < UPRIGHT or abs(nz) > 1 - UPRIGHT
    print(f"faces off their plane: {off} of {len(faces)}, {buried} of them on level or upright planes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
