#!/usr/bin/env python3
"""Makes the program's Windows icon (.ico) from the pictures drawn for it.

    make_ico.py OUTPUT.ico SIZES PICTURE.xpm...      SIZES: 16,24,32,48,64

Each size is made from the largest picture whose size it is a whole multiple
of, each pixel a square of pixels, as the Linux program's icon sizes are; each
is stored as a 32-bit bitmap with its mask, which every Windows reads.
"""
import re
import struct
import sys


def read_xpm(path):
    """The picture's rows of (red, green, blue, alpha) pixels."""
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, colours, per_pixel = (int(n) for n in strings[0].split()[:4])
    palette = {}
    for line in strings[1:1 + colours]:
        key, value = line[:per_pixel], line[per_pixel:].split()[-1]
        palette[key] = (0, 0, 0, 0) if value.lower() == "none" else (
            int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
    rows = strings[1 + colours:1 + colours + height]
    return [[palette[row[x * per_pixel:(x + 1) * per_pixel]] for x in range(width)] for row in rows]


def scaled(picture, size):
    factor = size // len(picture)
    return [[picture[y // factor][x // factor] for x in range(size)] for y in range(size)]


def bitmap(pixels):
    """A bitmap as an icon holds it: the header, the rows bottom up, then the mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_row = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def main(output, sizes, *paths):
    pictures = sorted((read_xpm(path) for path in paths), key=len, reverse=True)
    images = []
    for size in (int(s) for s in sizes.split(",")):
        picture = next((p for p in pictures if size % len(p) == 0), None)
        if picture is None:
            sys.exit(f"make_ico: no picture for {size} pixels")
        images.append((size, bitmap(scaled(picture, size))))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    for size, data in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(output, "wb") as file:
        file.write(directory + b"".join(data for _, data in images))


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
