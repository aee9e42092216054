// The debugger in the real program: started with --debug and a monitor
// port under SDL's dummy drivers, the machine waits stopped; a client on
// 127.0.0.1 steps it, writes and reads memory, lets it run and stops it
// again, while a second client is turned away. Every wait is bounded.
#include "program_dir.h"

#include "tests/support/loopback.h"

#include <gtest/gtest.h>
#include <csignal>

namespace {

int connect_local(int port) { return loopback_connect("127.0.0.1", port, 100); }
std::string read_line(int fd, std::string &buffer) { return loopback_read_line(fd, buffer); }
std::string ask(int fd, std::string &buffer, const std::string &c) { return loopback_ask(fd, buffer, c); }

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
