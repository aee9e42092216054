#!/usr/bin/env bash
# Host benchmarks, printing figures (never run as tests):
#  1. host instructions per whole frame (emulate, present, poll, convert
#     sound) under callgrind: the Ir difference between a 300- and a
#     100-frame run of host_frame_bench, divided by 200, so start-up cost
#     cancels out. Target: at most 600,000 per presented frame.
#  2. the program's peak memory: to7emu run for 10 seconds in a copy of
#     the program directory (dummy video and audio), ended by SIGTERM
#     through its normal exit path, measured by /usr/bin/time -v.
#     Target: peak RSS at most 32 MB.
# Usage: bash bench/host/run_bench.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
bench=$build/bench/host/host_frame_bench
dist=$build/dist
[ -x "$bench" ] && [ -x "$dist/to7emu" ] && [ -f "$dist/to770.rom" ] || {
    echo "build first: cmake --build $build --target host_frame_bench to7emu to7_rom" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" 2000 "$dist"
ir() {
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.$1" "$bench" "$1" "$dist" >/dev/null 2>&1
    awk '/^summary:/ { print $2 }' "$work/cg.$1"
}
short=$(ir 100)
long=$(ir 300)
echo "callgrind: Ir 100 frames $short, 300 frames $long"
echo "host instructions per frame: $(( (long - short) / 200 ))  (target <= 600000)"

# 1b. The same in a real 3x window on a 24-bit X display (Xvfb): the
#     scaler writes the display's own pixels, SDL converts nothing.
if command -v xvfb-run >/dev/null; then
    irx() {
        SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1280x1024x24' valgrind --tool=callgrind \
            --callgrind-out-file="$work/cgx.$1" "$bench" "$1" "$dist" 3 >/dev/null 2>&1
        awk '/^summary:/ { print $2 }' "$work/cgx.$1"
    }
    short=$(irx 100)
    long=$(irx 300)
    echo "3x window, 24-bit display: host instructions per presented frame: $(( (long - short) / 200 ))  (target <= 1500000)"
fi

cp -r "$dist" "$work/dist"
mkdir -p "$work/dist/graphics/default"
if [ ! -d "$dist/graphics" ] || [ -z "$(ls -A "$dist/graphics" 2>/dev/null)" ]; then
    for f in keys keys_t keys_s keys_c keys_c_t keys_s_c nums nums_t nums_s nums_c nums_c_t nums_s_c; do
        cp "$dist/thumb.png" "$work/dist/graphics/default/$f.png"
    done
fi
( cd "$work/dist" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    /usr/bin/time -v timeout -s TERM 10 ./to7emu >/dev/null 2>"$work/time.txt" ) || true
rss=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time.txt")
echo "peak RSS over 10 s: ${rss} kB  (target <= 32768 kB)"
