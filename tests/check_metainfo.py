#!/usr/bin/python3
"""The AppStream metainfo passes appstreamcli's pedantic validation with no
issue but those named below, and its screenshots are the ones in
docs/screenshots, at their real sizes.

Usage: check_metainfo.py METAINFO SCREENSHOT_DIR"""
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

# What may be left, and why.
ACCEPTED = {
    # The program has no homepage yet, and none is made up.
    "url-homepage-missing": None,
    # A hint only: the id is the one the desktop entry, the icons and the
    # windows already carry.
    "cid-contains-uppercase-letter": None,
}
# AppStream before 1.0 (Debian 12) does not know <developer> yet, which
# replaces <developer_name> from 1.0 on.
OLD_VALIDATOR = {"unknown-tag": "developer"}


def validator_version():
    text = subprocess.run(["appstreamcli", "--version"], capture_output=True, text=True, check=True).stdout
    return tuple(int(part) for part in re.search(r"(\d+)\.(\d+)", text).groups())


def issues(metainfo):
    result = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net", str(metainfo)],
                            capture_output=True, text=True)
    print(result.stdout.strip())
    found = re.findall(r"^([EWIP]): \S+ (\S+)(?: (.*))?$", result.stdout, re.MULTILINE)
    # An issue is always reported as a tag; a run that finds none may still fail.
    assert found or result.returncode == 0, f"appstreamcli failed ({result.returncode}): {result.stderr}"
    return found


def png_size(path):
    header = path.read_bytes()[:24]
    assert header[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG picture"
    return struct.unpack(">II", header[16:24])


def main():
    metainfo, pictures = Path(sys.argv[1]), Path(sys.argv[2])
    accepted = dict(ACCEPTED)
    if validator_version() < (1, 0):
        accepted.update(OLD_VALIDATOR)
    unexpected = [f"{severity}: {tag} {detail}" for severity, tag, detail in issues(metainfo)
                  if tag not in accepted or (accepted[tag] is not None and accepted[tag] != detail.strip())]
    assert not unexpected, f"appstreamcli reports: {unexpected}"

    images = ElementTree.parse(metainfo).getroot().findall("screenshots/screenshot/image")
    assert images, "the metainfo shows no screenshot"
    for image in images:
        picture = pictures / Path(image.text.strip()).name
        assert picture.is_file(), f"{image.text} is not one of {pictures}"
        size = png_size(picture)
        declared = (int(image.get("width")), int(image.get("height")))
        assert size == declared, f"{picture.name} is {size[0]} x {size[1]}, the metainfo says {declared}"
        print(f"{picture.name}: {size[0]} x {size[1]}, as declared")


main()
