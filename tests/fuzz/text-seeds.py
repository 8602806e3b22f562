#!/usr/bin/env python3
# Writes the seeds of the EXIF orientation reader into seeds/orientation
# (APP1 payloads in both byte orders, and broken ones named "bad-...") and
# those of the settings file into seeds/settingsfile (a file, a NUL, and the
# value to write).
import struct
import sys
from pathlib import Path


def exif(order, entries, ifd=8):
    fmt = "<" if order == b"II" else ">"
    tiff = order + struct.pack(fmt + "HI", 42, ifd)
    tiff += b"\0" * (ifd - len(tiff))
    tiff += struct.pack(fmt + "H", len(entries))
    for tag, kind, value in entries:
        tiff += struct.pack(fmt + "HHIHH", tag, kind, 1, value, 0)
    return b"Exif\0\0" + tiff + struct.pack(fmt + "I", 0)


def orientation_seeds(folder):
    make = (0x010F, 2, 0)
    seeds = {
        "le-6.bin": exif(b"II", [make, (0x0112, 3, 6)]),
        "be-8.bin": exif(b"MM", [(0x0112, 3, 8)]),
        "le-5-far-ifd.bin": exif(b"II", [(0x0112, 3, 5)], ifd=40),
        "bad-upright.bin": exif(b"II", [(0x0112, 3, 1)]),
        "bad-value-9.bin": exif(b"MM", [(0x0112, 3, 9)]),
        "bad-ifd-past-end.bin": exif(b"II", [(0x0112, 3, 6)])[:14] + b"\xff\xff\xff\x7f",
        "bad-entries-cut.bin": exif(b"II", [make, (0x0112, 3, 6)])[:30],
        "bad-no-exif.bin": b"http://ns.adobe.com/xap/1.0/\0<x/>",
    }
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


SETTINGS = """[ProgramData]
CurDrive=C:\\
TmpDirName=/home/ユーザー/Quillane/tmp
MenuNo=2

[DocumentsData]
ThumbFileName=" thumbs.db "
ThumbType=1

[HistoryData]
InportDirName="/media/card/a\\nb"
FontName=ＭＳ Ｐゴシック
SaveType=3
"""


def settings_seeds(folder):
    seeds = {
        "whole.ini": SETTINGS.encode() + "\0/home/写真/".encode(),
        "crlf.ini": SETTINGS.replace("\n", "\r\n").encode() + b"\0 two\nlines ",
        "no-section.ini": b"CurDrive=D:\\\n; comment=1\n\0\"quoted\"",
        "section-twice.ini": b"[HistoryData]\nSaveType=1\n[HistoryData]\nFontName=x\0",
        "not-utf8.ini": b"[ProgramData]\nTmpDirName=\x82\xa0\xff\xfe\n\0\\",
        "empty.ini": b"",
    }
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


root = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
for name, make in (("orientation", orientation_seeds), ("settingsfile", settings_seeds)):
    (root / name).mkdir(parents=True, exist_ok=True)
    make(root / name)
