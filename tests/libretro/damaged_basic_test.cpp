// The core built with BASIC images that do not load: a tape or a disk
// still starts, on the bare monitor, the failure in the front-end's log.
// Its own process, as the tests' front-end opens one core per process.
#include <gtest/gtest.h>

#include <string>

#include "tests/libretro/test_frontend.h"

namespace {

const std::string DIST = TO7_DIST_DIR;

TEST(DamagedBuiltInBasic, TheMediumStartsOnTheBareMonitorAndTheLogSaysWhy)
{
    TestFrontEnd &fe = front_end();
    ASSERT_TRUE(fe.open(TO7_LIBRETRO_PATH)) << fe.error;
    fe.system_dir.clear();                  // nothing there to take the free BASIC's place
    auto state_size = [&](const std::string &content, const char *basic) {
        fe.log.clear();
        fe.options["to7_basic"] = basic;
        fe.start();
        EXPECT_TRUE(fe.load(content));
        fe.run(5);
        size_t size = fe.core.serialize_size();
        fe.stop();
        return size;
    };
    for (const std::string &content : { DIST + "/k7/demo.k7", DIST + "/disk/demo.sap" }) {
        SCOPED_TRACE(content);
        size_t bare = state_size(content, "left out");
        EXPECT_FALSE(logged("BASIC")) << "the option leaves the BASIC out: nothing to say";
        EXPECT_EQ(state_size(content, "plugged in"), bare) << "no cartridge page went in";
        EXPECT_TRUE(logged("error: the built-in BASIC does not load"));
        EXPECT_TRUE(logged("the monitor runs without it"));
    }
}

}  // namespace
