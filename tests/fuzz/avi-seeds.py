#!/usr/bin/env python3
# Writes the AVI seeds of the animation reader into seeds/avi: small
# uncompressed animations at 24 and 8 bits, and broken ones named "bad-...".
import struct
import sys
from pathlib import Path


def chunk(fourcc, body):
    pad = b"\0" if len(body) % 2 else b""
    return fourcc + struct.pack("<I", len(body)) + body + pad


def riff_list(kind, body):
    return chunk(b"LIST", kind + body)


def avi(width, height, bits, frames, palette=b"", ms=100):
    stride = (width * bits // 8 + 3) // 4 * 4
    size = stride * height
    avih = struct.pack("<14I", ms * 1000, 0, 0, 0x10, len(frames), 0, 1, size, width, height,
                       0, 0, 0, 0)
    strh = b"vidsDIB " + struct.pack("<IHHIIIIIIII4h", 0, 0, 0, 0, ms, 1000, 0, len(frames),
                                     size, 0xFFFFFFFF, size, 0, 0, width, height)
    colours = len(palette) // 4
    strf = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, size, 0, 0, colours,
                       0) + palette
    header = riff_list(b"hdrl", chunk(b"avih", avih) +
                       riff_list(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movie = riff_list(b"movi", b"".join(chunk(b"00db", frame) for frame in frames))
    body = b"AVI " + header + movie
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "seeds/avi")
    out.mkdir(parents=True, exist_ok=True)
    # 3 x 2 at 24 bits: rows of 9 bytes padded to 12.
    red = (b"\0\0\xff" * 3 + b"\0" * 3) * 2
    blue = (b"\xff\0\0" * 3 + b"\0" * 3) * 2
    (out / "rgb24.avi").write_bytes(avi(3, 2, 24, [red, blue, b""]))
    # 5 x 2 at 8 bits with a palette of four colours.
    palette = b"\0\0\0\0" + b"\0\0\xff\0" + b"\0\xff\0\0" + b"\xff\0\0\0"
    frames = [bytes([0, 1, 2, 3, 1, 0, 0, 0]) * 2, bytes([3, 3, 3, 3, 3, 0, 0, 0]) * 2]
    (out / "palette8.avi").write_bytes(avi(5, 2, 8, frames, palette, ms=40))
    whole = (out / "rgb24.avi").read_bytes()
    (out / "bad-truncated.avi").write_bytes(whole[:-7])
    (out / "bad-short-frame.avi").write_bytes(avi(3, 2, 24, [red[:20]]))
    (out / "bad-palette-index-only.avi").write_bytes(avi(5, 2, 8, frames[:1], b"", ms=40))


if __name__ == "__main__":
    main()
