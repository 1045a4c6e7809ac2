#!/usr/bin/python3
"""Builds the Debian source and binary packages from a source tree with
dpkg-buildpackage, and checks them:

build         builds them into OUT with scripts/package.sh;
contents      the program, the desktop entry, the icons, the metainfo, the
              manual page and the documents at their places, a desktop entry
              whose command is the installed program, and a debug symbols package;
lintian       Debian's own checker finds no error, no warning and no hardening
              tag in the source package or the binary packages;
dependencies  the program from the package, started on an X server, loads
              nothing that its dependencies and recommendations do not bring
              (but the toolkit's plugins that a desktop installed, and what
              they bring), and every dependency brings something it loads (or
              a library the linker found it needs);
reproducible  a second build from the same tree, elsewhere and under another
              umask, gives byte-identical packages and source package;
refuses       the same tree with an invalid metadata licence and a launchable
              that names no desktop entry in its metainfo fails to build.

Usage: check_package.py build OUT SOURCE_DIR
       check_package.py contents|lintian|dependencies OUT APP_ID
       check_package.py reproducible|refuses OUT SOURCE_DIR"""
import configparser
import filecmp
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


def build_packages(source, out):
    """The project's own packaging script, into OUT."""
    result = subprocess.run([str(source / "scripts/package.sh"), str(out)], capture_output=True, text=True)
    assert result.returncode == 0, f"scripts/package.sh failed:\n{result.stderr[-6000:]}"
    print("made:", *result.stdout.split(), sep="\n  ")


def built(out, pattern):
    found = sorted(out.glob(pattern))
    assert len(found) == 1, f"expected one {pattern} in {out}, found {[path.name for path in found]}"
    return found[0]


def program_package(out):
    return built(out, "dlina-stroki_*.deb")


def field(package, name):
    return subprocess.run(["dpkg-deb", "-f", str(package), name], check=True, capture_output=True,
                          text=True).stdout.strip()


def check_contents(package, unpacked, app_id):
    program = unpacked / "usr/bin/dlina-stroki"
    desktop = unpacked / f"usr/share/applications/{app_id}.desktop"
    metainfo = unpacked / f"usr/share/metainfo/{app_id}.metainfo.xml"
    icons = [unpacked / f"usr/share/icons/hicolor/{size}x{size}/apps/{app_id}.png" for size in ICON_SIZES]
    icons.append(unpacked / f"usr/share/icons/hicolor/scalable/apps/{app_id}.svg")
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

    out = package.parent
    debug = built(out, "dlina-stroki-dbgsym_*.*deb")
    with tempfile.TemporaryDirectory() as symbols:
        subprocess.run(["dpkg-deb", "-x", str(debug), symbols], check=True)
        assert list(Path(symbols).glob("usr/lib/debug/.build-id/*/*.debug")), f"{debug.name} holds no symbols"
    changes = built(out, "*.changes").read_text()
    for made in (package, debug, built(out, "*.buildinfo"), built(out, "*.dsc")):
        assert made.name in changes, f"the .changes file does not list {made.name}"
    print(f"{debug.name}: the program's debug symbols; the .changes lists the packages and the .buildinfo")


def source_field(out, name):
    text = built(out, "*.dsc").read_text()
    return re.search(rf"^{name}: *(\S+)", text, re.MULTILINE).group(1)


def newer_policy(version):
    """Whether lintian knows no Debian policy as new as the version."""
    releases = Path("/usr/share/lintian/data/debian-policy/releases.json")
    if not version or not releases.is_file():
        return False
    known = re.findall(r'"version"\s*:\s*"([\d.]+)"', releases.read_text())
    number = lambda text: tuple(int(part) for part in text.split("."))[:3]
    return bool(known) and number(version) > max(number(k) for k in known)


def validate_tree(unpacked):
    """The issues appstreamcli finds in the installed tree that fail it."""
    result = subprocess.run(["appstreamcli", "validate-tree", "--no-net", str(unpacked)], capture_output=True,
                            text=True)
    return re.findall(r"^\s*[EW]: \S+ (\S+)", result.stdout, re.MULTILINE)


