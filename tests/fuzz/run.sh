#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for
# SECONDS (default 30); fails as soon as one finds a crash, a leak or a
# broken invariant. Corpora are kept in build-fuzz/corpus/ between runs.
# Usage: bash tests/fuzz/run.sh [SECONDS]
set -euo pipefail
seconds=${1:-30}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

# Longest input per target: a patch of a snapshot's head and tail or a
# small raw file; a disk's directory track; a cartridge past 64 KB; a
# small archive.
declare -A max_len=([snapshot]=4096 [sap]=8192 [cartridge]=70000 [zip]=4096)

# The state target starts from states that carry a media record (mode 3:
# a tape position, then which file each of the five paths names), so the
# record is reached from the first run.
seed_snapshot() {   # CORPUS
    printf '\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\xff\xff\xff' >"$1/seed-inside"
    printf '\x03\x64\x00\x00\x00\x00\x00\x00\x00\x02\x03\x04\x05\x06' >"$1/seed-outside"
    printf '\x03\x00\x00\x00\x00\x00\x00\x00\x00\x06\x07\x08\x09/etc/passwd' >"$1/seed-hostile"
    printf '\x04TO7M\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' >"$1/seed-raw"
}

for target in snapshot sap cartridge zip; do
    corpus=$build/corpus/$target
    artifacts=$build/artifacts/$target/
    mkdir -p "$corpus" "$artifacts"
    [ "$target" = snapshot ] && seed_snapshot "$corpus"
    log=$build/fuzz_$target.log
    echo "== fuzz_$target for ${seconds}s"
    status=0
    "$build/fuzz_$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts" "$corpus" >"$log" 2>&1 || status=$?
    grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|SUMMARY|fuzz:)' "$log" || true
    if [ "$status" != 0 ]; then
        tail -n 40 "$log" >&2
        echo "fuzz_$target failed (exit $status); reproducer in $artifacts, log $log" >&2
        exit 1
    fi
done
echo "all fuzz targets ran ${seconds}s without a fault"
