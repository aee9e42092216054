#!/usr/bin/env bash
# CI on the handheld's instruction set, called by .ci/run:
#  1. the processor's portable dispatch (the form every host but x86
#     compiles) built on x86 with -DTO7_PORTABLE_DISPATCH=ON, and the
#     processor, machine and ROM suites run on it;
#  2. the whole tree cross-built for 32-bit little-endian MIPS against
#     Debian's mipsel libraries (tools/mips_sysroot.sh), warnings as
#     errors, and its suites run under qemu-user;
#  3. the handheld program itself (-DTO7_HANDHELD=ON) cross-built. It is
#     only built: its clock control writes the handheld's registers
#     through /dev/mem, which must never happen on the machine CI runs on.
# Any failure fails CI. Needs g++-mipsel-linux-gnu and qemu-user
# (tools/setup.sh). TO7_JOBS sets the parallel jobs.
#
# Under qemu-user a 32-bit guest cannot read the directories of an ext4
# file system (their 64-bit offsets do not fit), so the build trees are
# made on a tmpfs and the suites run with a private tmpfs on /tmp, where
# they make their scratch directories. qemu-user runs one program, and a
# child it starts would need the kernel to hand MIPS binaries to qemu
# (binfmt_misc, which this machine does not offer): so once built, each
# program the suites start (the assembler, the headless runner, the image
# tools, to7emu) is put behind a small script that runs it under qemu.
# Left to the x86 run: the suites that start to7emu itself (they copy it
# into scratch folders, where the script cannot follow, and wait on
# screens with timeouts that qemu's pace would make a matter of luck). The
# BASIC number tests whose reference needs a 64-bit-mantissa long double
# skip themselves here, where long double is a double.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
jobs=${TO7_JOBS:-$(nproc 2>/dev/null || echo 2)}
for tool in mipsel-linux-gnu-g++ qemu-mipsel unshare; do
    command -v "$tool" >/dev/null || { echo "ci_mips: $tool missing (bash tools/setup.sh)" >&2; exit 1; }
done
root=$(bash tools/mips_sysroot.sh)
scratch=${TO7_CI_SCRATCH:-/dev/shm}
work=$(mktemp -d "$scratch/to7-ci-mips.XXXXXX")
trap 'rm -rf "$work"' EXIT
[ "$(stat -f -c %T "$work")" = tmpfs ] || { echo "ci_mips: $scratch is no tmpfs" >&2; exit 1; }

# -O2 as the handheld's build has it, without the debug information the
# tests do not need.
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" -DTO7_WERROR=ON)

echo "== portable dispatch on x86"
cmake -S "$src" -B "$work/portable" "${flags[@]}" -DTO7_PORTABLE_DISPATCH=ON >/dev/null
cmake --build "$work/portable" -j "$jobs" --target cpu_tests machine_tests rom_tests
"$work/portable/tests/cpu/cpu_tests" --gtest_brief=1
"$work/portable/tests/machine/machine_tests" --gtest_brief=1
( cd "$work/portable/tests/rom" && ./rom_tests --gtest_brief=1 )

echo "== mipsel cross build"
cmake -S "$src" -B "$work/mipsel" "${flags[@]}" -DCMAKE_TOOLCHAIN_FILE="$root/toolchain.cmake" >/dev/null
cmake --build "$work/mipsel" -j "$jobs"
cmake -S "$src" -B "$work/handheld" "${flags[@]}" -DCMAKE_TOOLCHAIN_FILE="$root/toolchain.cmake" \
    -DTO7_HANDHELD=ON >/dev/null
cmake --build "$work/handheld" -j "$jobs" --target to7emu

echo "== mipsel suites under qemu-user"
cd "$work/mipsel"
for program in dist/to7emu tools/to7-headless/to7-headless tools/asm6809/asm6809 \
               tools/to7-k7/to7-k7 tools/to7-sap/to7-sap; do
    mv "$program" "$program.mipsel"
    printf '#!/bin/sh\nexec qemu-mipsel -L "%s" "%s" "$@"\n' "$root" "$PWD/$program.mipsel" >"$program"
    chmod +x "$program"
done
x86_only='^(Startup|Desktop|RoadTest|CommandLine|Window|HostileFiles|KeyClick)\.'
unshare -m --propagation private sh -c \
    'mount -t tmpfs to7-ci-tmp /tmp && exec ctest -j "$1" --timeout 300 --output-on-failure -E "$2"' \
    sh "$jobs" "$x86_only"
