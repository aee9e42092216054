// BASIC test fixture: loads the cartridge once per process beside the
// free monitor, types lines at the BASIC's prompt and reads its screen.
#include "tests/basic/basic_fixture.h"
#include "tests/rom/rom_screen.h"
#include "tests/support/rom_load.h"

#include <unistd.h>

#include <map>

namespace {

std::map<std::string, int32_t> basic_symbols;
std::string plugged;            // the image in the cartridge slot

}  // namespace

void BasicTest::SetUpTestSuite() {
    if (!basic_symbols.empty()) return;
    RomTest::SetUpTestSuite();
    basic_symbols = symbol_file_read(TO7_BASIC_SYMBOLS);
    // The BASIC runs beside the disk ROM as well, which the monitor's own
    // tests leave out: the ROMs again, this time with it.
    to7_free_memory();
    ASSERT_TRUE(roms_loaded_from(TO7_ROM_DIR, TO7_ROMS_WITH_DISK));
    ASSERT_TRUE(to7_load_cartridge(TO7_BASIC_IMAGE)) << to7_error_text;
    plugged = TO7_BASIC_IMAGE;
}

void BasicTest::SetUp() {
    ASSERT_FALSE(basic_symbols.empty()) << "no symbols in " << TO7_BASIC_SYMBOLS;
    if (plugged != TO7_BASIC_IMAGE) {
        ASSERT_TRUE(to7_load_cartridge(TO7_BASIC_IMAGE)) << to7_error_text;
        plugged = TO7_BASIC_IMAGE;
    }
    RomTest::SetUp();
    prompts_ = 0;
    ASSERT_TRUE(wait_ready(5)) << screen();
}

void BasicTest::plug_basic(const char *image) {
    ASSERT_TRUE(to7_load_cartridge(image)) << to7_error_text;
    plugged = image;
    // As SetUp starts: the monitor's first second before any key.
    to7_release_all_inputs();
    to7_cold_reset();
    run_frames(50);
    prompts_ = 0;
    ASSERT_TRUE(wait_ready(5)) << screen();
}

int32_t BasicTest::bsym(const std::string &name) const {
    auto it = basic_symbols.find(name);
    if (it == basic_symbols.end()) {
        ADD_FAILURE() << "BASIC symbol " << name << " not found";
        return 0;
    }
    return it->second;
}

std::string BasicTest::row(int r) const {
    RomScreen screen{ sym("FONT"), cursor_row(), cursor_col(), peek(bsym("CURVIS")) != 0 };
    return rom_screen_row(screen, r);
}

std::string BasicTest::screen() const {
    std::string text;
    for (int r = 0; r < 25; r++) text += row(r) + "\n";
    return text;
}

bool BasicTest::wait_ready(int seconds) {
    for (int i = 0; i < seconds * 50; i++) {
        if (peek(bsym("WAITLN")) != 0 && peek(bsym("READYN")) != prompts_) {
            prompts_ = peek(bsym("READYN"));
            return true;
        }
        run_frames(1);
    }
    return false;
}

void BasicTest::type_line(const std::string &line) {
    prompts_ = peek(bsym("READYN"));
    type_text(line + "\n");
}

void BasicTest::enter(const std::vector<std::string> &lines) {
    for (const std::string &line : lines) {
        type_line(line);
        ASSERT_TRUE(wait_ready()) << "no prompt after " << line << "\n" << screen();
    }
}

std::string BasicTest::run(const std::string &line, int seconds) {
    type_line("CLS");
    EXPECT_TRUE(wait_ready());
    int start = cursor_row();
    type_line(line);
    EXPECT_TRUE(wait_ready(seconds)) << "no prompt after " << line << "\n" << screen();
    // The typed line's rows first, "Ok" the last row before the cursor's.
    int first = start + int(line.size()) / 40 + 1;
    int last = cursor_row() - 1;
    std::string out;
    for (int r = first; r < last; r++) out += row(r) + "\n";
    if (last < 0 || row(last) != "Ok") out += "(no Ok) " + screen();
    return out;
}

std::vector<uint8_t> BasicTest::program_bytes() const {
    std::vector<uint8_t> bytes;
    int32_t at = peek16(bsym("TXTTAB"));
    int32_t end = peek16(bsym("VARTAB"));
    for (; at < end && bytes.size() < 65536; at++) bytes.push_back(peek(at));
    return bytes;
}
