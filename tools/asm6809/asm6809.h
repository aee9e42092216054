// 6809 assembler: the whole interface of asm6809_lib.
//
// A two-pass Motorola-syntax assembler that finds every encoding through
// the processor's own tables (cpu/mc6809.h), so the code it produces is by
// construction the code the processor decodes. Called by the asm6809
// command-line program, by the ROM and demo builds, and by the processor
// and machine tests, which write their programs as inline assembly.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct AsmOptions {
    std::string file_name = "<source>";      // used in messages
    std::vector<std::string> include_dirs;   // searched by INCLUDE (after the including file's dir)
    // Operands as mc6809_disassemble prints them: bare numbers are
    // hexadecimal, ".nn" is direct, ">nnnn" extended, "#nn" immediate, and
    // the digit count of an indexed offset fixes its encoding size.
    bool disasm_dialect = false;
};

struct AsmResult {
    bool ok = false;
    std::vector<std::string> errors;          // "file:line: message"
    uint32_t origin = 0;                      // lowest address emitted
    std::vector<uint8_t> bytes;               // origin .. highest emitted address, gaps 0xFF
    std::vector<bool> emitted;                // per byte of `bytes`: false in the gaps
    std::map<std::string, int32_t> symbols;
    std::string listing;
    int32_t entry = -1;                       // END operand, -1 when absent
};

// Assembles `source`; never throws. On failure `ok` is false, `errors`
// holds every message found and `bytes` is empty.
AsmResult asm6809_assemble(const std::string &source, const AsmOptions &options = {});
// As above for a file; messages name `path` unless options.file_name is set.
AsmResult asm6809_assemble_file(const std::string &path, const AsmOptions &options = {});
// Lays [base, base + size) out in `out` with `fill` where nothing was emitted; false with a message when any byte lies outside.
bool asm6809_image(const AsmResult &result, uint32_t base, uint32_t size, uint8_t fill, std::vector<uint8_t> &out, std::string &error);
// The symbol table as a source file of EQU lines, sorted by name.
std::string asm6809_symbol_text(const AsmResult &result);
