#!/usr/bin/env bash
# The handheld's whole frame on its own instruction set: host_frame_bench
# (the frame loop with the real screen, sound, audio callback and input
# code, SDL's dummy drivers) cross-built for 32-bit MIPS as the handheld's
# build compiles it (-O2) against Debian's mipsel libraries
# (tools/mips_sysroot.sh), counted under qemu-user. Prints MIPS
# instructions per presented frame in play (the show-case of the demo
# tape, from the state the headless fixtures keep at its frame 399, and
# the free ROM's prompt), the machine's share of them
# (the same frames run alone), what is left for the host, and the main
# menu's cost per 20 ms while it waits for a button (host_menu_bench, on
# the virtual clock). Targets: at most 275,000 per frame in play, 15,000
# per 20 ms in the main menu.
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
cmake --build "$tree" -j "${TO7_JOBS:-$(nproc)}" --target host_frame_bench host_menu_bench >/dev/null
work=$(mktemp -d /dev/shm/to7-frame-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$build/dist" "$work/dist"
bench=$tree/bench/host/host_frame_bench

cp "$src/tests/fixtures/headless/tape.sta" "$work/showcase.sta"

F1=20 F2=60
count() { mips_count -L "$root" -- "$bench" "$@"; }
figures() {     # LABEL [STATE]
    local play machine
    play=$(per "$(count $F2 "$work/dist" screen ${2:-})" "$(count $F1 "$work/dist" screen ${2:-})" $((F2 - F1)))
    machine=$(per "$(count $F2 "$work/dist" machine ${2:-})" "$(count $F1 "$work/dist" machine ${2:-})" $((F2 - F1)))
    printf 'MIPS instructions per frame, %s: %s  (target <= 275000)\n' "$1" "$play"
    printf '  of which the machine: %s; the host (screen, sound, input): %s\n' "$machine" \
        "$(awk -v a="$play" -v b="$machine" 'BEGIN { printf "%.1f", a - b }')"
}
figures "play, the demo tape's show-case" "$work/showcase.sta"
figures "play, the free ROM's prompt"
M1=50 M2=150
menu_bench=$tree/bench/host/host_menu_bench
menu=$(per "$(mips_count -L "$root" -- "$menu_bench" $M2 "$work/dist")" \
           "$(mips_count -L "$root" -- "$menu_bench" $M1 "$work/dist")" $((M2 - M1)))
printf 'MIPS instructions per 20 ms in the main menu: %s  (target <= 15000)\n' "$menu"
