#!/usr/bin/env python3
# Packs a PNG's image data with zlib at its best: icongen keeps its rows
# stored as they are, some 260 KB for the page's 512-pixel icons, which a
# phone fetches and keeps offline. The picture itself is left as it was.
#   python3 squeezepng.py IN.png OUT.png
import struct
import sys
import zlib


def chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"squeezepng: {source} is no PNG")
    found = list(chunks(data))
    rows = zlib.decompress(b"".join(body for kind, body in found if kind == b"IDAT"))
    out = [data[:8]]
    for kind, body in found:
        if kind == b"IDAT":
            if rows is not None:
                out.append(chunk(b"IDAT", zlib.compress(rows, 9)))
                rows = None
        else:
            out.append(chunk(kind, body))
    with open(target, "wb") as f:
        f.write(b"".join(out))


main()
