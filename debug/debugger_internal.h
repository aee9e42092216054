// Debugger, private half: the expression program, the breakpoint and
// watchpoint records and the run control shared by the debugger's own
// files (expressions, symbols, run control, commands). Nothing outside
// debug/ includes it except the debugger's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "debug/debugger.h"

// ---- Expressions (debug_expr.cpp) ---------------------------------------------
// C precedence over 32-bit values: || && | ^ & == != < <= > >= << >> + -
// * / % and unary - ~ !. Terms: decimal, $hex, 0xhex, %binary, the
// registers A B D X Y U S PC DP CC (any case), symbols, [addr] a byte of
// memory as the processor sees it (no side effects) and w[addr] a word.

struct DebugExpr {
    struct Op { int32_t kind; int32_t value; };
    std::vector<Op> program;          // postfix
    std::string text;
    bool empty(void) const { return program.empty(); }
};

// False with `error` set for text that is no expression (nothing kept).
bool debug_parse_expr(const std::string &text, DebugExpr &out, std::string &error);
int32_t debug_eval(const DebugExpr &expr);
// One value: an expression that stands alone (an address, a count).
bool debug_parse_value(const std::string &text, int32_t &value, std::string &error);

// ---- Symbols (debug_symbols.cpp) ----------------------------------------------

void debug_forget_symbols(void);
size_t debug_symbol_count(void);

// ---- Breakpoints, watchpoints, catches (debug_run.cpp) ------------------------

struct DebugBreak {
    int id;
    int32_t address;
    DebugExpr condition;              // empty: always
    long count;                       // stops from this hit on (1: every hit)
    long hits;
};

enum : int32_t { DEBUG_WATCH_READ = 1, DEBUG_WATCH_WRITE = 2 };

struct DebugWatch {
    int id;
    int32_t kinds;                    // DEBUG_WATCH_READ | DEBUG_WATCH_WRITE
    int32_t first, last;              // processor addresses, inclusive
    int bank;                         // -1: whatever bank is mapped
    long hits;
};

enum : int32_t { DEBUG_CATCH_IRQ = 1, DEBUG_CATCH_UNDEFINED = 2, DEBUG_CATCH_TRAP = 4 };

struct DebugState {
    std::vector<DebugBreak> breaks;
    std::vector<DebugWatch> watches;
    int32_t catches = 0;
    int next_id = 1;
    bool stopped = false;
    std::vector<std::string> stops;   // messages not yet taken
    uint64_t frames = 0;
    uint64_t cycle_origin = 0, frame_origin = 0;
    int failed_checks = 0, break_hits = 0;
    // The trace: a file, written one line per instruction within a range.
    FILE *trace = nullptr;
    int32_t trace_first = 0, trace_last = 0xFFFF;
};

extern DebugState debug_state;

// The breakpoint map and the bus are set again from the lists.
void debug_update(void);
// Runs toward a goal: "go" (none), an address, over a call, out of a
// routine, N frames, N cycles. The machine runs in the front-end's frames
// from then on; the goal's end is a stop.
enum DebugGoal { DEBUG_GOAL_NONE, DEBUG_GOAL_ADDRESS, DEBUG_GOAL_NEXT, DEBUG_GOAL_FINISH,
                 DEBUG_GOAL_FRAMES, DEBUG_GOAL_CYCLES };
void debug_go(DebugGoal goal, uint64_t amount);
// JSR, BSR and LBSR: what "next" steps over.
bool debug_is_call(int32_t pc);
// One instruction (or an interrupt entry) now; returns what it did.
std::string debug_step(void);
// A stop's message, kept for debug_take_stops and the answer.
void debug_stop(const std::string &message);
// The instruction about to run, as shown after a stop.
std::string debug_where(void);
uint64_t debug_cycles_shown(void);
uint64_t debug_frames_shown(void);
