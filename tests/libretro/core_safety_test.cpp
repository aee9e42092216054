// The core against a front-end that calls it in any order, and against
// hostile content: every sequence of three calls, with and without a game,
// runs without a fault (the sanitizer build checks the memory), a core
// without a game runs nothing and answers empty, a failed load leaves the
// game that was running exactly as it was (without a medium spoilt
// meanwhile, logged), and a FIFO, /dev/zero, a
// directory, a link loop or a 2 GB sparse file given as content or to the
// disk control is refused within a second.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/libretro/test_frontend.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string DIST = TO7_DIST_DIR;
const std::string DEMO_K7 = DIST + "/k7/demo.k7";
const std::string DEMO_SAP_FILE = DIST + "/disk/demo.sap";

class CoreSafety : public ::testing::Test {
protected:
    TestFrontEnd &fe = front_end();
    TempDir scratch_{ "to7_core_safety" };
    fs::path dir_;
    void SetUp() override
    {
        ASSERT_TRUE(fe.open(TO7_LIBRETRO_PATH)) << fe.error;
        ASSERT_FALSE(scratch_.path().empty());
        dir_ = scratch_.path();
        fs::create_directory(dir_ / "system");
        fe.start_clean((dir_ / "system").string());
    }
    void TearDown() override
    {
        fe.stop();
    }
};

// What the test expects of the core after each call: whether a game runs.
struct Model {
    bool loaded = false;
    std::vector<uint8_t> state;                // the last one taken
};

struct Call {
    const char *name;
    std::function<void(TestFrontEnd &, Model &, const std::string &missing)> act;
};

const std::vector<Call> CALLS = {
    { "run", [](TestFrontEnd &fe, Model &, const std::string &) { fe.run(2); } },
    { "serialize", [](TestFrontEnd &fe, Model &m, const std::string &) {
          size_t size = fe.core.serialize_size();
          EXPECT_EQ(size > 0, m.loaded);
          std::vector<uint8_t> into(size + 16);
          bool taken = fe.core.serialize(into.data(), into.size());
          EXPECT_EQ(taken, m.loaded);
          if (taken)
              m.state.assign(into.begin(), into.begin() + long(size));
      } },
    { "unserialize", [](TestFrontEnd &fe, Model &m, const std::string &) {
          std::vector<uint8_t> garbage(300000, 0x5A);
          EXPECT_FALSE(fe.core.unserialize(garbage.data(), garbage.size()));
          EXPECT_FALSE(fe.core.unserialize(nullptr, 0));
          if (!m.state.empty()) {
              EXPECT_EQ(fe.core.unserialize(m.state.data(), m.state.size()), m.loaded);
          }
      } },
    { "reset", [](TestFrontEnd &fe, Model &, const std::string &) { fe.core.reset(); } },
    { "unload", [](TestFrontEnd &fe, Model &m, const std::string &) {
          fe.core.unload_game();
          m.loaded = false;
      } },
    { "load", [](TestFrontEnd &fe, Model &m, const std::string &) {
          EXPECT_TRUE(fe.load(DEMO_K7));
          m.loaded = true;
      } },
    { "failed load", [](TestFrontEnd &fe, Model &, const std::string &missing) {
          EXPECT_FALSE(fe.load(missing));
      } },
    { "disk control", [](TestFrontEnd &fe, Model &, const std::string &missing) {
          retro_disk_control_ext_callback &d = fe.disk;
          d.set_eject_state(true);
          d.add_image_index();
          retro_game_info info{};
          info.path = missing.c_str();
          d.replace_image_index(d.get_num_images() - 1, &info);
          d.set_image_index(d.get_num_images() - 1);
          EXPECT_FALSE(d.set_eject_state(false));
          d.set_image_index(0);
          d.set_eject_state(false);
          char label[64];
          d.get_image_label(0, label, sizeof label);
      } },
};

}  // namespace

TEST_F(CoreSafety, EveryOrderOfThreeCallsRunsWithoutAFault)
{
    ASSERT_TRUE(fe.disk_set);
    const std::string missing = (dir_ / "missing.k7").string();
    const size_t n = CALLS.size();
    for (size_t a = 0; a < n; a++)
        for (size_t b = 0; b < n; b++)
            for (size_t c = 0; c < n; c++) {
                SCOPED_TRACE(std::string(CALLS[a].name) + ", " + CALLS[b].name + ", " + CALLS[c].name);
                Model model;
                for (size_t i : { a, b, c })
                    CALLS[i].act(fe, model, missing);
                EXPECT_EQ(fe.core.serialize_size() > 0, model.loaded);
                fe.stop();
                fe.start();
            }
}

