// Plain MC6809 model: a step-at-a-time interpreter written for clarity,
// not speed, that the processor tests run in lockstep with the product's
// interpreter (tests/cpu/test_mc6809_lockstep.cpp, and the row tables of
// tests/cpu/test_mc6809.cpp). It decodes every instruction from the
// shared tables of cpu/mc6809_tables.h (cycles, lengths, modes and the
// mnemonics, which name the operation and its register) and keeps CC as a
// plain byte, so it shares no handler, no lazy flag and no dispatch trick
// with the fast one: where they disagree, one of them is wrong.
//
// It follows the processor's interface (cpu/mc6809.h) to the letter, with
// the same documented choices: registers held in 32-bit integers and
// moved between 8- and 16-bit registers unchanged, undefined codes that
// only cost their cycles, SYNC and CWAI that do not wait, the trap's
// answer run in place of the trap byte. Where the counter is visible to a
// device in the middle of an instruction, it stands where the product
// puts it: the base cycles and an indexed post-byte's extra cycles are
// counted before the instruction's accesses, the cycles of a push or pull
// after all its bytes have moved.
#pragma once

#include <cstdint>

#include "cpu/mc6809.h"

struct Mc6809Model {
    // The register file as the exchange record holds it: CC packed, the
    // counter and the event deadline with it.
    Mc6809Regs r = {};
    Mc6809EventFn event_fn = nullptr;
    void *event_arg = nullptr;
    int32_t irq_line = 0;
    Mc6809Bus bus = {};

    // What the last step did, for a report: where its instruction began,
    // the bytes fetched there, and what came before it in the step.
    int32_t step_pc = 0;
    uint8_t step_bytes[5] = {};
    bool step_event = false;       // the event callback ran first
    bool step_irq = false;         // an interrupt entry ran first
    bool step_trapped = false;     // the instruction is a trap's answer
    // True while the step reads immediate data: a bus that fetches
    // straight from memory takes it from the fetched bytes instead.
    bool reading_immediate = false;

    void init(const Mc6809Bus *b);
    void reset(void);
    void set_event(uint64_t deadline, Mc6809EventFn fn, void *arg);
    void set_regs(const Mc6809Regs *regs, int32_t mask);
    // One step: the event check, the interrupt check, one instruction.
    void step(void);
    // As mc6809_run_until and mc6809_run_instructions.
    int32_t run_until(uint64_t target);
    int32_t run_instructions(uint32_t n);
};

// The table entries with a mnemonic the model cannot read as an
// operation: 0 unless the tables gained an instruction it lacks.
int mc6809_model_unknown_mnemonics(void);
