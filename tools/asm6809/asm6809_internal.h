// 6809 assembler, private half: the records and helpers shared by the
// source reader, the expression evaluator, the opcode index and the
// instruction encoder. Only files of tools/asm6809/ include it.
#pragma once

#include "tools/asm6809/asm6809.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- Source ------------------------------------------------------------

// One line of the flattened source: INCLUDE files are spliced in once, at
// reading time, so both passes walk the very same list.
struct AsmLine {
    int file;            // index into AsmSource::files
    int number;          // 1-based line number inside that file
    std::string text;
};

struct AsmSource {
    std::vector<std::string> files;
    std::vector<AsmLine> lines;
    std::vector<std::pair<int, std::string>> errors;   // line index, message
};

// The three fields of a statement. `operand` has its comment removed and
// is trimmed; for FCC/FCS it keeps its delimiters.
struct AsmFields {
    std::string label;
    std::string op;
    std::string operand;
};

// False with `error` set when the line cannot be split (an unclosed string).
bool asm_split_line(const std::string &text, AsmFields &fields, std::string &error);
// Appends `text` (from file `name`, whose directory is `dir`) to `source`,
// splicing INCLUDE files found through `include_dirs`.
void asm_read_source(AsmSource &source, const std::string &text, const std::string &name,
                     const std::string &dir, const std::vector<std::string> &include_dirs,
                     int depth);
std::string asm_upper(const std::string &text);
// "." for a bare file name.
std::string asm_dir_of(const std::string &path);
std::string asm_trim(const std::string &text);

// ---- Expressions -------------------------------------------------------

// Evaluation context. `lookup` answers false for a symbol without a value
// yet; evaluation then goes on with 0 and clears `known`, so pass 1 can
// size an instruction whose operand is a forward reference.
struct AsmEval {
    std::function<bool(const std::string &, int64_t &)> lookup;
    int64_t pc = 0;
    bool hex_default = false;     // disassembler dialect: bare numbers are hex
    bool known = true;
    std::string undefined;        // first symbol without a value
    std::string error;
};

// Evaluates the whole of `text`; false with ev.error set on a syntax error.
bool asm_eval(const std::string &text, AsmEval &ev, int64_t &value);
bool asm_is_symbol_start(char c);
bool asm_is_symbol_char(char c);

// ---- Opcode index ------------------------------------------------------

// Table indices (0-767) of one mnemonic, by Mc6809Mode; -1 where the
// instruction has no such form.
struct AsmOpcode {
    int16_t index[7];
};

// Looks up an upper-case mnemonic, aliases included; nullptr when unknown.
const AsmOpcode *asm_find_opcode(const std::string &name);
// The opcode bytes of table entry `index` (prefix first).
void asm_push_opcode(std::vector<uint8_t> &out, int index);
// Operand bytes of entry `index` as the table counts them.
int asm_operand_size(int index);

// ---- Instruction encoder -----------------------------------------------

// What pass 1 decided about an operand's size, kept for pass 2 so both
// passes lay out the same bytes.
enum AsmForm : int8_t {
    ASM_FORM_UNSET = 0,
    ASM_FORM_DIRECT, ASM_FORM_EXTENDED,
    ASM_FORM_ZERO, ASM_FORM_OFF5, ASM_FORM_OFF8, ASM_FORM_OFF16,
};

struct AsmInstruction {
    std::string name;             // upper case, as written
    const AsmOpcode *opcode;
    std::string operand;
    int64_t pc;
    int dp;
    bool final_pass;
    bool dialect;
    AsmForm *form;                // per-line memo
    // out
    std::vector<uint8_t> bytes;
    int table_index = -1;
    std::string error;
};

// Encodes one instruction; false with ins.error set. `ev` carries the
// symbol lookup; its pc is set by the encoder.
bool asm_encode(AsmInstruction &ins, AsmEval &ev);