// The game goes on from exactly where it was, its tape at its byte: the
// frames after the refused load are those it would have run anyway.
TEST_F(CoreSafety, AFailedLoadLeavesTheRunningGameAsItWas)
{
    ASSERT_TRUE(fe.load(DEMO_K7));
    fe.run(300);
    const std::vector<uint8_t> before = fe.serialize();
    ASSERT_FALSE(before.empty());
    fe.run(100);
    const std::vector<uint8_t> reference = fe.serialize();
    ASSERT_NE(reference, before) << "the frames run";

    ASSERT_TRUE(fe.unserialize(before));
    EXPECT_FALSE(fe.load((dir_ / "missing.sap").string()));
    EXPECT_EQ(fe.serialize(), before) << "the machine as it was";
    fe.run(100);
    EXPECT_EQ(fe.serialize(), reference) << "and running on as it would have";
    char path[512];
    ASSERT_TRUE(fe.disk.get_image_path(0, path, sizeof path));
    EXPECT_EQ(std::string(path), DEMO_K7) << "its image list too";
}

TEST_F(CoreSafety, HostileContentAndImagesAreRefusedWithinASecond)
{
    for (const char *extension : { ".k7", ".sap", ".zip", ".m7" }) {
        std::vector<HostileFile> files = hostile_files(dir_.string(), extension);
        ASSERT_EQ(files.size(), 5u);
        const auto listing = dir_listing(dir_.string());
        for (const HostileFile &f : files) {
            SCOPED_TRACE(f.what + " as " + extension);
            double seconds = 0;
            int answer = bounded_call([&] {
                if (!fe.load(DEMO_K7))
                    return 1;
                fe.run(5);
                std::vector<uint8_t> running = fe.serialize();
                if (fe.load(f.path))
                    return 2;
                if (fe.serialize() != running)
                    return 3;
                retro_disk_control_ext_callback &d = fe.disk;
                retro_game_info info{};
                info.path = f.path.c_str();
                d.set_eject_state(true);
                d.add_image_index();
                // Refused at once when it is no tape or disk by its name.
                if (!d.replace_image_index(1, &info))
                    return 0;
                d.set_image_index(1);
                return d.set_eject_state(false) ? 4 : 0;
            }, 5000, &seconds);
            EXPECT_EQ(answer, 0);
            EXPECT_LT(seconds, 1.0);
        }
        EXPECT_EQ(dir_listing(dir_.string()), listing);
        for (const HostileFile &f : files)
            fs::remove_all(f.path);
    }
}

// The running game's medium spoilt (a damaged disk, a tape gone) while
// another game fails to load: the game comes back without it, its drive
// or deck empty, the tray open for the front-end to put one back, and the
// log naming the file.
TEST_F(CoreSafety, AGameBroughtBackWithoutItsMediumSaysSoAndRuns)
{
    const struct { const char *what; const char *name; const std::string &demo; bool remove;
                   const char *said; } CASES[] = {
        { "damaged disk", "work.sap", DEMO_SAP_FILE, false, "does not load again in drive 0" },
        { "tape gone",    "work.k7",  DEMO_K7,       true,  "does not load again" },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        const std::string medium = (dir_ / c.name).string();
        fs::copy_file(c.demo, medium, fs::copy_options::overwrite_existing);
        fe.log.clear();
        ASSERT_TRUE(fe.load(medium));
        fe.run(50);
        if (c.remove)
            fs::remove(medium);
        else
            file_put(medium, std::vector<uint8_t>(1000, 'x'));
        EXPECT_FALSE(fe.load((dir_ / "missing.k7").string()));
        EXPECT_GT(fe.core.serialize_size(), 0u) << "the game runs on";
        EXPECT_TRUE(logged(medium)) << c.said;
        EXPECT_TRUE(logged(c.said));
        EXPECT_TRUE(fe.disk.get_eject_state());
        fe.run(10);
        fe.stop();
        fe.start();
    }
}
