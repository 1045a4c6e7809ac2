#!/usr/bin/python3
"""The AppStream metainfo passes appstreamcli's pedantic validation with no
issue but those named below, and names no web address: the program has no
home on the web yet, and an address that goes nowhere is not published.

Usage: check_metainfo.py METAINFO"""
import re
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


def web_addresses(metainfo):
    """Every address in the metainfo's text or attributes."""
    found = []
    for element in ElementTree.parse(metainfo).getroot().iter():
        for value in [element.text or "", *element.attrib.values()]:
            found += re.findall(r"\b(?:https?|ftp)://\S+", value)
    return found


def main():
    metainfo = Path(sys.argv[1])
    accepted = dict(ACCEPTED)
    if validator_version() < (1, 0):
        accepted.update(OLD_VALIDATOR)
    unexpected = [f"{severity}: {tag} {detail}" for severity, tag, detail in issues(metainfo)
                  if tag not in accepted or (accepted[tag] is not None and accepted[tag] != detail.strip())]
    assert not unexpected, f"appstreamcli reports: {unexpected}"

    addresses = web_addresses(metainfo)
    assert not addresses, f"the metainfo names web addresses the program does not have: {addresses}"
    print("the metainfo names no web address")


main()
