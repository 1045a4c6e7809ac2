#!/usr/bin/python3
"""Builds the Debian package from a build tree and checks what it holds: the
program, the desktop entry, the icons and the metainfo at their places, and a
desktop entry whose command is the installed program."""
import configparser
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

build_dir, app_id = Path(sys.argv[1]), sys.argv[2]

with tempfile.TemporaryDirectory() as scratch:
    scratch = Path(scratch)
    subprocess.run(["cpack", "-G", "DEB", "--config", str(build_dir / "CPackConfig.cmake"), "-B", str(scratch)],
                   check=True, stdout=subprocess.DEVNULL)
    packages = list(scratch.glob("*.deb"))
    assert len(packages) == 1, f"expected one package, found {packages}"
    package = packages[0]
    unpacked = scratch / "root"
    subprocess.run(["dpkg-deb", "-x", str(package), str(unpacked)], check=True)
    depends = subprocess.run(["dpkg-deb", "-f", str(package), "Depends"], check=True,
                             capture_output=True, text=True).stdout

    program = unpacked / "usr/bin/dlina-stroki"
    desktop = unpacked / f"usr/share/applications/{app_id}.desktop"
    metainfo = unpacked / f"usr/share/metainfo/{app_id}.metainfo.xml"
    icons = [unpacked / f"usr/share/icons/hicolor/{size}x{size}/apps/{app_id}.png" for size in (32, 64, 128, 256)]
    for path in [program, desktop, metainfo, *icons]:
        assert path.is_file(), f"the package lacks /{path.relative_to(unpacked)}"
    assert program.stat().st_mode & 0o111, "the program is not executable"
    for library in ("libqt6widgets6", "libicu72", "qt6-qpa-plugins"):
        assert library in depends, f"the package does not depend on {library}: {depends}"

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop, encoding="utf-8")
    section = entry["Desktop Entry"]
    command = section["Exec"].split()[0]
    installed = "/usr/bin/dlina-stroki"
    assert command in ("dlina-stroki", installed), f"the desktop entry runs {command}"
    if not command.startswith("/"):
        assert (unpacked / "usr/bin" / command).resolve() == program.resolve(), "Exec does not name the program"
    assert section["Icon"] == app_id, f"the desktop entry shows icon {section['Icon']}"

    component = ElementTree.parse(metainfo).getroot()
    assert component.findtext("id") == app_id
    assert component.findtext("launchable") == f"{app_id}.desktop"
    print(f"{package.name}: program, desktop entry, {len(icons)} icons and metainfo in place")
