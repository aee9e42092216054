// The debugger in the program: in-process, F10 stops the machine and the
// view takes the picture's place, Tab gives the picture back unchanged,
// typed commands run and F10 goes on; and the real program, started with
// --debug and a monitor port under SDL's dummy drivers, waits stopped
// while a client on 127.0.0.1 steps it, writes and reads memory, lets it
// run and stops it again, a second client turned away. Waits are bounded.
#include "program_dir.h"
#include "tests/support/rom_load.h"

#include "tests/support/loopback.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "debug/debugger.h"
#include "host/host.h"
#include "host/platform.h"
#include "machine/to7.h"

namespace {

int connect_local(int port) { return loopback_connect("127.0.0.1", port, 100); }
std::string read_line(int fd, std::string &buffer) { return loopback_read_line(fd, buffer); }
std::string ask(int fd, std::string &buffer, const std::string &c) { return loopback_ask(fd, buffer, c); }

HostEvent key_event(int32_t key, int32_t unicode = 0, HostEventType type = HOST_EVENT_KEY_DOWN)
{
    HostEvent e{};
    e.type = type;
    e.key = key;
    e.unicode = unicode;
    return e;
}

void type_line(const char *text)
{
    for (const char *p = text; *p; p++)
        app_debug_event(key_event(HOST_KEY_NONE, *p));
    app_debug_event(key_event(HOST_KEY_RETURN));
}

TEST(DebugView, F10StopsTheViewTakesThePictureTabGivesItBackCommandsRun)
{
    if (!std::filesystem::exists(std::string(TO7_DIST_DIR) + "/to770.rom"))
        GTEST_SKIP() << "the free ROM is not built";
    app_test_screen();
    ProgramDir dir(ProgramDirOptions{ true, false, false });
    ASSERT_TRUE(roms_loaded_from(dir.path(), TO7_ROMS_WITHOUT_DISK));
    to7_build_palette();
    to7_cold_reset();
    app_debug_start(false, 0);
    for (int frame = 0; frame < 100; frame++)       // two seconds: the prompt is up
        ASSERT_TRUE(app_debug_frame());
    std::vector<uint16_t> picture(to7_frame_buffer, to7_frame_buffer + TO7_SCREEN_W * TO7_SCREEN_H);
    // What the next presented frame puts on the screen is the frame buffer.
    auto screen_shows_the_frame_buffer = [](void) {
        host_present_frame();
        for (int y = 0; y < TO7_SCREEN_H; y++)
            if (std::memcmp(host_pixel_at(0, FRAME_TOP + y), &to7_frame_buffer[y * TO7_SCREEN_W], TO7_SCREEN_W * 2))
                return false;
        return true;
    };
    ASSERT_TRUE(screen_shows_the_frame_buffer());

    EXPECT_TRUE(app_debug_event(key_event(HOST_KEY_F10)));
    EXPECT_TRUE(debug_stopped());
    EXPECT_FALSE(app_debug_frame()) << "no frame runs while stopped";
    EXPECT_NE(std::memcmp(to7_frame_buffer, picture.data(), picture.size() * 2), 0) << "the view is shown";
    EXPECT_TRUE(screen_shows_the_frame_buffer()) << "the view reaches the screen";
    app_debug_event(key_event(HOST_KEY_TAB));
    app_debug_frame();
    EXPECT_EQ(std::memcmp(to7_frame_buffer, picture.data(), picture.size() * 2), 0) << "the picture, unchanged";
    EXPECT_TRUE(screen_shows_the_frame_buffer()) << "the picture reaches the screen";
    app_debug_event(key_event(HOST_KEY_TAB));

    type_line("poke $6200 $42");
    EXPECT_EQ(to7_peek(0x6200), 0x42);
    for (char c : std::string("pok"))
        app_debug_event(key_event(HOST_KEY_NONE, c));
    app_debug_event(key_event(HOST_KEY_BACKSPACE));
    type_line("ke $6201 7");
    EXPECT_EQ(to7_peek(0x6201), 7) << "Backspace took the typed k back";
    EXPECT_TRUE(debug_stopped());

    EXPECT_TRUE(app_debug_event(key_event(HOST_KEY_F10)));
    EXPECT_FALSE(debug_stopped());
    EXPECT_EQ(std::memcmp(to7_frame_buffer, picture.data(), picture.size() * 2), 0)
        << "the picture back as the machine left it";
    EXPECT_TRUE(app_debug_frame()) << "F10 again: the machine runs";
}

TEST(DebugView, MonitorDrivesTheStoppedProgram)
{
    ProgramDir dir;
    int port = loopback_free_port();
    ChildRun child = child_start(dir.path(), { "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy" },
                                 { "--debug", "--monitor-port", std::to_string(port) });
    int fd = connect_local(port);
    ASSERT_GE(fd, 0) << read_program_errors(child);
    std::string buffer;
    EXPECT_NE(read_line(fd, buffer).find("to7 monitor"), std::string::npos);
    EXPECT_NE(ask(fd, buffer, "regs").find("A="), std::string::npos);
    EXPECT_EQ(ask(fd, buffer, "step").rfind("step | ", 0), 0u);
    ask(fd, buffer, "poke $6200 $42");
    EXPECT_NE(ask(fd, buffer, "mem $6200 1").find("6200  42"), std::string::npos);
    int second = connect_local(port);
    ASSERT_GE(second, 0);
    std::string other;
    EXPECT_EQ(read_line(second, other), "error: busy, one client at a time");
    close(second);
    EXPECT_EQ(ask(fd, buffer, "go"), "running");
    std::string stop = ask(fd, buffer, "stop");
    EXPECT_EQ(stop.rfind("stop stopped at", 0), 0u) << stop;
    EXPECT_EQ(ask(fd, buffer, "quit"), "bye");
    close(fd);
    EXPECT_EQ(child_stop(child, SIGTERM), 0) << read_program_errors(child);
}

}  // namespace
