#!/usr/bin/env python3
"""A JPEG seed whose EXIF block carries a thumbnail: the JPEG given, with an
EXIF block (orientation 6) whose second directory points at a copy of that
same JPEG as its thumbnail. Written to standard output."""
import struct
import sys

jpeg = open(sys.argv[1], "rb").read()
ifd0 = struct.pack("<H", 1) + struct.pack("<HHII", 0x0112, 3, 1, 6)
ifd1_offset = 8 + len(ifd0) + 4
ifd1 = struct.pack("<H", 2)
thumbnail_offset = ifd1_offset + 2 + 2 * 12 + 4
ifd1 += struct.pack("<HHII", 0x0201, 4, 1, thumbnail_offset)
ifd1 += struct.pack("<HHII", 0x0202, 4, 1, len(jpeg)) + struct.pack("<I", 0)
tiff = b"II*\0" + struct.pack("<I", 8) + ifd0 + struct.pack("<I", ifd1_offset) + ifd1 + jpeg
app1 = b"Exif\0\0" + tiff
sys.stdout.buffer.write(jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + jpeg[2:])
