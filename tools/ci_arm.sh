#!/usr/bin/env bash
# The libretro core for today's ARM handhelds: cross-builds the core and
# its tests for 64-bit (aarch64) and 32-bit (armhf) ARM Linux with
# Debian's cross compilers and runs the core's own tests under qemu-user.
# The target's libraries (zlib, libpng, libzip, GoogleTest) come from
# Debian's arm64 / armhf packages, fetched with apt-get download and
# unpacked with dpkg-deb -x into a sysroot per architecture (kept between
# runs in build-<arch>/sysroot). The build-time tools (assembler, tape and
# disk makers) run under qemu too; the tools the tests start are those of
# the native build NATIVE (default build/, made first when missing).
#
#   tools/ci_arm.sh [NATIVE]        both architectures
#   TO7_ARM_ARCHS="arm64" tools/ci_arm.sh
#
# Prints, per architecture, the build and test times and the core's size.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${TO7_JOBS:-$(nproc 2>/dev/null || echo 2)}
native=$(realpath -m "${1:-build}")
archs=${TO7_ARM_ARCHS:-"arm64 armhf"}
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi

triplet_of() { case $1 in arm64) echo aarch64-linux-gnu ;; armhf) echo arm-linux-gnueabihf ;; esac; }
qemu_of() { case $1 in arm64) echo qemu-aarch64 ;; armhf) echo qemu-arm ;; esac; }
# What the core and its tests link, with the libraries those need at run time.
TARGET_PACKAGES="zlib1g zlib1g-dev libpng16-16 libpng-dev libzip4 libzip-dev libbz2-1.0 libssl3 libgtest-dev"

need_tools=()
for arch in $archs; do
    t=$(triplet_of "$arch")
    command -v "$t-g++" >/dev/null || need_tools+=("g++-$t")
done
command -v qemu-aarch64 >/dev/null || need_tools+=(qemu-user)
if [ ${#need_tools[@]} -gt 0 ]; then
    $SUDO apt-get install -y -q --no-install-recommends "${need_tools[@]}"
fi
if [ ! -x "$native/tools/to7-headless/to7-headless" ] || [ ! -x "$native/tools/to7-sap/to7-sap" ]; then
    cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$native" -j "$jobs" --target to7-headless to7-sap
fi

# apt-get download names packages of other architectures only once dpkg
# knows the architecture: all of them added, then one update.
added=0
for arch in $archs; do
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        $SUDO dpkg --add-architecture "$arch"
        added=1
    fi
done
if [ $added = 1 ]; then $SUDO apt-get update -q; fi

make_sysroot() {   # ARCH SYSROOT
    local arch=$1 sysroot=$2 stamp="$2/.packages"
    local want="$arch: $TARGET_PACKAGES retroarch-dev"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
        return
    fi
    rm -rf "$sysroot" && mkdir -p "$sysroot/debs"
    local packages=()
    for p in $TARGET_PACKAGES; do packages+=("$p:$arch"); done
    (cd "$sysroot/debs" && apt-get download -q "${packages[@]}" retroarch-dev)
    for deb in "$sysroot"/debs/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
    rm -rf "$sysroot/debs"
    echo "$want" >"$stamp"
}

write_toolchain() {   # ARCH SYSROOT FILE
    local arch=$1 sysroot=$2 t qemu
    t=$(triplet_of "$arch")
    qemu=$(command -v "$(qemu_of "$arch")")
    local libs="$sysroot/usr/lib/$t:$sysroot/lib/$t"
    cat >"$3" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${t%%-*})
set(CMAKE_C_COMPILER $t-gcc)
set(CMAKE_CXX_COMPILER $t-g++)
set(CMAKE_LIBRARY_ARCHITECTURE $t)
set(CMAKE_FIND_ROOT_PATH $sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,$libs")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-rpath-link,$libs")
set(CMAKE_CROSSCOMPILING_EMULATOR $qemu;-L;/usr/$t;-E;LD_LIBRARY_PATH=$libs)
set(ENV{PKG_CONFIG_LIBDIR} $sysroot/usr/lib/$t/pkgconfig:$sysroot/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} $sysroot)
TOOLCHAIN
}

for arch in $archs; do
    build=$root/build-$arch
    mkdir -p "$build"
    make_sysroot "$arch" "$build/sysroot"
    write_toolchain "$arch" "$build/sysroot" "$build/toolchain.cmake"
    start=$(date +%s)
    cmake -S . -B "$build/core" -DCMAKE_TOOLCHAIN_FILE="$build/toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTO7_WERROR="${TO7_WERROR:-OFF}" -DTO7_CORE_ONLY=ON \
        -DTO7_HOST_TOOLS_DIR="$native" >/dev/null
    cmake --build "$build/core" -j "$jobs" --target to7_libretro libretro_tests
    built=$(date +%s)
    (cd "$build/core" && ctest --output-on-failure -j "$jobs" -R '^libretro\.')
    tested=$(date +%s)
    core=$build/core/libretro/to7_libretro.so
    echo "ARM $arch: $(file -b "$core" | cut -d, -f1-2); core $(stat -c %s "$core") bytes;" \
         "build $((built - start)) s, tests under qemu $((tested - built)) s"
done
