// Monitor socket and headless runner: a client on 127.0.0.1 sets a
// breakpoint, goes on, hears the stop, reads memory and quits while a
// second client is turned away and other addresses find nothing
// listening; the headless runner's --break, --watch and --commands decide
// its exit status. Sockets only on the loopback, every wait bounded.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "debug/debug_socket.h"
#include "debug/debugger_internal.h"
#include "tests/machine/machine_fixture.h"
#include "tests/support/loopback.h"

namespace {

// Stores $55 in $4000 to $4007, then counts at DONE for ever. The tests rely on the edges: at
// DONE, X is $4008, $4007 is the last byte filled and $4008 has not been written.
const char PROGRAM[] = R"(
START   LDS   #$9000
        LDX   #$4000
        LDA   #$55
FILL    STA   ,X+
        CMPX  #$4008
        BNE   FILL
DONE    INC   $6100
        BRA   DONE
)";

// The monitor runs on this thread: each wait for an answer polls it.
void poll_monitor(void) { debug_monitor_poll(0); }

// Owns one connected socket and closes it at the end of its scope, which is how a test drops a
// connection. A descriptor of -1, from a failed connect, is not closed.
class Client {
public:
    explicit Client(int fd) : fd_(fd) {}
    ~Client() { if (fd_ >= 0) close(fd_); }
    // The newline ends the command. A short write fails the test, since the monitor would be left
    // waiting for the rest of the line.
    void send_line(const std::string &line) { ASSERT_EQ(write(fd_, (line + "\n").data(), line.size() + 1), ssize_t(line.size() + 1)); }
    // The next line, polling the monitor while it waits.
    std::string line(void) { return loopback_read_line(fd_, buffer_, poll_monitor); }
    // Reads one line per command, which keeps questions and answers in step because the monitor
    // joins a long answer into a single line. A greeting or a stop must be read separately with
    // line().
    std::string ask(const std::string &command) { send_line(command); return line(); }
private:
    int fd_;
    std::string buffer_;
};

class Monitor : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        debug_reset();
        boot(PROGRAM);
        std::string path = dir_.file("p.sym");
        std::ofstream(path) << asm6809_symbol_text(program_);
        int loaded, skipped;
        std::string error;
        ASSERT_TRUE(debug_load_symbols(path, loaded, skipped, error));
        // The port is looked up at run time, so the tests do not depend on a fixed number being
        // unused.
        port_ = loopback_free_port();
        ASSERT_TRUE(debug_monitor_open(port_, error)) << error;
    }
    void TearDown() override
    {
        debug_monitor_close();
        debug_reset();
    }
    TempDir dir_;
    int port_ = 0;
};

TEST_F(Monitor, ClientSetsABreakGoesOnHearsTheStopReadsMemoryAndQuits)
{
    Client first(loopback_connect("127.0.0.1", port_));
    EXPECT_NE(first.line().find("to7 monitor"), std::string::npos);
    // Halts the machine so that nothing runs until the client says go. Stops queued so far are
    // dropped, or the loop further down would send them ahead of the breakpoint's.
    debug_break_in();
    debug_take_stops();

    EXPECT_EQ(first.ask("break DONE").rfind("break #1 at $", 0), 0u);
    // A second client is told and closed; the first is not disturbed.
    {
        Client second(loopback_connect("127.0.0.1", port_));
        EXPECT_EQ(second.line(), "error: busy, one client at a time");
        EXPECT_EQ(second.line(), "<closed>");
    }
    // The answer comes before anything has run; the frames are driven by the loop below, on this
    // same thread.
    EXPECT_EQ(first.ask("go"), "running");
    for (int i = 0; i < 10 && !debug_stopped(); i++)
        debug_run_frame();
    // The test does the main program's part here: it takes the stops from the debugger and passes
    // them to the monitor for the client.
    for (const std::string &stop : debug_take_stops())
        debug_monitor_send(stop);
    EXPECT_EQ(first.line().rfind("stop break #1 at", 0), 0u);
    std::string memory = first.ask("mem $4000 8");
    EXPECT_NE(memory.find("4000  55 55 55 55 55 55 55 55"), std::string::npos) << memory;
    // A long answer comes as one line.
    std::string help = first.ask("help");
    EXPECT_NE(help.find(" | "), std::string::npos);
    EXPECT_EQ(first.ask("nosuch").rfind("error: ", 0), 0u);
    EXPECT_EQ(first.ask("quit"), "bye");
    EXPECT_EQ(first.line(), "<closed>");
    EXPECT_FALSE(debug_monitor_connected());
    // After the first has gone a new client is welcome.
    Client again(loopback_connect("127.0.0.1", port_));
    EXPECT_NE(again.line().find("to7 monitor"), std::string::npos);
}

