#!/usr/bin/env bash
# The handheld's libraries for a cross build: Debian 12's mipsel packages
# of SDL 1.2, libpng, zlib, libzip and GoogleTest (with every
# shared library they load at run time) unpacked into one directory, and
# a CMake toolchain file that builds against it with the cross compiler
# and runs what it builds under qemu-user. Called by tools/ci_mips.sh and
# bench/mips/run_mips_bench.sh; prints the directory.
#
#   bash tools/mips_sysroot.sh          (needs g++-mipsel-linux-gnu qemu-user)
#
# The packages are not installed as a foreign architecture (their zlib
# would have to match the host's newer one): apt reads the mipsel lists
# into a state directory of its own and only downloads, and dpkg-deb
# unpacks. The result is kept under ${TO7_CACHE:-~/.cache/to7emu}, named
# by a hash of the exact package versions, so a second run costs only
# the look-up and a new Debian point release makes a new one.
set -euo pipefail
cache=${TO7_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/to7emu}
apt_dir=$cache/mipsel-apt
mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
touch "$apt_dir/status"
apt_opts=(-q -o APT::Architecture=mipsel -o APT::Architectures::=mipsel
          -o Dir::State="$apt_dir/state" -o Dir::State::status="$apt_dir/status"
          -o Dir::Cache="$apt_dir/cache" -o Debug::NoLocking=1)
# The lists are read again at most once a day.
if [ -z "$(find "$apt_dir/state/lists" -maxdepth 1 -name '*Packages*' -mtime -1 2>/dev/null | head -1)" ]; then
    apt-get "${apt_opts[@]}" update >&2
fi

# Run-time libraries with everything they depend on, as apt resolves it
# for an empty system; the development packages alone (headers, the .so
# links, GoogleTest's static libraries and CMake files), since their own
# dependencies are other headers this build does not read.
runtime=(libc6 libstdc++6 libgcc-s1 libsdl1.2debian libpng16-16 zlib1g libzip4)
dev=(libsdl1.2-dev libpng-dev zlib1g-dev libzip-dev libgtest-dev)
mapfile -t wanted < <(
    apt-get "${apt_opts[@]}" install -s --no-install-recommends "${runtime[@]}" \
        | awk '/^Inst / { v = $3; gsub(/[()]/, "", v); print $2 "=" v }'
    for p in "${dev[@]}"; do
        apt-cache "${apt_opts[@]}" policy "$p" | awk -v p="$p" '/Candidate:/ { print p "=" $2 }'
    done)
[ "${#wanted[@]}" -gt "${#dev[@]}" ] || { echo "mips_sysroot: no mipsel packages found" >&2; exit 1; }
key=$(printf '%s\n' "${wanted[@]}" | sort | sha256sum | cut -c1-16)
root=$cache/mipsel-sysroot-$key
if [ ! -f "$root/.complete" ]; then
    rm -rf "$root" "$root.part"
    mkdir -p "$root.part/debs"
    ( cd "$root.part/debs" && apt-get "${apt_opts[@]}" download "${wanted[@]}" >&2 )
    for deb in "$root.part"/debs/*.deb; do
        dpkg-deb -x "$deb" "$root.part"
    done
    rm -rf "$root.part/debs"
    printf '%s\n' "${wanted[@]}" | sort >"$root.part/.packages"
    touch "$root.part/.complete"
    mv "$root.part" "$root"
fi

# The toolchain: the cross compiler's own C and C++ libraries at link
# time (the same GCC 12 and glibc 2.36 as the sysroot's, which serve at
# run time), the sysroot for everything find_package looks up.
cat >"$root/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mipsel-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE mipsel-linux-gnu)
set(CMAKE_FIND_ROOT_PATH $root)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CXX_FLAGS_INIT "-isystem $root/usr/include/mipsel-linux-gnu -isystem $root/usr/include")
set(CMAKE_C_FLAGS_INIT "-isystem $root/usr/include/mipsel-linux-gnu -isystem $root/usr/include")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,$root/lib/mipsel-linux-gnu:$root/usr/lib/mipsel-linux-gnu:$root/usr/lib/mipsel-linux-gnu/pulseaudio")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mipsel -L $root)
set(ENV{PKG_CONFIG_LIBDIR} $root/usr/lib/mipsel-linux-gnu/pkgconfig:$root/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} $root)
EOF
echo "$root"
