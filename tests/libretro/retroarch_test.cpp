// End to end: Debian's own RetroArch, under an Xvfb of its own (display
// 7021), loads the built core with the shipped demo tape
// and takes its screenshot after a fixed number of frames; the picture
// must be the show-case's. RetroArch gets a configuration and a HOME of
// the test's own, so nothing of the user's is read or written. Skipped
// where RetroArch or Xvfb is not installed, and in sanitizer builds.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A display of this test's own: the window tests take theirs with
// xvfb-run -a from 99 up, and two servers asked for one number at once
// would fail each other.
constexpr int DISPLAY_NUMBER = 7021;

bool installed(const char *tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// RGB rows of a PNG file; empty when it cannot be read.
struct Picture {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(double fx, double fy) const
    {
        size_t i = 3 * (size_t(fy * height) * width + size_t(fx * width));
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};

Picture load_picture(const std::string &path)
{
    Picture picture;
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str())) {
        png.format = PNG_FORMAT_RGB;
        picture.rgb.resize(PNG_IMAGE_SIZE(png));
        if (png_image_finish_read(&png, nullptr, picture.rgb.data(), 0, nullptr)) {
            picture.width = png.width;
            picture.height = png.height;
        }
    }
    return picture;
}

TEST(RetroArch, ShowsTheShowcaseFromTheDemoTape)
{
#ifdef TO7_SANITIZED
    GTEST_SKIP() << "RetroArch cannot load a core built with the sanitizers";
#endif
#ifdef TO7_FOREIGN_CORE
    GTEST_SKIP() << "this machine's RetroArch cannot load a core built for another processor";
#endif
    if (!installed("retroarch") || !installed("xvfb-run"))
        GTEST_SKIP() << "retroarch or xvfb-run not installed";
    char name[] = "/tmp/to7_retroarch_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    fs::path dir = name;
    for (const char *sub : { "system", "saves", "states", "shots" })
        fs::create_directory(dir / sub);
    fs::path shot = dir / "shot.png";
    std::ofstream(dir / "retroarch.cfg")
        << "video_driver = \"gl\"\n"
        << "audio_driver = \"null\"\naudio_enable = \"false\"\n"
        << "video_vsync = \"false\"\nvideo_fullscreen = \"false\"\n"
        << "config_save_on_exit = \"false\"\nhistory_list_enable = \"false\"\n"
        << "video_font_enable = \"false\"\n"
        << "system_directory = \"" << (dir / "system").string() << "\"\n"
        << "savefile_directory = \"" << (dir / "saves").string() << "\"\n"
        << "savestate_directory = \"" << (dir / "states").string() << "\"\n"
        << "screenshot_directory = \"" << (dir / "shots").string() << "\"\n";

    std::string command = "cd '" + dir.string() + "' && HOME='" + dir.string() + "' "
        "timeout 120 xvfb-run -n " + std::to_string(DISPLAY_NUMBER) + " -s '-screen 0 640x480x24' retroarch"
        " --config '" + (dir / "retroarch.cfg").string() + "'"
        " -L '" TO7_LIBRETRO_PATH "' --max-frames=400 --max-frames-ss"
        " --max-frames-ss-path='" + shot.string() + "'"
        " '" TO7_DIST_DIR "/k7/demo.k7' >retroarch.log 2>&1";
    int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << "see " << (dir / "retroarch.log").string();

    Picture picture = load_picture(shot.string());
    ASSERT_GT(picture.width, 0u) << "no screenshot from RetroArch";
    // The show-case's colour row: 16 colours in 16 two-cell bands on text
    // row 4 of 25, whatever the scale RetroArch drew the picture at.
    std::set<uint32_t> colours;
    for (int c = 0; c < 16; c++)
        colours.insert(picture.at((c * 16 + 8) / 320.0, (4 * 8 + 4) / 200.0));
    EXPECT_EQ(colours.size(), 16u) << "the screenshot is not the show-case's";
    if (!HasFailure())
        fs::remove_all(dir);
}

}  // namespace
