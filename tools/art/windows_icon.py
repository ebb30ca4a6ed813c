"""The game's icon for Windows: an .ico file that holds the committed desktop icons
(assets/icons/zub-<size>.png) as they are, each as a PNG image, which Windows reads from
Vista on. Needs only the standard library.

Usage: windows_icon.py OUTPUT.ico ICON.png..."""

import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_size(data, name):
    """Width and height from a PNG's IHDR chunk."""
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        raise SystemExit(f"{name} is not a PNG file")
    return struct.unpack(">II", data[16:24])


def icon_file(images):
    """ICONDIR, one ICONDIRENTRY per image (a size of 256 is written as 0), then the images."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, bodies = b"", b""
    for width, height, data in images:
        if width > 256 or height > 256:
            raise SystemExit(f"an icon of {width}x{height} is larger than Windows takes")
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        bodies += data
        offset += len(data)
    return header + entries + bodies


def main(arguments):
    if len(arguments) < 2:
        raise SystemExit(__doc__.splitlines()[-1])
    output, sources = arguments[0], arguments[1:]
    images = []
    for name in sources:
        with open(name, "rb") as source:
            data = source.read()
        width, height = png_size(data, name)
        images.append((width, height, data))
    images.sort(key=lambda image: image[0])
    with open(output, "wb") as target:
        target.write(icon_file(images))


if __name__ == "__main__":
    main(sys.argv[1:])
