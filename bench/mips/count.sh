# Instruction counting shared by the MIPS benchmarks (sourced, not run).
#
# MIPS: qemu-user runs one guest instruction per translation block
# (-singlestep) with block chaining off (-d nochain) and logs every block
# it executes (-d exec), so the log has one line per executed guest
# instruction, every thread's included. x86: callgrind's Ir.

mips_count() {   # guest instructions of one run: [qemu options --] command...
    local fifo count opts=()
    if [[ " $* " == *" -- "* ]]; then
        while [ "$1" != -- ]; do opts+=("$1"); shift; done
        shift
    fi
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    wc -l <"$fifo" >"$fifo.n" &
    qemu-mipsel "${opts[@]}" -singlestep -d nochain,exec -D "$fifo" "$@" >/dev/null
    wait
    count=$(cat "$fifo.n")
    rm -f "$fifo" "$fifo.n"
    echo "$count"
}

per() {          # (big - small) / units, one decimal
    awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.1f", (a - b) / n }'
}
