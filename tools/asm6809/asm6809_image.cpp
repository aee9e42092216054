// 6809 assembler, output: lays the assembled bytes out as a raw image of
// a chosen address range and writes the symbol table as EQU lines, which
// another source can INCLUDE. Called by the asm6809 program and the ROM
// builds.
#include "tools/asm6809/asm6809_internal.h"

#include <cstdio>

bool asm6809_image(const AsmResult &result, uint32_t base, uint32_t size, uint8_t fill,
                   std::vector<uint8_t> &out, std::string &error)
{
    std::vector<uint8_t> image(size, fill);
    uint64_t end = (uint64_t)base + size;
    for (size_t i = 0; i < result.bytes.size(); i++) {
        if (i < result.emitted.size() && !result.emitted[i])
            continue;
        uint64_t address = (uint64_t)result.origin + i;
        if (address < base || address >= end) {
            char text[128];
            snprintf(text, sizeof text, "code at $%04llX lies outside the image $%04X-$%04llX",
                     (unsigned long long)address, (unsigned)base, (unsigned long long)(end - 1));
            error = size == 0 ? "code lies outside the empty image" : text;
            return false;
        }
        image[address - base] = result.bytes[i];
    }
    out.swap(image);
    return true;
}

std::string asm6809_symbol_text(const AsmResult &result)
{
    std::string text;
    for (const auto &s : result.symbols) {
        char line[160];
        if (s.second >= 0 && s.second <= 0xFFFF)
            snprintf(line, sizeof line, "%-23s EQU $%04X\n", s.first.c_str(), (unsigned)s.second);
        else
            snprintf(line, sizeof line, "%-23s EQU %d\n", s.first.c_str(), (int)s.second);
        text += line;
    }
    return text;
}
