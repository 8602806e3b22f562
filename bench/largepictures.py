#!/usr/bin/env python3
"""Writes the very large pictures of bench/compare.sh without holding them.

  largepictures.py ppm WIDTH HEIGHT            a PPM on standard output (for cjpeg)
  largepictures.py interlaced-png WIDTH HEIGHT FILE

The picture is smooth colour fields, as a photo's sky and walls are, so that
its files have the sizes of photos of that many pixels: rows are taken from
a few hundred precomputed gradients, changing every few rows.
"""
import struct
import sys
import zlib

ROW_KINDS = 256
ROWS_PER_KIND = 37

# Adam7: first row, first column, row step, column step of each pass.
PASSES = [(0, 0, 8, 8), (0, 4, 8, 8), (4, 0, 8, 4), (0, 2, 4, 4),
          (2, 0, 4, 2), (0, 1, 2, 2), (1, 0, 2, 1)]


def gradient_rows(width):
    rows = []
    for kind in range(ROW_KINDS):
        row = bytearray(width * 3)
        for x in range(width):
            row[3 * x] = (x * 255 // max(1, width - 1) + kind) & 255
            row[3 * x + 1] = (kind * 3 + x // 97) & 255
            row[3 * x + 2] = (255 - kind + (x // 331) * 7) & 255
        rows.append(bytes(row))
    return rows


def row_at(rows, y):
    return rows[(y // ROWS_PER_KIND) % ROW_KINDS]


def write_ppm(width, height):
    out = sys.stdout.buffer
    out.write(b"P6\n%d %d\n255\n" % (width, height))
    rows = gradient_rows(width)
    for y in range(height):
        out.write(row_at(rows, y))


def pass_pixels(row, first, step):
    """Every step-th 3-byte pixel of the row from the first."""
    return b"".join(row[3 * x:3 * x + 3] for x in range(first, len(row) // 3, step))


def chunk(kind, data):
    crc = zlib.crc32(kind + data) & 0xFFFFFFFF
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


def write_interlaced_png(width, height, path):
    rows = gradient_rows(width)
    compressor = zlib.compressobj(6)
    data = []
    for first_row, first_column, row_step, column_step in PASSES:
        if first_column >= width:
            continue
        reduced = [b"\0" + pass_pixels(row, first_column, column_step) for row in rows]
        for y in range(first_row, height, row_step):
            data.append(compressor.compress(reduced[(y // ROWS_PER_KIND) % ROW_KINDS]))
    data.append(compressor.flush())
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 1)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", b"".join(data)))
        out.write(chunk(b"IEND", b""))


def main():
    kind, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    if kind == "ppm":
        write_ppm(width, height)
    elif kind == "interlaced-png":
        write_interlaced_png(width, height, sys.argv[4])
    else:
        sys.exit("largepictures.py: unknown kind " + kind)


if __name__ == "__main__":
    main()
