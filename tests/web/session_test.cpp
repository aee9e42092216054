// Web session, natively: the demo tape, disk and a zipped tape start the
// show-case as the command line starts them; files of no kind, damaged
// or refused change nothing, the content in place running on; typed keys
// reach the matrix no faster than the ROM's scan takes them; a state the
// page saves is a state file the desktop loads, and loads back; the ROM
// folder's BASIC runs under every tape and disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "machine/to7_internal.h"
#include "tests/media/media_test_util.h"
#include "tests/support/symbol_file.h"
#include "web/session.h"

namespace {

std::string dist(const char *name) { return std::string(TO7_DIST_DIR) + "/" + name; }

std::vector<uint8_t> machine_state(void)
{
    std::vector<uint8_t> state(to7_snapshot_size());
    EXPECT_TRUE(to7_save_snapshot_memory(state.data(), state.size()));
    return state;
}

int open_bytes(const std::string &name, const std::vector<uint8_t> &bytes)
{
    return web_open(name.c_str(), bytes.data(), int(bytes.size()));
}

void run_frames(int n)
{
    for (int i = 0; i < n; i++)
        web_run_frame();
}

// The show-case counts its pictures in FRAMES (its symbol file names it).
int32_t showcase_frames_address(void)
{
    return symbol_or_none(symbol_file_read(std::string(TO7_DEMO_SYMBOLS_DIR) + "/showcase.sym"), "FRAMES");
}

int showcase_pictures(void)
{
    int32_t at = showcase_frames_address();
    return at < 0 ? -1 : *to7_ram_at(at) << 8 | *to7_ram_at(at + 1);
}

class WebSession : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static TempDir work{ "to7-media" };
        static bool started = web_init(TO7_DIST_DIR, work.path().c_str()) == 1;
        ASSERT_TRUE(started) << web_error();
    }
    TempDir dir_{ "to7-media" };
};

}  // namespace

TEST_F(WebSession, TheDemoMediaStartTheShowcaseAsTheCommandLineStartsThem)
{
    ASSERT_GE(showcase_frames_address(), 0);
    zip_put(dir_.file("tape.zip"), { { "README", { 'h', 'i' } }, { "demo.k7", file_bytes(dist("k7/demo.k7")) } });
    const struct { std::string path; const char *name; } CASES[] = {
        { dist("k7/demo.k7"),     "demo.k7" },
        { dist("disk/demo.sap"),  "demo.sap" },
        { dir_.file("tape.zip"),  "tape.zip" },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(open_bytes(c.path, file_bytes(c.path)), 0) << web_error();
        run_frames(700);
        EXPECT_GE(showcase_pictures(), 2);
    }
}

// The ROM folder's BASIC is in the cartridge slot under every tape and
// its disk image under every disk: a cartridge opened takes its place,
// the next tape brings it back.
TEST_F(WebSession, TheRomFoldersBasicRunsUnderEveryMedium)
{
    std::vector<uint8_t> basic = file_bytes(dist("memo7/basic.m7"));
    std::vector<uint8_t> basic128 = file_bytes(dist("memo7/basic128.m7"));
    if (basic.empty())
        GTEST_SKIP() << "built without the free BASIC";
    auto image_in = [&](const std::vector<uint8_t> &image) {
        return to7_mem.cart_pages == int32_t(image.size() / 16384)
               && std::equal(image.begin(), image.begin() + 16384, to7_mem.cart[0]);
    };
    auto basic_in = [&] { return image_in(basic); };
    ASSERT_NE(basic, basic128);
    ASSERT_EQ(open_bytes("demo.sap", file_bytes(dist("disk/demo.sap"))), 0) << web_error();
    EXPECT_TRUE(image_in(basic128));
    ASSERT_EQ(open_bytes("demo.k7", file_bytes(dist("k7/demo.k7"))), 0) << web_error();
    EXPECT_TRUE(basic_in());
    std::vector<uint8_t> cartridge(4096, 0x12);
    cartridge[40] = 0x20;
    ASSERT_EQ(open_bytes("game.m7", cartridge), 0) << web_error();
    EXPECT_EQ(to7_mem.cart_pages, 1);
    ASSERT_EQ(open_bytes("demo.k7", file_bytes(dist("k7/demo.k7"))), 0) << web_error();
    EXPECT_TRUE(basic_in());
    run_frames(700);
    EXPECT_GE(showcase_pictures(), 2);
}

