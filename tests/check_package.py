#!/usr/bin/python3
"""Builds the Debian package from a build tree and checks it, in one of three ways:

contents      the program, the desktop entry, the icons, the metainfo, the
              manual page and the documents at their places, and a desktop
              entry whose command is the installed program;
lintian       Debian's own checker finds no error, no warning and no hardening tag;
dependencies  the program from the package, started on an X server, loads
              nothing that its dependencies do not bring, and every dependency
              brings something it loads (or a library the linker found it needs).

Usage: check_package.py MODE BUILD_DIR APP_ID"""
import configparser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path

SKIPPED = 77  # what the test runner reads as a skipped test

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def build_package(build_dir, scratch):
    subprocess.run(["cpack", "-G", "DEB", "--config", str(build_dir / "CPackConfig.cmake"), "-B", str(scratch)],
                   check=True, stdout=subprocess.DEVNULL)
    packages = list(scratch.glob("*.deb"))
    assert len(packages) == 1, f"expected one package, found {packages}"
    return packages[0]


def field(package, name):
    return subprocess.run(["dpkg-deb", "-f", str(package), name], check=True, capture_output=True,
                          text=True).stdout.strip()


def check_contents(package, unpacked, app_id):
    program = unpacked / "usr/bin/dlina-stroki"
    desktop = unpacked / f"usr/share/applications/{app_id}.desktop"
    metainfo = unpacked / f"usr/share/metainfo/{app_id}.metainfo.xml"
    icons = [unpacked / f"usr/share/icons/hicolor/{size}x{size}/apps/{app_id}.png" for size in ICON_SIZES]
    documents = [unpacked / "usr/share/man/man1/dlina-stroki.1.gz",
                 unpacked / "usr/share/doc/dlina-stroki/copyright",
                 unpacked / "usr/share/doc/dlina-stroki/changelog.gz"]
    for path in [program, desktop, metainfo, *icons, *documents]:
        assert path.is_file(), f"the package lacks /{path.relative_to(unpacked)}"
    assert program.stat().st_mode & 0o111, "the program is not executable"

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
    assert component.findtext("project_license") == "MIT"
    assert "License: Expat" in (unpacked / "usr/share/doc/dlina-stroki/copyright").read_text()
    print(f"{package.name}: program, desktop entry, {len(icons)} icons, metainfo and documents in place")


def check_lintian(package):
    if not shutil.which("lintian"):
        print("lintian is not installed (debian-packages.txt lists it): skipped")
        sys.exit(SKIPPED)
    # Informational tags are shown too, for the hardening ones among them.
    # Debian 13's lintian refuses to run as root unless told it may; CI runs as root.
    as_root = ["--allow-root"] if os.geteuid() == 0 else []
    result = subprocess.run(["lintian", *as_root, "--fail-on", "error,warning", "--display-info", str(package)],
                            capture_output=True, text=True)
    tags = [line for line in result.stdout.splitlines() if re.match(r"^[EWI]: ", line)]
    print("\n".join(tags) or "lintian: no tags")
    assert result.returncode == 0, f"lintian failed ({result.returncode}): {result.stderr}"
    hardening = [tag for tag in tags if "hardening-" in tag]
    assert not hardening, f"not hardened: {hardening}"


# --- dependencies -----------------------------------------------------------

