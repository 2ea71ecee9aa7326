#!/usr/bin/env python3
"""Whether a compiled level's terrain shows its triangles in the light: reads a lit .bsp
(Quake 2's IBSP, Quake 1's version 29 or BSP2) and, for each edge two upward faces share
that bend by 3 degrees or more and by less than BEND (30 unless given: slopes a smoothing
light stage blends), the step in light across it: the mean of each face's own samples within 16 units
of the edge, one face's against the other's.

  facet_steps.py LEVEL.bsp [--bend BEND]

Prints "facet steps: median M, 90th percentile P over N edges" (brightest channel, of
255); exits 1 when no edge qualifies. Unsmoothed, each facet is lit by its own normal and
the steps are those of the light's angle between the facets; smoothed, they shrink."""
import math
import statistics
import sys

from sun_shade import dot, face_samples, read_level


FOLD = 3  # degrees: faces that bend less are one facet the compiler cut


def normal_of(level, face):
    plane = level["planes"][face[0]]
    return tuple(-x for x in plane[:3]) if face[1] else plane[:3]


def distance_to_segment(p, a, b):
    ab = [b[k] - a[k] for k in range(3)]
    ap = [p[k] - a[k] for k in range(3)]
    t = max(0.0, min(1.0, dot(ap, ab) / max(dot(ab, ab), 1e-9)))
    return math.dist(p, [a[k] + t * ab[k] for k in range(3)])


def main(argv):
    bend = 30.0
    if "--bend" in argv:
        i = argv.index("--bend")
        bend = float(argv[i + 1])
        argv = argv[:i] + argv[i + 2:]
    if len(argv) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    level = read_level(argv[0])
    samples = {}
    for index, point, value in face_samples(level):
        samples.setdefault(index, []).append((point, value))
    faces_of_edge = {}
    for index in samples:
        face = level["faces"][index]
        for edge in level["surfedges"][face[2]:face[2] + face[3]]:
            faces_of_edge.setdefault(abs(edge), []).append(index)
    steps = []
    for edge, faces in faces_of_edge.items():
        if len(faces) != 2:
            continue
        n1, n2 = (normal_of(level, level["faces"][f]) for f in faces)
        angle = math.degrees(math.acos(max(-1.0, min(1.0, dot(n1, n2)))))
        if not FOLD <= angle < bend:
            continue
        a, b = (level["vertexes"][v] for v in level["edges"][edge])
        sides = []
        for f in faces:
            near = [value for point, value in samples[f] if distance_to_segment(point, a, b) < 16]
            if near:
                sides.append(sum(near) / len(near))
        if len(sides) == 2:
            steps.append(abs(sides[0] - sides[1]))
    if not steps:
        print("facet steps: no shared edge between upward faces")
        return 1
    steps.sort()
    print(f"facet steps: median {statistics.median(steps):.1f}, 90th percentile "
          f"{steps[int(0.9 * (len(steps) - 1))]:.1f} over {len(steps)} edges")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
