#!/usr/bin/env python3
"""Writes real elevation data as an 8-bit greyscale Targa heightfield for the tests.

The data is a digital elevation model of the Jacksboro fault (Tennessee), a product of the
U.S. Geological Survey's National Elevation Dataset, which is in the public domain; Debian
ships it in the package python-matplotlib-data as sample_data/jacksboro_fault_dem.npz.
The north-west 256 x 256 samples are scaled so that the lowest is 0 and the highest 255.

Usage: dem-heightfield.py NPZ OUT.tga
"""
import ast
import struct
import sys
import zipfile

SIZE = 256


def elevation(npz_path):
    with zipfile.ZipFile(npz_path) as archive:
        data = archive.read("elevation.npy")
    if data[:6] != b"\x93NUMPY":
        sys.exit(f"{npz_path}: elevation.npy is not a NumPy array")
    header_length = struct.unpack("<H", data[8:10])[0]
    header = ast.literal_eval(data[10 : 10 + header_length].decode("latin-1"))
    if header["descr"] != "<i2" or header["fortran_order"]:
        sys.exit(f"{npz_path}: elevation.npy holds {header['descr']}, not 16-bit heights")
    rows, columns = header["shape"]
    values = struct.unpack(f"<{rows * columns}h", data[10 + header_length :])
    return [values[r * columns : (r + 1) * columns] for r in range(rows)]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    grid = [row[:SIZE] for row in elevation(sys.argv[1])[:SIZE]]
    low = min(min(row) for row in grid)
    high = max(max(row) for row in grid)
    pixels = bytes(round(255 * (v - low) / (high - low)) for row in grid for v in row)
    # Uncompressed greyscale, rows from the top.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 3, 0, 0, 0, 0, 0, SIZE, SIZE, 8, 0x20)
    with open(sys.argv[2], "wb") as out:
        out.write(header + pixels)


if __name__ == "__main__":
    main()
