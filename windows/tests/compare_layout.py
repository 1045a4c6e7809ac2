#!/usr/bin/env python3
"""Compares a picture of a window of the Windows program with the Linux
program's picture of the same window: each button and field of the window's
Designer file is drawn at its place in both, and nothing is drawn just
around it. Prints one line per failing control and "N passed, N failed".

    compare_layout.py FORM.ui WINDOWS.ppm LINUX.png
The Linux picture holds the frame too (docs/screenshots/, by
scripts/screenshots.sh); its client area is found at the bottom, centred.
"""
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib


def read_ppm(path):
    data = open(path, 'rb').read()
    magic, size, depth, pixels = data.split(b'\n', 3)
    width, height = map(int, size.split())
    return width, height, lambda x, y: tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])


def read_png(path):
    """An 8-bit RGB or RGBA PNG without interlacing, as the screenshots are."""
    data = open(path, 'rb').read()
    position, chunks = 8, {}
    while position < len(data):
        length, kind = struct.unpack('>I4s', data[position:position + 8])
        chunks.setdefault(kind, b'')
        chunks[kind] += data[position + 8:position + 8 + length]
        position += 12 + length
    width, height, depth, colour = struct.unpack('>IIBB', chunks[b'IHDR'][:10])
    channels = {2: 3, 6: 4}[colour]
    raw, stride = zlib.decompress(chunks[b'IDAT']), width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            guess = [0, left, up, (left + up) // 2,
                     min((left, up, corner), key=lambda p: abs(left + up - corner - p))][kind]
            line[i] = (line[i] + guess) & 0xFF
        rows.append(line)
        previous = line
    return width, height, lambda x, y: tuple(rows[y][x * channels:x * channels + 3])


def controls(ui_path):
    """(name, left, top, width, height) of the window's buttons and fields."""
    root = ElementTree.parse(ui_path).getroot()
    for widget in root.iter('widget'):
        if widget.get('class') in ('QPushButton', 'TEdit'):
            rect = widget.find("property[@name='geometry']/rect")
            yield (widget.get('name'), *(int(rect.find(k).text) for k in ('x', 'y', 'width', 'height')))


def far(one, other):
    return sum(abs(a - b) for a, b in zip(one, other)) > 30  # a 3D edge's white on button face counts


def edge_drawn(pixel, background, left, top, width, height):
    """The share of the control's outline with something drawn within 1 px."""
    outline = [(x, top) for x in range(left, left + width)] + [(x, top + height - 1) for x in range(left, left + width)]
    outline += [(left, y) for y in range(top, top + height)] + [(left + width - 1, y) for y in range(top, top + height)]
    near = lambda x, y: any(far(pixel(x + dx, y + dy), background) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
    return sum(near(x, y) for x, y in outline) / len(outline)


def clear_around(pixel, background, left, top, width, height, size):
    """The share of a ring 3 px outside the control that shows the background."""
    ring = [(x, y) for x in range(left - 3, left + width + 3) for y in (top - 3, top + height + 2)]
    ring += [(x, y) for y in range(top - 3, top + height + 3) for x in (left - 3, left + width + 2)]
    ring = [(x, y) for x, y in ring if 0 <= x < size[0] and 0 <= y < size[1]]
    return sum(not far(pixel(x, y), background) for x, y in ring) / len(ring)


def main():
    ui_path, windows_path, linux_path = sys.argv[1:4]
    windows_width, windows_height, windows_pixel = read_ppm(windows_path)
    linux_width, linux_height, linux_pixel = read_png(linux_path)
    border = (linux_width - windows_width) // 2
    linux_top = linux_height - border - windows_height
    pictures = {
        'Windows': (windows_pixel, (windows_width, windows_height)),
        'Linux': (lambda x, y: linux_pixel(x + border, y + linux_top), (windows_width, windows_height)),
    }
    passed = failed = 0
    for name, left, top, width, height in controls(ui_path):
        for program, (pixel, size) in pictures.items():
            background = pixel(4, 4)
            drawn = edge_drawn(pixel, background, left, top, width, height)
            clear = clear_around(pixel, background, left, top, width, height, size)
            if drawn >= 0.8 and clear >= 0.8:
                passed += 1
            else:
                failed += 1
                print(f'FAIL {name} in the {program} picture: outline drawn {drawn:.2f}, clear around {clear:.2f}')
    print(f'{passed} passed, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