def query(package, fields):
    result = subprocess.run(["dpkg-query", "-W", "-f", fields, package], capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else None


def relations(text):
    """The package names of a Depends field: alternatives as lists."""
    groups = []
    for group in filter(None, (part.strip() for part in text.split(","))):
        groups.append([re.split(r"[\s(:]", choice.strip())[0] for choice in group.split("|")])
    return groups


def installed_providers():
    providers = {}
    listing = subprocess.run(["dpkg-query", "-W", "-f", "${Package}\t${Provides}\n"], capture_output=True,
                             text=True, check=True).stdout
    for line in listing.splitlines():
        name, _, provides = line.partition("\t")
        for group in relations(provides):
            providers.setdefault(group[0], []).append(name)
    return providers


def closure(roots):
    """The installed packages that the roots bring, themselves among them."""
    providers = installed_providers()
    brought, pending = set(), list(roots)
    while pending:
        name = pending.pop()
        if name in brought:
            continue
        fields = query(name, "${db:Status-Status}\t${Depends}, ${Pre-Depends}")
        if fields is None or not fields.startswith("installed"):
            pending.extend(providers.get(name, []))  # a virtual package
            continue
        brought.add(name)
        for group in relations(fields.partition("\t")[2]):
            pending.extend(group)  # every installed alternative may be the one in use
    return brought


def base_system():
    listing = subprocess.run(["dpkg-query", "-W", "-f", "${Package}\t${Priority}\t${Essential}\n"],
                             capture_output=True, text=True, check=True).stdout
    return {line.split("\t")[0] for line in listing.splitlines()
            if line.split("\t")[1] == "required" or line.split("\t")[2] == "yes"}


def owner(path):
    """The package a file comes from, or None for a file made on this machine (a cache)."""
    # Merged /usr: a library the loader found in /usr/lib may be registered in /lib.
    candidates = [path] + ([path[len("/usr"):]] if path.startswith("/usr/lib") else [])
    for candidate in candidates:
        result = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        if result.returncode == 0:
            return result.stdout.split(":")[0].split(",")[0].strip()
    return None


def loaded_files(program, unpacked):
    """The files the program maps once its window shows, its fonts among them."""
    with tempfile.TemporaryDirectory() as runtime:
        environment = dict(os.environ, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
        environment.pop("WAYLAND_DISPLAY", None)
        pid_file = Path(runtime) / "pid"
        session = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "sh", "-c",
                                    f'echo $$ > "{pid_file}"; exec "{program}"'],
                                   env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   start_new_session=True)
        try:
            deadline = time.monotonic() + 30
            files = set()
            while time.monotonic() < deadline:
                if pid_file.exists() and pid_file.read_text().strip():
                    maps = Path(f"/proc/{pid_file.read_text().strip()}/maps")
                    try:
                        files = {line.split(maxsplit=5)[5] for line in maps.read_text().splitlines()
                                 if len(line.split(maxsplit=5)) == 6}
                    except (FileNotFoundError, ProcessLookupError):
                        pass
                    # Painted: the window's font is mapped.
                    if any(name.endswith((".ttf", ".otf")) for name in files):
                        break
                assert session.poll() is None, f"the program ended: {session.stderr.read().decode()}"
                time.sleep(0.2)
            else:
                raise AssertionError("the program showed no text within 30 s")
        finally:
            os.killpg(session.pid, 15)
            session.wait()
    return {name for name in files
            if name.startswith("/") and not name.startswith(str(unpacked)) and Path(name).is_file()}


def shlibdeps_packages(program):
    """The packages dpkg-shlibdeps finds for the program's libraries."""
    with tempfile.TemporaryDirectory() as tree:
        (Path(tree) / "debian").mkdir()
        (Path(tree) / "debian/control").write_text("Source: probe\n\nPackage: probe\nArchitecture: any\n")
        out = subprocess.run(["dpkg-shlibdeps", "-O", str(program)], cwd=tree, capture_output=True, text=True,
                             check=True).stdout
    return {name for group in relations(out.partition("=")[2]) for name in group}


def check_dependencies(package, unpacked):
    program = unpacked / "usr/bin/dlina-stroki"
    depends = {group[0] for group in relations(field(package, "Depends"))}
    owners = {}
    for name in sorted(loaded_files(program, unpacked)):
        owners.setdefault(owner(name), []).append(name)
    unowned = owners.pop(None, [])
    print("loaded, by package:", *(f"  {pkg}: {len(files)} files" for pkg, files in sorted(owners.items())),
          f"  made on this machine: {unowned}", sep="\n")

    found = shlibdeps_packages(program)
    idle = [name for name in depends if name not in owners and name not in found]
    assert not idle, f"Depends names packages the program does not use: {idle}"

    brought = closure(depends) | base_system()
    stray = {pkg: files for pkg, files in owners.items() if pkg not in brought}
    assert not stray, f"the program loads files of packages its dependencies do not bring: {stray}"
    print(f"Depends: {sorted(depends)}: each used; every loaded file brought by them")


def main():
    mode, build_dir, app_id = sys.argv[1], Path(sys.argv[2]), sys.argv[3]
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        package = build_package(build_dir, scratch)
        unpacked = scratch / "root"
        subprocess.run(["dpkg-deb", "-x", str(package), str(unpacked)], check=True)
        if mode == "contents":
            check_contents(package, unpacked, app_id)
        elif mode == "lintian":
            check_lintian(package)
        elif mode == "dependencies":
            check_dependencies(package, unpacked)
        else:
            sys.exit(f"unknown mode {mode}")


main()
