// Real software's start: a tape whose first file is a tokenized BASIC
// loader and whose second is machine code, both written here in the
// tape's block format, started with the program's start command RUN""
// as the front-ends type it; the loader CLEARs memory above its code,
// LOADMs the next file and EXECs it, and the machine code runs.
#include "tests/basic/basic_fixture.h"

#include "tools/asm6809/asm6809.h"
#include "tools/to7-k7/k7.h"

namespace {

// A tokenized program file from its lines (number, tokens and text):
// $FF, the size - 2, each line led by its own length, then 00 00.
std::vector<uint8_t> tokenized(const std::vector<std::pair<int, std::string>> &lines) {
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
    for (uint8_t b : body) file.push_back(b);
    return file;
}

class BasicLoaders : public BasicTest {
protected:
    void insert(const std::vector<uint8_t> &tape) {
        dir_.write("game.k7", tape);
        ASSERT_EQ(to7_cassette_load(dir_.path("game.k7").c_str()), 0) << to7_error_text;
    }
    RomTempDir dir_;
};

}  // namespace

TEST_F(BasicLoaders, RunStartsATapesBasicLoaderWhichRunsItsMachineCode) {
    // The machine code above the memory the loader keeps for BASIC: it
    // prints through the monitor and leaves a mark, then ends in a loop
    // of its own, as a game does.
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
    ASSERT_TRUE(code.ok) << code.errors.front();
    K7File game;
    std::string error;
    ASSERT_TRUE(k7_machine_code({ { code.origin, code.bytes } }, code.origin, game.data, error)) << error;
    game.name = "GAME";
    game.ext = "BIN";

    // 10 CLEAR ,&H7FFF   20 LOADM"":EXEC &H8000
    K7File loader;
    loader.name = "LOADER";
    loader.ext = "BAS";
    loader.type = K7_TYPE_BASIC;
    loader.data = tokenized({ { 10, "\xAE ,&H7FFF" }, { 20, "\xB3M\"\":\xA2 &H8000" } });

    std::vector<uint8_t> tape;
    ASSERT_TRUE(k7_append_file(tape, loader, error)) << error;
    ASSERT_TRUE(k7_append_file(tape, game, error)) << error;
    insert(tape);

    type_text("RUN\"\"\n");
    bool ran = false;
    for (int frame = 0; frame < 50 * 60 && !ran; frame++) {
        run_frames(1);
        ran = peek(0x8102) == 0xA5;
    }
    ASSERT_TRUE(ran) << screen();
    EXPECT_TRUE(screen_has("GAME ON")) << screen();
    // CLEAR ,&H7FFF put the string space's top below $8000.
    EXPECT_LT(peek16(0x8100), 0x8000);
    EXPECT_EQ(peek16(bsym("HIMEM")), 0x8000);
}
