// 6809 assembler, opcode index: maps each mnemonic to its table entries by
// addressing mode, read from the processor's own tables so the assembler
// and the processor cannot disagree about an encoding. Called by the
// encoder.
#include "tools/asm6809/asm6809_internal.h"

#include "cpu/mc6809.h"

#include <map>

// Other spellings of table mnemonics. A prefix alias covers every member
// of a family: "ASL" also gives ASLA, ASLB; the tables spell 0x48 ASLA but
// 0x58 LSLB, so both directions are needed.
struct AsmAlias {
    const char *table;
    const char *alias;
    bool prefix;
};

static const AsmAlias ASM_ALIASES[] = {
    /* table    alias     prefix */
    { "ASL",   "LSL",    true  },
    { "LSL",   "ASL",    true  },
    { "BCC",   "BHS",    false },
    { "BLO",   "BCS",    false },
    { "LBCC",  "LBHS",   false },
    { "LBLO",  "LBCS",   false },
    { "ANDC",  "ANDCC",  false },
};

static std::map<std::string, AsmOpcode> build_index()
{
    std::map<std::string, AsmOpcode> index;
    auto add = [&](const std::string &name, int mode, int entry) {
        auto it = index.find(name);
        if (it == index.end()) {
            AsmOpcode blank;
            for (int16_t &e : blank.index)
                e = -1;
            it = index.emplace(name, blank).first;
        }
        it->second.index[mode] = (int16_t)entry;
    };
    for (int i = 0; i < MC6809_TABLE_SIZE; i++) {
        std::string name = asm_trim(std::string(mc6809_mnemonics[i], 4));
        int mode = mc6809_modes[i];
        if (name.empty() || name[0] == '?' || name[0] == '-' || mode < 0 || mode >= MC6809_MODE_PREFIX)
            continue;
        add(name, mode, i);
        for (const AsmAlias &a : ASM_ALIASES) {
            std::string t = a.table;
            if (a.prefix ? name.compare(0, t.size(), t) == 0 : name == t)
                add(a.alias + name.substr(t.size()), mode, i);
        }
    }
    return index;
}

const AsmOpcode *asm_find_opcode(const std::string &name)
{
    static const std::map<std::string, AsmOpcode> index = build_index();
    auto it = index.find(name);
    return it == index.end() ? nullptr : &it->second;
}

void asm_push_opcode(std::vector<uint8_t> &out, int index)
{
    if (index >= 512)
        out.push_back(0x11);
    else if (index >= 256)
        out.push_back(0x10);
    out.push_back((uint8_t)(index & 0xFF));
}

int asm_operand_size(int index)
{
    return mc6809_lengths[index] - (index >= 256 ? 2 : 1);
}
