// Debugger and monitor: the whole interface of the debug/ library (named
// debugger.h: the standard library keeps a debug/debug.h of its own).
//
// Breakpoints (with a hit count and a condition on registers and memory),
// watchpoints on reads and writes of address ranges, stops on interrupt
// entries, undefined opcodes and traps, stepping, an instruction trace and
// symbols, over the running machine; and the one command language every
// front-end speaks (debug_command). No SDL and no window here: the
// desktop program, the headless runner and the monitor socket
// (debug/debug_socket.h) each drive it their own way. Nothing costs the
// machine anything while nothing is set: a frame then runs exactly as
// to7_run_frame runs it.
// There is one debugger; its state is module-global.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// After the ROMs are loaded (it wraps the machine's bus when watching).
void debug_init(void);
// Forgets every breakpoint, watchpoint, stop, goal, trace and symbol.
void debug_reset(void);

// ---- Running ---------------------------------------------------------------

// Runs the machine for one frame, or the rest of an open one, unless it is
// stopped; returns true when a frame ended (the front-end shows it and
// takes its sound). Stops on the way leave the machine stopped.
bool debug_run_frame(void);
bool debug_stopped(void);
// Stops the machine where it stands (F10, a client's "stop"): between
// instructions, inside the frame if one is open.
void debug_break_in(void);
// The stop messages (one line each) since the last call, oldest first.
std::vector<std::string> debug_take_stops(void);
// Frames ended through debug_run_frame and the debugger's own runs.
uint64_t debug_frame_count(void);

// ---- Commands ----------------------------------------------------------------

struct DebugAnswer {
    std::vector<std::string> lines;
    bool ok = true;             // false: the command was refused (lines say why)
    bool quit = false;          // "quit": the front-end ends its session
};

// Runs one line of the command language; `help` lists it.
DebugAnswer debug_command(const std::string &line);
// Checks ("check EXPR") that came out false since start or the last reset.
int debug_failed_checks(void);
// Stops by breakpoint, watchpoint or catch since start or the last reset.
int debug_break_hits(void);

// ---- Symbols -----------------------------------------------------------------

// Loads `NAME EQU $ADDR`, `NAME $ADDR` and `NAME = $ADDR` lines (the
// assembler's --symbols file among them), adding to those loaded; false
// with `error` set when the file cannot be read. Lines of another form
// are skipped and counted in `skipped`.
bool debug_load_symbols(const std::string &path, int &loaded, int &skipped, std::string &error);
// The name at an address ("" when none), and the address of a name (-1).
std::string debug_symbol_at(int32_t address);
int32_t debug_symbol_value(const std::string &name);

// ---- Views shared by every front-end ------------------------------------------

// One instruction as the processor's disassembler gives it (with its
// bytes), a symbol for its address operand appended; returns its length.
int debug_disassemble(int32_t address, std::string &line);
// The registers as one line: "A=20 B=00 X=1234 ... CC=84 [E.....Z.]".
std::string debug_registers_line(void);
// The instruction trace's line for the instruction about to run.
std::string debug_trace_line(void);
