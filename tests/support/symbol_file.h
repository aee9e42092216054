// Symbol files of the project's assembler ("NAME EQU $hex", a line each),
// read back by the tests that find a ROM's or a program's variables and
// routines by name; and the show-case demo's own digit glyphs, which the
// tests reading its frame counter off a picture match cell by cell. Used
// by the ROM, disk ROM, BASIC, front-end, libretro and web tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

// Every symbol of the file by name; empty when it cannot be read. Lines
// of another form are passed over.
inline std::map<std::string, int32_t> symbol_file_read(const std::string &path)
{
    std::map<std::string, int32_t> symbols;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, equ, value;
        if (fields >> name >> equ >> value && equ == "EQU" && value.size() > 1 && value[0] == '$')
            symbols[name] = int32_t(std::stol(value.substr(1), nullptr, 16));
    }
    return symbols;
}

// The value of `name` in `symbols`, -1 when it has none.
inline int32_t symbol_or_none(const std::map<std::string, int32_t> &symbols, const std::string &name)
{
    auto found = symbols.find(name);
    return found == symbols.end() ? -1 : found->second;
}

// The show-case draws its counter with ten glyphs of its own (DIGITS,
// 8 bytes each), taken here from its machine-code file in `demo_dir`
// (SHOWCASE.BIN: a 5-byte record header, then the bytes from START on)
// and its symbols (showcase.sym); empty when either is missing or short.
inline std::vector<uint8_t> showcase_digits(const std::string &demo_dir)
{
    auto symbols = symbol_file_read(demo_dir + "/showcase.sym");
    int32_t digits = symbol_or_none(symbols, "DIGITS"), start = symbol_or_none(symbols, "START");
    std::vector<uint8_t> bytes = file_bytes(demo_dir + "/SHOWCASE.BIN");
    size_t at = size_t(5 + digits - start);
    if (digits < 0 || start < 0 || digits < start || bytes.size() < at + 80)
        return {};
    return std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at) + 80);
}
