#!/usr/bin/env bash
# The handheld's whole frame on its own instruction set: host_frame_bench
# (the frame loop with the real screen, sound, audio callback and input
# code, SDL's dummy drivers) cross-built for 32-bit MIPS as the handheld's
# build compiles it (-O2) against Debian's mipsel libraries
# (tools/mips_sysroot.sh), counted under qemu-user. Prints MIPS
# instructions per presented frame in play, the machine's share of them
# (the same frames run alone), and what is left for the host. Targets: at
# most 275,000 per frame in play.
#
#   bash bench/mips/run_frame_bench.sh BUILD     (BUILD: an x86 build with dist/)
#
# Needs g++-mipsel-linux-gnu and qemu-user. Start-up (SDL, the splash, ROM
# loading, boot) is removed by running 20 and 60 frames and taking the
# difference. The program's directory is copied to a tmpfs: a 32-bit guest
# under qemu-user cannot read directories of an ext4 file system.
set -euo pipefail
build=$(cd "${1:?usage: run_frame_bench.sh BUILD}" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
[ -f "$build/dist/to770.rom" ] || { echo "build first: cmake --build $build" >&2; exit 1; }
source "$src/bench/mips/count.sh"

root=$(bash "$src/tools/mips_sysroot.sh")
tree=${TO7_MIPS_TREE:-$build/bench-mips/frame-tree}   # the cross build, kept between runs
# The handheld build (its screen is the display, no window scaler);
# host_frame_bench never opens the clock registers.
cmake -S "$src" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$root/toolchain.cmake" -DTO7_HANDHELD=ON \
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" >/dev/null
cmake --build "$tree" -j "${TO7_JOBS:-$(nproc)}" --target host_frame_bench >/dev/null
work=$(mktemp -d /dev/shm/to7-frame-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$build/dist" "$work/dist"
bench=$tree/bench/host/host_frame_bench

F1=20 F2=60
count() { mips_count -L "$root" -- "$bench" "$@"; }
play=$(per "$(count $F2 "$work/dist")" "$(count $F1 "$work/dist")" $((F2 - F1)))
machine=$(per "$(count $F2 "$work/dist" machine)" "$(count $F1 "$work/dist" machine)" $((F2 - F1)))
printf 'MIPS instructions per frame, play at the prompt: %s  (target <= 275000)\n' "$play"
printf '  of which the machine: %s; the host (screen, sound, input): %s\n' "$machine" \
    "$(awk -v a="$play" -v b="$machine" 'BEGIN { printf "%.1f", a - b }')"
