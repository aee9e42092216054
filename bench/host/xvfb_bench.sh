#!/usr/bin/env bash
# The real program in a window under Xvfb, measured from outside (never
# run as a test). Prints:
#  1. its processor share (utime + stime of /proc/PID/stat over wall
#     time, which other load on the machine barely moves) in the main
#     menu, the file browser and the key-mapping menu, and while the free
#     ROM runs at 50 fps. Targets: at most 5 % in any menu, 15 % in play.
#  2. the monitor's BEEP (typed by the Command item from run.txt) as SDL's
#     disk audio driver recorded it: its length, the spacing of the tone's
#     edges and any silent gap longer than 2 ms inside it. Target: none.
#  3. the limiter on the real clock for SECONDS (default 60): frames per
#     second kept, the drift and its processor share, as the desktop build
#     and as the handheld build wait (host_pacing_bench and
#     host_pacing_bench_handheld). Target for the handheld's: at most 1 %
#     (all sleep).
# Usage: bash bench/host/xvfb_bench.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
seconds=${2:-60}
dist=$build/dist
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
[ -x "$dist/to7emu" ] && [ -f "$dist/to770.rom" ] && [ -x "$build/bench/host/host_pacing_bench" ] || {
    echo "build first: cmake --build $build" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
emu_pid=""
cleanup() {
    [ -n "$emu_pid" ] && kill "$emu_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cp -r "$dist" "$work/dist"
if [ ! -d "$dist/graphics" ] || [ -z "$(ls -A "$dist/graphics" 2>/dev/null)" ]; then
    mkdir -p "$work/dist/graphics/default"
    for f in keys keys_t keys_s keys_c keys_c_t keys_s_c nums nums_t nums_s nums_c nums_c_t nums_s_c; do
        cp "$dist/thumb.png" "$work/dist/graphics/default/$f.png"
    done
fi
printf 'default=BEEP\t\n' > "$work/dist/run.txt"   # a tab types RETURN

# A display number of our own: several benchmarks may share the machine.
display=$(( 200 + $$ % 500 ))
Xvfb ":$display" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

( cd "$work/dist" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=audio.raw SDL_DISKAUDIODELAY=23 \
    exec ./to7emu >/dev/null 2>"$work/stderr" ) &
emu_pid=$!
win=""
for _ in $(seq 50); do win=$(xdotool search --name 'TO7/70' 2>/dev/null | head -1 || true); [ -n "$win" ] && break; sleep 0.1; done
[ -n "$win" ] || { echo "no window"; exit 1; }
sleep 3                                 # splash, then the main menu opens by itself
xdotool windowfocus --sync "$win" 2>/dev/null || true

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$emu_pid/stat"; }
share() {   # share NAME SECONDS
    local t0 w0 t1 w1
    t0=$(cpu_ticks); w0=$(date +%s.%N)
    sleep "$2"
    t1=$(cpu_ticks); w1=$(date +%s.%N)
    awk -v n="$1" -v dt="$((t1 - t0))" -v hz="$ticks" -v w0="$w0" -v w1="$w1" \
        'BEGIN { printf "cpu %-22s %5.1f %% of a core over %.1f s\n", n, 100 * dt / hz / (w1 - w0), w1 - w0 }'
}
key() { xdotool key --delay 60 "$@"; sleep 0.3; }

share "main menu" 5
key Control_L                           # "Load K7": the file browser
share "file browser" 8
key Escape                              # back to the main menu
key Down Down Control_L                 # "Keyboard": the key-mapping menu
share "key-mapping menu" 5
key Escape
# "Command" (item 3, nine rows up from "Keyboard"): types BEEP from run.txt.
key Up Up Up Up Up Up Up Up Up
before=$(stat -c %s "$work/dist/audio.raw")
key Control_L
sleep 3
share "play at 50 fps" 10
kill -TERM "$emu_pid"; wait "$emu_pid" || true
emu_pid=""

[ -n "${KEEP_AUDIO:-}" ] && cp "$work/dist/audio.raw" "$KEEP_AUDIO"
python3 - "$work/dist/audio.raw" "$before" <<'EOF'
import struct, sys
# The disk driver takes the format first asked: the machine's 22,050 Hz mono.
data = open(sys.argv[1], 'rb').read()[int(sys.argv[2]) // 2 * 2:]
left = struct.unpack('<%dh' % (len(data) // 2), data[:len(data) // 2 * 2])
rate = 22050
# The tone: the longest stretch of sound without 20 ms of silence (the
# typed keys' clicks come before it as short stretches of their own).
loud = [i for i, s in enumerate(left) if s != 0]
if not loud:
    print('beep: nothing played'); sys.exit(0)
stretches, start = [], loud[0]
for a, b in zip(loud, loud[1:] + [None]):
    if b is None or b - a > 0.020 * rate:
        stretches.append((start, a))
        start = b
first, last = max(stretches, key=lambda s: s[1] - s[0])
tone = left[first:last + 1]
edges = [i for i in range(1, len(tone)) if (tone[i] == 0) != (tone[i - 1] == 0)]
spans = [b - a for a, b in zip(edges, edges[1:])]
gaps, run = [], 0
for s in tone:
    run = run + 1 if s == 0 else 0
    if run == int(0.002 * rate):
        gaps.append(run)
print('beep: %.1f ms of tone, %d edges, half periods %d to %d frames (%.2f kHz), %d gaps over 2 ms'
      % (1000.0 * len(tone) / rate, len(edges), min(spans), max(spans),
         rate / (2.0 * sum(spans) / len(spans)) / 1000.0, len(gaps)))
EOF

"$build/bench/host/host_pacing_bench" $(( seconds * 50 ))
"$build/bench/host/host_pacing_bench_handheld" $(( seconds * 50 ))
