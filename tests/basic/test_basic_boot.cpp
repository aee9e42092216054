// The free BASIC cartridge at start-up: the monitor starts it by its
// header, it shows its banner, the free bytes and the prompt, and it
// answers what machine code expects of the cartridge window.
#include "tests/basic/basic_fixture.h"

TEST_F(BasicTest, ColdStartShowsBannerFreeBytesAndPrompt) {
    EXPECT_EQ(row(0), "Free BASIC 1.0");
    EXPECT_NE(row(1).find(" bytes free"), std::string::npos) << screen();
    int free_bytes = std::stoi(row(1));
    EXPECT_GT(free_bytes, 10000);
    EXPECT_EQ(row(2), "Ok");
}