TEST_F(WebSession, RefusedFilesChangeNothing)
{
    ASSERT_EQ(open_bytes("demo.k7", file_bytes(dist("k7/demo.k7"))), 0) << web_error();
    run_frames(300);
    std::vector<uint8_t> sap = file_bytes(dist("disk/demo.sap"));
    const struct { const char *name; std::vector<uint8_t> bytes; } CASES[] = {
        { "notes.txt",   { 'h', 'i' } },
        { "junk.zip",    std::vector<uint8_t>(500, 0x55) },
        { "cut.sap",     std::vector<uint8_t>(sap.begin(), sap.end() - 1) },
        { "junk.stz",    std::vector<uint8_t>(500, 0x1F) },
        { "nospace.m7",  std::vector<uint8_t>(4096, 0x12) },
        { "",            {} },
    };
    const std::vector<uint8_t> before = machine_state();
    const std::string media = web_media_path();
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(open_bytes(c.name, c.bytes), 1);
        EXPECT_STRNE(web_error(), "");
        EXPECT_TRUE(machine_state() == before);
        EXPECT_EQ(web_media_path(), media);
        EXPECT_EQ(to7_cassette_inserted(), media);
    }
    // The show-case runs on from the tape that stayed in.
    run_frames(400);
    EXPECT_GE(showcase_pictures(), 2);
}

TEST_F(WebSession, TypedKeysReachTheMatrixNoFasterThanTheScanTakesThem)
{
    ASSERT_EQ(open_bytes("demo.k7", file_bytes(dist("k7/demo.k7"))), 0) << web_error();
    run_frames(400);                       // the start command typed and done
    const int keys[] = { web_char_key('h'), web_char_key('H'), web_char_key('I') };
    ASSERT_EQ(keys[0], keys[1]);
    ASSERT_GE(keys[2], 0);
    // A fast typist: H, H again and I, all within one frame.
    for (int key : { keys[0], keys[0], keys[2] }) {
        web_key(key, 1);
        web_key(key, 0);
    }
    auto down = [](int key) { return (kbd_rows[TO7_KEY_TABLE[key].row] & TO7_KEY_TABLE[key].mask) == 0; };
    std::vector<std::pair<int, bool>> changes;     // frame, down: each change of H or I
    bool was[2] = { false, false };
    for (int frame = 0; frame < 40; frame++) {
        web_run_frame();
        for (int k = 0; k < 2; k++) {
            bool now = down(keys[2 * k]);
            if (now != was[k])
                changes.emplace_back(frame, now);
            was[k] = now;
        }
    }
    ASSERT_EQ(changes.size(), 6u);
    for (size_t i = 1; i < changes.size(); i++) {
        int gap = changes[i].first - changes[i - 1].first;
        EXPECT_NE(changes[i].second, changes[i - 1].second) << i;
        EXPECT_GE(gap, int(changes[i].second ? TO7_KEY_GAP_FRAMES : TO7_KEY_HOLD_FRAMES)) << i;
    }
}

TEST_F(WebSession, AStateThePageSavesIsAStateFileThatLoadsBack)
{
    ASSERT_EQ(open_bytes("demo.k7", file_bytes(dist("k7/demo.k7"))), 0) << web_error();
    run_frames(500);
    int size = web_save_state();
    ASSERT_GT(size, 0);
    std::vector<uint8_t> stz(web_state_bytes(), web_state_bytes() + size);
    const std::vector<uint8_t> saved = machine_state();
    file_put(dir_.file("page.stz"), stz);

    run_frames(100);
    ASSERT_TRUE(to7_load_snapshot(dir_.file("page.stz").c_str()));
    EXPECT_TRUE(machine_state() == saved) << "the desktop's loader";
    run_frames(100);
    ASSERT_EQ(open_bytes("page.stz", stz), 0) << web_error();
    EXPECT_TRUE(machine_state() == saved) << "opened on the page";
}
