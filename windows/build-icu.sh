#!/usr/bin/env bash
# Builds ICU's common library for a Windows target from Debian's own ICU source, once.
#
#   windows/build-icu.sh TRIPLE        TRIPLE: i686-w64-mingw32 or x86_64-w64-mingw32
#
# Prints the folder that holds include/ and lib/ (libicuuc.a and libicudata.a).
# The result is kept in the Windows cache (windows/cache-dir.sh), keyed by the
# source's Debian version and the target, and reused from there. The source is
# the one of the libicu-dev installed here, fetched with apt through a list of
# source archives of its own: the system's sources stay as they are.
# The data holds only what character breaks need (about 15 KB instead of 30 MB).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
triple=${1:?usage: build-icu.sh TRIPLE}

version=$(dpkg-query -W -f='${source:Version}' libicu-dev)
major=${version%%.*}
top=$("$here/cache-dir.sh")/icu-$version
prefix=$top/$triple
mkdir -p "$top"
exec 8>"$top/lock"
flock 8
if [ -s "$prefix/lib/libicuuc.a" ] && [ -s "$prefix/lib/libicudata.a" ]; then
    echo "$prefix"
    exit 0
fi
jobs=$(nproc)
log=$top/build-$triple.log
echo "build-icu: building ICU $version for $triple (log: $log)" >&2

fetch_source() { # into $top/source
    local work=$top/fetch
    rm -rf "$work" && mkdir -p "$work/lists/partial" "$work/parts"
    # The system's binary archives, each as a source archive too.
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$list"
    done >"$work/sources.list"
    for list in /etc/apt/sources.list.d/*.sources; do
        [ -f "$list" ] && sed 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$list" >"$work/parts/$(basename "$list")"
    done
    local options=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/parts"
                   -o "Dir::State::Lists=$work/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
                   -o "APT::Sandbox::User=root")
    apt-get "${options[@]}" -q update >>"$log" 2>&1
    (cd "$work" && apt-get "${options[@]}" -q source --download-only "icu=$version" >>"$log" 2>&1)
    dpkg-source --no-check -x "$work"/icu_*.dsc "$work/icu" >>"$log" 2>&1
    rm -rf "$top/source"
    mv "$work/icu/source" "$top/source"
    rm -rf "$work"
}

build_native() { # the tools the cross build runs, in $top/native
    rm -rf "$top/native" && mkdir -p "$top/native"
    (cd "$top/native" && "$top/source/configure" --disable-shared --enable-static --disable-tests \
        --disable-samples --disable-extras --disable-icuio --disable-layoutex >>"$log" 2>&1 \
        && make -j"$jobs" >>"$log" 2>&1)
    touch "$top/native/.built"
}

# Only the character break rules and the root locale's resources that name them.
small_data() { # output .dat
    local full=$top/source/data/in/icudt${major}l.dat keep=" brkitr/char.brk brkitr/root.res brkitr/res_index.res "
    local tools=$top/native/bin
    LD_LIBRARY_PATH=$top/native/lib "$tools/icupkg" -l "$full" | while read -r item; do
        [[ $keep == *" $item "* ]] || echo "$item"
    done >"$1.remove.txt"
    LD_LIBRARY_PATH=$top/native/lib "$tools/icupkg" --ignore-deps -r "$1.remove.txt" "$full" "$1"
    rm -f "$1.remove.txt"
}

build_cross() {
    local build=$top/build-$triple
    rm -rf "$build" "$prefix" && mkdir -p "$build" "$prefix/lib" "$prefix/include"
    (cd "$build" && "$top/source/configure" --host="$triple" --with-cross-build="$top/native" \
        --disable-shared --enable-static --disable-tools --disable-tests --disable-samples \
        --disable-extras --disable-icuio --disable-layoutex \
        CC="$triple-gcc-posix" CXX="$triple-g++-posix" CPPFLAGS=-DU_STATIC_IMPLEMENTATION >>"$log" 2>&1 \
        && mkdir -p lib && make -j"$jobs" -C common >>"$log" 2>&1)
    cp "$build"/lib/libsicuuc.a "$prefix/lib/libicuuc.a"
    cp -r "$top/source/common/unicode" "$prefix/include/"
    # The data compiled into the program: genccode's C array under ICU's own entry point.
    # The package's items are named after its file (icudt72l/brkitr/...), and
    # genccode names the array after its file: icudt72_dat for icudt72.dat.
    small_data "$build/icudt${major}l.dat"
    mv "$build/icudt${major}l.dat" "$build/icudt${major}.dat"
    LD_LIBRARY_PATH=$top/native/lib "$top/native/bin/genccode" -d "$build" "$build/icudt${major}.dat" >>"$log" 2>&1
    "$triple-gcc-posix" -O2 -DU_STATIC_IMPLEMENTATION -I"$prefix/include" -c "$build/icudt${major}_dat.c" \
        -o "$build/icudata.o"
    rm -f "$prefix/lib/libicudata.a"
    "$triple-ar" rcs "$prefix/lib/libicudata.a" "$build/icudata.o"
    rm -rf "$build"
}

[ -f "$top/source/configure" ] || fetch_source
[ -f "$top/native/.built" ] || build_native
build_cross
echo "$prefix"