TEST_F(Monitor, ListensOnlyOn127001AndRefusesOverlongLines)
{
    // The whole 127.x range is loopback on Linux, so a listener bound to all addresses would have
    // accepted this connection.
    EXPECT_EQ(loopback_connect("127.0.0.2", port_), -1) << "bound to 127.0.0.1 alone";
    Client c(loopback_connect("127.0.0.1", port_));
    // Reads the greeting, so that the next line is the answer to the long command.
    c.line();
    EXPECT_EQ(c.ask(std::string(5000, 'x')), "error: line too long");
    // The rest of the long line must have been thrown away: a leftover would spoil this command or
    // bring a second error as its answer.
    EXPECT_NE(c.ask("regs").find("A="), std::string::npos) << "the session goes on";
    std::string error;
    EXPECT_FALSE(debug_monitor_open(0, error));
    EXPECT_FALSE(error.empty());
}

// ---- The headless runner ----------------------------------------------------------

class HeadlessDebug : public ::testing::Test {
protected:
    void SetUp() override
    {
        AsmResult program;
        write_system_rom(dir_, PROGRAM, &program);
        std::ofstream(dir_.file("p.sym")) << asm6809_symbol_text(program);
    }

    // Runs the real program through the shell and returns its exit status, with both output
    // streams in `out`. It gives -1 when the shell did not exit normally, a value no test expects.
    int run(const std::string &arguments, std::string &out)
    {
        std::string log = dir_.file("out.txt");
        // Three frames bound each run, so a case without a break still ends. The arguments pass
        // through the shell, so an expression with spaces or a $ needs single quotes: unquoted,
        // $4003 would lose its $4.
        std::string command = std::string(TO7_HEADLESS_PATH) + " --rom-dir " + dir_.file("")
                              + " --frames 3 --symbols " + dir_.file("p.sym") + " " + arguments
                              + " >" + log + " 2>&1";
        int status = std::system(command.c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        out = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void script(const std::string &text) { std::ofstream(dir_.file("s.txt")) << text; }
    TempDir dir_;
};

TEST_F(HeadlessDebug, ExitStatusSaysWhetherABreakCameAndWhetherAChecksFailed)
{
    // Status 0 means that the frames ran out without a break, 3 that a break came, 4 that a check
    // failed or could not be read, even though a break came too, and 2 that an option could not be
    // used. The watch on $4004 stops after the fifth store, past the two-byte STA, hence
    // PC==FILL+2.
    static const struct { const char *options, *script; int status; const char *says; } CASES[] = {
        { "",                                  "",                                  0, "" },
        { "--break DONE",                      "",                                  3, "stop break #1" },
        { "--break DONE --commands SCRIPT",    "check [$4007]==$55 && X==$4008\n",  3, "check passed" },
        { "--break DONE --commands SCRIPT",    "# a comment\ncheck [$4008]==$55\n", 4, "check failed" },
        { "--break 'FILL if X==$4003' --commands SCRIPT", "check X==$4003\nquit\n",  3, "check passed" },
        { "--watch 'w $4004' --commands SCRIPT", "check PC==FILL+2\nquit\n",        3, "watch #1 write $4004=$55" },
        { "--break DONE --commands SCRIPT",    "check\n",                           4, "error" },
        { "--break NOWHERE",                   "",                                  2, "unknown name NOWHERE" },
        { "--commands /nonexistent/s.txt",     "",                                  2, "/nonexistent/s.txt" },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.options);
        script(c.script);
        std::string options = c.options, out;
        // The table cannot know the temporary directory, so SCRIPT stands in for the path and is
        // replaced here.
        size_t at = options.find("SCRIPT");
        if (at != std::string::npos)
            options.replace(at, 6, dir_.file("s.txt"));
        EXPECT_EQ(run(options, out), c.status) << out;
        // An empty `says` is found in any output, so the first case tests the status alone.
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

TEST_F(HeadlessDebug, TraceFileHoldsTheInstructionsUpToTheBreak)
{
    script("quit\n");
    std::string out, trace = dir_.file("t.txt");
    ASSERT_EQ(run("--trace " + trace + " --break DONE --commands " + dir_.file("s.txt"), out), 3) << out;
    std::ifstream in(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // LDS, LDX, LDA, then STA/CMPX/BNE eight times.
    ASSERT_EQ(lines.size(), 3u + 8 * 3) << out;
    EXPECT_NE(lines[0].find("E800  10 CE 90 00     LDS  #9000"), std::string::npos) << lines[0];
    EXPECT_NE(lines.back().find("BNE"), std::string::npos) << lines.back();
}

}  // namespace
