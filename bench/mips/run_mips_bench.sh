#!/usr/bin/env bash
# Host instructions per emulated instruction and per frame, on this
# machine (x86, callgrind) and on the handheld's instruction set (32-bit
# MIPS, cross-built and run under qemu-user), side by side.
#
#   bash bench/mips/run_mips_bench.sh BUILD     (BUILD: an x86 build with
#                                                the benchmarks and dist/)
#
# The whole frame on MIPS (screen, sound, input) is measured by
# bench/mips/run_frame_bench.sh.
#
# Packages (not needed by the tests, so not in tools/setup.sh):
#   g++-mipsel-linux-gnu qemu-user valgrind
#
# MIPS counting: qemu-user runs one guest instruction per translation
# block (-singlestep) with block chaining off (-d nochain), and logs every
# block it executes (-d exec), so the log has one line per executed guest
# instruction. Start-up (the in-process assembler, ROM loading, boot) is
# removed by running each benchmark at two sizes and taking the
# difference. x86 counting: callgrind's Ir, collected only inside the
# benchmarked call, divided the same way.
set -euo pipefail

build=$(cd "${1:?usage: run_mips_bench.sh BUILD}" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
out=$build/bench-mips
mkdir -p "$out"

# ---- Cross build: the processor, the machine and the assembler, as the
# handheld's build compiles them (-O2), statically linked for qemu-user.
CXX=${MIPS_CXX:-mipsel-linux-gnu-g++}
FLAGS=(-O2 -std=c++20 -I"$src" -DNDEBUG -static)
cpu_src=("$src"/cpu/*.cpp)
asm_src=()
for f in "$src"/tools/asm6809/asm6809*.cpp; do
    [[ $f == *asm6809_main.cpp ]] || asm_src+=("$f")
done
# zip_image.cpp (libzip) and the snapshot's zlib calls are replaced by
# stand-ins: see bench/mips/no_archives.cpp.
machine_src=("$src"/base/*.cpp "$src"/bench/mips/no_archives.cpp)
for f in "$src"/machine/*.cpp; do
    [[ $f == *zip_image.cpp ]] || machine_src+=("$f")
done
"$CXX" "${FLAGS[@]}" -o "$out/cpu_bench" "$src/bench/cpu/bench_mc6809.cpp" "${cpu_src[@]}" "${asm_src[@]}" &
"$CXX" "${FLAGS[@]}" -o "$out/machine_bench" "$src/bench/machine/machine_bench.cpp" \
    "${machine_src[@]}" "${cpu_src[@]}" "${asm_src[@]}" &
wait

source "$src/bench/mips/count.sh"

x86_count() {    # callgrind Ir inside FUNCTION for one run: FUNCTION command...
    local fn=$1 file
    shift
    file=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$file" --toggle-collect="$fn" "$@" >/dev/null 2>&1
    callgrind_annotate "$file" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
    rm -f "$file"
}

# name | unit | small | big | MIPS command prefix | x86 function | x86 command prefix | extra args
N1=200000 N2=600000
F1=20 F2=60
printf '%-34s %10s %10s\n' "figure" "x86" "MIPS"
row() {          # label units small big mips-binary x86-binary function extra...
    local label=$1 units=$2 small=$3 big=$4 mips=$5 x86=$6 fn=$7
    shift 7
    local m1 m2 x1 x2
    m1=$(mips_count "$mips" "$small" "$@")
    m2=$(mips_count "$mips" "$big" "$@")
    x1=$(x86_count "$fn" "$x86" "$small" "$@")
    x2=$(x86_count "$fn" "$x86" "$big" "$@")
    printf '%-34s %10s %10s\n' "$label" "$(per "$x2" "$x1" "$units")" "$(per "$m2" "$m1" "$units")"
}
row "per instruction, cpu_bench mix" $((N2 - N1)) $N1 $N2 "$out/cpu_bench" \
    "$build/bench/cpu/cpu_bench" 'mc6809_run_instructions*'
row "per instruction, NOPs (step)" $((N2 - N1)) $N1 $N2 "$out/cpu_bench" \
    "$build/bench/cpu/cpu_bench" 'mc6809_run_instructions*' step
row "per busy frame (machine_bench)" $((F2 - F1)) $F1 $F2 "$out/machine_bench" \
    "$build/bench/machine/machine_bench" 'to7_run_frame()'
row "per idle frame (monitor prompt)" $((F2 - F1)) $F1 $F2 "$out/machine_bench" \
    "$build/bench/machine/machine_bench" 'to7_run_frame()' idle "$build/dist"
