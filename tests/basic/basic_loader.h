// Real software's shapes for the start-command tests: GAME.BIN, machine
// code above the memory a loader keeps for BASIC that prints "GAME ON"
// through the monitor, leaves GAME_MARK_VALUE at GAME_MARK and loops as a
// game does; LOADER.BAS, the tokenized BASIC loader that CLEARs memory,
// LOADMs the game and EXECs it; both in the tape's block format by the
// tape library, the disk's by the caller. Used by the BASIC's, the
// program's and the core's tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/asm6809/asm6809.h"
#include "tools/to7-k7/k7.h"

constexpr uint16_t GAME_MARK = 0x8102;
constexpr uint8_t GAME_MARK_VALUE = 0xA5;

// A tokenized program file from its lines (number, tokens and text):
// $FF, the size - 2, each line led by its own length, then 00 00.
inline std::vector<uint8_t> basic_tokenized(const std::vector<std::pair<int, std::string>> &lines)
{
    std::vector<uint8_t> body;
    auto word = [&body](size_t w) { body.push_back(uint8_t(w >> 8)); body.push_back(uint8_t(w)); };
    for (const auto &[number, text] : lines) {
        word(text.size() + 5);
        word(size_t(number));
        for (char c : text) body.push_back(uint8_t(c));
        body.push_back(0);
    }
    word(0);
    std::vector<uint8_t> file;
    file.push_back(0xFF);
    file.push_back(uint8_t((body.size() + 1) >> 8));
    file.push_back(uint8_t(body.size() + 1));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// GAME.BIN; false with the reason in `error`.
inline bool basic_game_file(K7File &game, std::string &error)
{
    AsmResult code = asm6809_assemble(
        "        ORG     $8000\n"
        "START   LDX     #TEXT\n"
        "LOOP    LDB     ,X+\n"
        "        BEQ     DONE\n"
        "        JSR     $E803\n"
        "        BRA     LOOP\n"
        "DONE    LDD     $6158           ; what the BASIC left in place\n"
        "        STD     $8100\n"
        "        LDA     #$A5\n"
        "        STA     $8102\n"
        "HANG    BRA     HANG\n"
        "TEXT    FCC     \"GAME ON\"\n"
        "        FCB     0\n");
    if (!code.ok) {
        error = code.errors.front();
        return false;
    }
    game.name = "GAME";
    game.ext = "BIN";
    return k7_machine_code({ { code.origin, code.bytes } }, code.origin, game.data, error);
}

// LOADER.BAS: 10 CLEAR ,&H7FFF   20 LOADM"<game>":EXEC &H8000
inline K7File basic_loader_file(const std::string &game)
{
    K7File loader;
    loader.name = "LOADER";
    loader.ext = "BAS";
    loader.type = K7_TYPE_BASIC;
    loader.data = basic_tokenized({ { 10, "\xAE ,&H7FFF" }, { 20, "\xB3M\"" + game + "\":\xA2 &H8000" } });
    return loader;
}

// A tape of the files in order; false with the reason in `error`.
inline bool basic_tape(const std::vector<K7File> &files, std::vector<uint8_t> &tape, std::string &error)
{
    for (const K7File &file : files)
        if (!k7_append_file(tape, file, error))
            return false;
    return true;
}