def check_lintian(out, unpacked):
    if not shutil.which("lintian"):
        print("lintian is not installed (debian-packages.txt lists it): skipped")
        sys.exit(SKIPPED)
    # Informational tags are shown too, for the hardening ones among them.
    # Debian 13's lintian refuses to run as root unless told it may; CI runs as root.
    as_root = ["--allow-root"] if os.geteuid() == 0 else []
    # A lintian older than the package's policy (Debian 12's knows 4.6.2) warns
    # of that alone; it judges the rest by its own.
    suppressed = []
    if newer_policy(source_field(out, "Standards-Version")):
        suppressed.append("newer-standards-version")
        print("lintian knows no policy as new as the package's: newer-standards-version suppressed")
    # Lintian reports any issue appstreamcli finds in the installed tree as
    # one tag; AppStream 1.0 finds that no homepage is named, and the program
    # has none yet. Only where that is the one issue is the tag let pass.
    if validate_tree(unpacked) == ["url-homepage-missing"]:
        suppressed.append("appstream-metadata-validation-failed")
        print("appstreamcli finds that the metainfo names no homepage, and nothing else: "
              "appstream-metadata-validation-failed suppressed")
    # The .changes file names the source package and the binary packages alike.
    suppress = ["--suppress-tags", ",".join(suppressed)] if suppressed else []
    result = subprocess.run(["lintian", *as_root, *suppress, "--fail-on", "error,warning", "--display-info",
                             str(built(out, "*.changes"))],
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
    groups = relations(field(package, "Depends"))
    owners = {}
    for name in sorted(loaded_files(program, unpacked)):
        owners.setdefault(owner(name), []).append(name)
    unowned = owners.pop(None, [])
    print("loaded, by package:", *(f"  {pkg}: {len(files)} files" for pkg, files in sorted(owners.items())),
          f"  made on this machine: {unowned}", sep="\n")

    found = shlibdeps_packages(program)
    # A group of alternatives is used when one of them is.
    idle = [" | ".join(group) for group in groups if not any(name in owners or name in found for name in group)]
    assert not idle, f"Depends names packages the program does not use: {idle}"

    # What the program loads for a cursor theme or an emoji is recommended.
    wanted = {name for group in groups + relations(field(package, "Recommends")) for name in group}
    brought = closure(wanted) | base_system()
    # The toolkit opens the plugins a desktop installed (a platform theme, an
    # image format): those packages and what they bring are the desktop's,
    # not the program's.
    theirs = {pkg for pkg, files in owners.items()
              if pkg not in brought and any("/qt6/plugins/" in name for name in files)}
    theirs = closure(theirs) - brought
    if theirs:
        print("the desktop's own plugins and what they bring:", *sorted(theirs))
    stray = {pkg: files for pkg, files in owners.items() if pkg not in brought | theirs}
    assert not stray, f"the program loads files of packages its dependencies do not bring: {stray}"
    print(f"Depends: {field(package, 'Depends')}: each used; every loaded file brought by them, "
          f"by the recommended {field(package, 'Recommends')} or by the desktop's plugins")


def check_reproducible(out, source):
    again = out.with_name(out.name + "-again")
    # The second build under another umask: a source tarball of another
    # directory mode would be a second tarball of the same name.
    umask = os.umask(0o002)
    try:
        build_packages(source, again)
    finally:
        os.umask(umask)
    try:
        for first in sorted([*out.glob("*.*deb"), *out.glob("*.tar.xz"), *out.glob("*.dsc")]):
            second = again / first.name
            assert second.is_file(), f"the second build made no {first.name}"
            assert filecmp.cmp(first, second, shallow=False), f"{first.name} differs between two builds"
            print(f"{first.name}: the same bytes from both builds")
    finally:
        shutil.rmtree(again)


def check_refuses_invalid_metainfo(out, source):
    tree = out / "src"
    shutil.rmtree(out, ignore_errors=True)
    files = subprocess.run(["git", "-C", str(source), "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                           capture_output=True, check=True).stdout.split(b"\0")
    for name in filter(None, (name.decode() for name in files)):
        if (source / name).is_file():
            (tree / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source / name, tree / name)
    subprocess.run(["git", "init", "-q", str(tree)], check=True)
    metainfo = next((tree / "packaging").glob("*.metainfo.xml"))
    text = metainfo.read_text(encoding="utf-8")
    broken = re.sub(r"<metadata_license>[^<]*<", "<metadata_license>No-Such-Licence<", text)
    broken = re.sub(r'(<launchable type="desktop-id">)[^<]*<', r"\1no.such.Program.desktop<", broken)
    assert broken.count("No-Such-Licence") == 1 and "no.such.Program" in broken, "the metainfo changed shape"
    metainfo.write_text(broken, encoding="utf-8")
    result = subprocess.run([str(tree / "scripts/package.sh"), str(out / "packages")], capture_output=True, text=True)
    log = (out / "packages/build.log").read_text(errors="replace") if (out / "packages/build.log").exists() else ""
    assert result.returncode != 0, "a package was built from an invalid metainfo"
    for issue in ("metadata-license-invalid", "desktop-file-not-found"):
        assert issue in log, f"the build did not fail on {issue}:\n{log[-3000:]}"
    print("an invalid metadata licence and a launchable without its desktop entry fail the package build")
    shutil.rmtree(out)


def main():
    mode, out = sys.argv[1], Path(sys.argv[2]).resolve()
    if mode == "refuses":
        check_refuses_invalid_metainfo(out, Path(sys.argv[3]).resolve())
        return
    if mode == "build":
        build_packages(Path(sys.argv[3]).resolve(), out)
        return
    if mode == "reproducible":
        check_reproducible(out, Path(sys.argv[3]).resolve())
        return
    package = program_package(out)
    with tempfile.TemporaryDirectory() as scratch:
        unpacked = Path(scratch) / "root"
        subprocess.run(["dpkg-deb", "-x", str(package), str(unpacked)], check=True)
        if mode == "contents":
            check_contents(package, unpacked, sys.argv[3])
        elif mode == "lintian":
            check_lintian(out, unpacked)
        elif mode == "dependencies":
            check_dependencies(package, unpacked)
        else:
            sys.exit(f"unknown mode {mode}")


main()
