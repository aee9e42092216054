// The whole road a person takes, in the real program in a window on an
// Xvfb of its own, driven by key presses: a medium chosen in the browser
// (the demo tape, or the demo disk in drive 0), the start command typed
// by the menu, the show-case running, a save slot written, a cold reset,
// and the slot loaded back onto the same picture; and the desktop's own
// ways in: a tape named on the command line starting the show-case by
// itself, the pause key freezing picture and sound, a held fast-forward
// key running the show-case's frame counter faster than real time, and a
// mouse click read through the monitor's pen entry points. Every step
// waits for its screen by polling screenshots; the screenshots stay in a
// directory of their own, kept and named in the failure messages when a
// step fails. Skipped when Xvfb or the X tools are not installed.
#include "program_dir.h"

#include "tests/support/screen_text.h"
#include "tests/support/symbol_file.h"

#include "tools/asm6809/asm6809.h"
#include "tools/to7-k7/k7.h"

#include <gtest/gtest.h>
#include <png.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int PICTURE_TOP = 20;         // the machine's 320 x 200 below the strip
constexpr int STEP_MS = 15000;
constexpr int SHOWCASE_MS = 40000;      // typing, tape or disk, and the start

// Main-menu rows (the y of item i) and the message place.
constexpr int ITEM_Y[] = { 5, 15, 25, 35, 55, 65, 75, 95, 115, 125, 135, 145, 155, 165, 175, 195,
                           205, 225 };
enum { ITEM_COMMAND = 3, ITEM_LOAD_SLOT = 4, ITEM_SAVE_SLOT = 5, ITEM_LOAD_DISK0 = 8, ITEM_LOAD_K7 = 10 };
constexpr int MESSAGE_X = 90, MESSAGE_Y = 145;

struct Rgb { int r, g, b; };
// As a 5-6-5 screen shows them in a 24-bit window.
constexpr Rgb WHITE = { 248, 252, 248 };
constexpr Rgb ITEM = { 0, 176, 176 };
constexpr Rgb YELLOW = { 248, 252, 0 };
constexpr Rgb RED = { 248, 0, 0 };

bool near(const uint8_t *p, Rgb c)
{
    return std::abs(p[0] - c.r) <= 8 && std::abs(p[1] - c.g) <= 8 && std::abs(p[2] - c.b) <= 8;
}

int count_colour(const Shot &s, int x0, int y0, int x1, int y1, Rgb c)
{
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            n += near(s.at(x, y), c);
    return n;
}

std::string run_output(const std::string &command)
{
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buf[256];
    while (fgets(buf, sizeof buf, pipe) != nullptr)
        out += buf;
    pclose(pipe);
    return out;
}

std::vector<uint8_t> load_font(void)
{
    return screen_font_load(std::string(TO7_DIST_DIR) + "/to770.rom",
                            std::string(TO7_DIST_DIR) + "/../rom/to770.sym");
}

// One text row of the machine's picture, below the window's strip.
std::string read_text_row(const Shot &s, const std::vector<uint8_t> &font, int row)
{
    return screen_text_row(font, [&](int x, int y) {
        const uint8_t *p = s.at(x, PICTURE_TOP + y);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }, row);
}

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *tool : { "Xvfb", "xdotool", "import" })
            if (!tool_available(tool))
                GTEST_SKIP() << tool << " is not installed";
        if (!fs::exists(std::string(TO7_DIST_DIR) + "/k7/demo.k7"))
            GTEST_SKIP() << "the demo media are not built";
        font_ = load_font();
        ASSERT_FALSE(font_.empty()) << "no character set in the free ROM";
        ASSERT_FALSE(shots_.path().empty());
        shots_dir_ = shots_.path();
        copy_program();
    }

    void TearDown() override
    {
        stop();
        if (HasFailure() && !shots_dir_.empty()) {
            shots_.keep();
            printf("screenshots kept in %s\n", shots_dir_.c_str());
        }
    }

    // The shipped program directory, less the program itself, so that
    // nothing of the road is written into the build's copy.
    void copy_program()
    {
        for (const fs::directory_entry &e : fs::directory_iterator(TO7_DIST_DIR)) {
            if (e.path().filename() == "to7emu")
                continue;
            fs::copy(e.path(), dir_.file(e.path().filename().string()),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        for (const char *kept : { "save", "snap", "scr" }) {
            fs::remove_all(dir_.file(kept));
            fs::create_directory(dir_.file(kept));
        }
    }

    void set_run_txt(const std::string &text) { std::ofstream(dir_.file("run.txt")) << text; }

    // Starts the program on an X server of its own, once that answers (with
    // `file` on its command line, its sound into `audio`), and gives the X
    // tools the same display.
    void start(const std::string &file = "", const std::string &audio = "/dev/null")
    {
        std::string why;
        ASSERT_TRUE(x_.start(&why)) << why;
        x_env_ = x_.env();
        std::string script = dir_.file(".run.sh");
        std::ofstream(script)
            << "echo $$ > .pid.new && mv .pid.new .pid\n"
            << "export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" << audio << "' SDL_DISKAUDIODELAY=20\n"
            << "unset SDL_VIDEODRIVER\n"
            << "exec '" << dir_.program() << "' " << (file.empty() ? "" : "'" + file + "'")
            << " >.stdout 2>.stderr\n";
        program_.pid = fork();
        if (program_.pid == 0) {
            if (chdir(dir_.path().c_str()) != 0 || setenv("DISPLAY", x_.display().c_str(), 1) != 0)
                _exit(126);
            execlp("timeout", "timeout", "120", "bash", ".run.sh", static_cast<char *>(nullptr));
            _exit(127);
        }
        ASSERT_GT(program_.pid, 0);
        ASSERT_TRUE(wait_for_file(dir_.file(".pid"), 15000)) << "the program did not start";
        emu_pid_ = std::atoi(file_text(dir_.file(".pid")).c_str());
        std::string win;
        for (int i = 0; i < 100 && win.empty(); i++) {
            win = run_output(x_env_ + "xdotool search --name 'TO7/70' 2>/dev/null | head -1");
            if (win.empty())
                usleep(100000);
        }
        ASSERT_FALSE(win.empty()) << "no window; " << file_text(dir_.file(".stderr"));
        win.erase(win.find_last_not_of('\n') + 1);
        x_run("xdotool windowfocus --sync " + win + " >/dev/null 2>&1");
        win_ = win;
        std::string geometry = run_output(x_env_ + "xdotool getwindowgeometry --shell " + win);
        size_t width_at = geometry.find("\nWIDTH=");
        scale_ = width_at == std::string::npos ? 1 : std::max(1, std::atoi(geometry.c_str() + width_at + 7) / 320);
        for (const char *field : { "X=", "Y=" }) {
            size_t at = geometry.find(std::string("\n") + field);
            int value = at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + 3);
            (field[0] == 'X' ? win_x_ : win_y_) = value;
        }
    }

    // An X tool on the program's display; the test's own environment
    // stays as it was for the tests after it.
    void x_run(const std::string &command) { (void)!system((x_env_ + command).c_str()); }

    void stop()
    {
        if (emu_pid_ > 0)
            kill(emu_pid_, SIGTERM);
        emu_pid_ = -1;
        if (program_.pid > 0)
            child_stop(program_, SIGTERM);
        x_.stop();
    }

    // One key, held for 0.1 s, then 0.15 s of rest: the button reader
    // takes one event a poll.
    void press(const char *key)
    {
        x_run(std::string("xdotool keydown ") + key + " >/dev/null 2>&1");
        usleep(100000);
        x_run(std::string("xdotool keyup ") + key + " >/dev/null 2>&1");
        usleep(150000);
    }
    void press(const char *key, int times)
    {
        for (int i = 0; i < times; i++)
            press(key);
    }

    Shot take(const std::string &step)
    {
        char name[32];
        snprintf(name, sizeof name, "%02d-", ++shot_count_);
        Shot shot;
        std::string path = shots_dir_ + "/" + name + step + ".png";
        x_run("import -window root '" + path + "' >/dev/null 2>&1");
        if (read_shot(path, &shot)) {
            shot.ox = win_x_;
            shot.oy = win_y_;
        }
        if (shot.w < win_x_ + 320 || shot.h < win_y_ + 240)
            shot = Shot{};
        shot.path = path;
        return shot;
    }

    // Screenshots until `ready` holds, for up to `ms`; the last one taken
    // is returned either way, and only it is kept on disk.
    bool wait_screen(const std::string &step, const std::function<bool(const Shot &)> &ready, int ms,
                     Shot *last)
    {
        std::string previous;
        for (int waited = 0;; waited += 100) {
            Shot shot = take(step);
            if (!previous.empty())
                fs::remove(previous);
            previous = shot.path;
            bool done = !shot.rgb.empty() && ready(shot);
            *last = shot;
            if (done)
                return true;
            if (waited >= ms)
                return false;
            usleep(100000);
        }
    }

    std::string picture_text(const Shot &s) const
    {
        std::string all;
        for (int row = 0; row < 25; row++)
            all += read_text_row(s, font_, row) + "\n";
        return all;
    }
    bool picture_has(const Shot &s, const std::string &text) const
    {
        return picture_text(s).find(text) != std::string::npos;
    }

    static bool menu_up(const Shot &s) { return count_colour(s, 0, 0, 319, 239, ITEM) > 200; }
    static bool item_selected(const Shot &s, int item)
    {
        return count_colour(s, 10, ITEM_Y[item], 70, ITEM_Y[item] + 7, WHITE) > 15;
    }
    static bool message(const Shot &s, Rgb colour)
    {
        return count_colour(s, MESSAGE_X, MESSAGE_Y, MESSAGE_X + 140, MESSAGE_Y + 7, colour) > 20;
    }
    // The strips above and below the picture are black and no menu
    // colour is left on the screen.
    static bool in_play(const Shot &s)
    {
        return count_colour(s, 0, 0, 319, 19, { 0, 0, 0 }) == 320 * 20 && !menu_up(s);
    }
    // The show-case's colour bar: text row 4 holds each of the 16
    // colours as the paper of two cells.
    static bool showcase_colours(const Shot &s)
    {
        std::set<uint32_t> colours;
        for (int c = 0; c < 16; c++) {
            const uint8_t *p = s.at(c * 16 + 8, PICTURE_TOP + 4 * 8 + 4);
            colours.insert(uint32_t(p[0] << 16 | p[1] << 8 | p[2]));
        }
        return colours.size() == 16;
    }
    // The monitor has printed its answer to `command` and prompts again.
    bool answered(const Shot &s, const std::string &command) const
    {
        std::string text = picture_text(s);
        size_t at = text.rfind("> " + command + "\n");
        return at != std::string::npos && text.find("\n>", at + command.size() + 3) != std::string::npos;
    }
    // The show-case past its set-up: its counter (drawn first by the main
    // loop, in glyphs of its own) is up beside "Frame".
    bool showcase(const Shot &s) const
    {
        if (!in_play(s) || !showcase_colours(s) || !picture_has(s, "TO7/70 SHOW-CASE"))
            return false;
        std::string counter = read_text_row(s, font_, 1);
        return counter.rfind("Frame", 0) == 0 && counter.find_first_not_of(' ', 5) != std::string::npos;
    }
    // The picture without text row 1, which holds the frame counter.
    static bool same_picture_but_counter(const Shot &a, const Shot &b)
    {
        for (int y = PICTURE_TOP; y < PICTURE_TOP + 200; y++) {
            if (y >= PICTURE_TOP + 8 && y < PICTURE_TOP + 16)
                continue;
            for (int x = 0; x < 320; x++)
                if (!std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y)))
                    return false;
        }
        return true;
    }

    // The program directory without its BASIC: the bare monitor, its own
    // prompt and commands.
    void leave_basic_out()
    {
        for (const char *name : { "memo7/basic.m7", "memo7/basic128.m7" })
            fs::remove(dir_.file(name));
        prompt_text_ = "Type HELP";
        cold_text_ = "Cold start";
    }

    // The start is at the machine's prompt; Escape opens the menu, on
    // "Load K7".
    void open_start_menu()
    {
        Shot s;
        ASSERT_TRUE(wait_screen("start", [this](const Shot &x) { return in_play(x) && picture_has(x, prompt_text_); },
                                STEP_MS, &s))
            << "the program did not start at the prompt: " << s.path << "\n" << picture_text(s);
        press("Escape");
        ASSERT_TRUE(wait_screen("start-menu", [](const Shot &x) { return menu_up(x) && item_selected(x, ITEM_LOAD_K7); },
                                STEP_MS, &s))
            << "Escape did not open the menu on \"Load K7\": " << s.path;
    }

    // A on the selected menu item, then the browser: `row` holds the
    // medium (a name of `name_len` characters, below ".."), chosen with A.
    void choose_medium(int row, int name_len, const std::string &what)
    {
        Shot s;
        press("Control_L");
        auto listed = [=](const Shot &x) {
            int y = 15 + 10 * row;
            return count_colour(x, 0, y, name_len * 6, y + 7, ITEM) > 15
                   && count_colour(x, name_len * 6 + 6, y, 167, y + 7, ITEM) == 0
                   && count_colour(x, 0, 15, 12, 22, WHITE) > 0;
        };
        ASSERT_TRUE(wait_screen("browser-" + what, listed, STEP_MS, &s)) << what << " not listed: " << s.path;
        press("Down", row);
        ASSERT_TRUE(wait_screen("browser-" + what + "-selected", [=](const Shot &x) {
                        return count_colour(x, 0, 15 + 10 * row, name_len * 6, 22 + 10 * row, WHITE) > 15;
                    }, STEP_MS, &s))
            << what << " not selected: " << s.path;
        press("Control_L");
        ASSERT_TRUE(wait_screen("loaded-" + what, [](const Shot &x) { return message(x, YELLOW); }, STEP_MS, &s))
            << "no \"File loaded !\" for " << what << ": " << s.path;
        ASSERT_TRUE(wait_screen("after-load-" + what, in_play, STEP_MS, &s))
            << "the menu stayed after loading " << what << ": " << s.path;
    }

    void open_menu_on(int from, int item)
    {
        // The buttons are not read while a typed command is still going
        // (its last key up and gap come after the monitor's answer), so
        // a SELECT then is lost, as it is for a person: press it again.
        Shot s;
        bool open = false;
        for (int tries = 0; tries < 3 && !open; tries++) {
            press("Escape");
            open = wait_screen("menu", [](const Shot &x) { return menu_up(x); }, 1500, &s);
        }
        ASSERT_TRUE(open && item_selected(s, from))
            << "SELECT did not open the menu on item " << from << ": " << s.path;
        press(item < from ? "Up" : "Down", std::abs(item - from));
        ASSERT_TRUE(wait_screen("menu-item", [=](const Shot &x) { return item_selected(x, item); }, STEP_MS, &s))
            << "item " << item << " not selected: " << s.path;
    }

    // From the show-case running: save slot 0, cold reset, load slot 0,
    // and the picture must be the one of the save.
    void save_reset_load(int menu_item)
    {
        Shot before, s;
        ASSERT_TRUE(wait_screen("before-save", [this](const Shot &x) { return showcase(x); }, STEP_MS, &before))
            << before.path;
        ASSERT_NO_FATAL_FAILURE(open_menu_on(menu_item, ITEM_SAVE_SLOT));
        press("Control_L");
        ASSERT_TRUE(wait_screen("saved", [](const Shot &x) { return message(x, YELLOW); }, STEP_MS, &s))
            << "no \"File saved !\": " << s.path;
        ASSERT_TRUE(wait_screen("saved-menu", [](const Shot &x) { return menu_up(x) && !message(x, YELLOW); },
                                STEP_MS, &s))
            << s.path;
        EXPECT_TRUE(fs::exists(dir_.file("save")) && !fs::is_empty(dir_.file("save")))
            << "nothing written in save/";

        press("BackSpace");
        ASSERT_TRUE(wait_screen("cold-reset-asked", [](const Shot &x) { return message(x, RED); }, STEP_MS, &s))
            << "no \"Cold Reset: press B to confirm !\": " << s.path;
        press("Alt_L");                                 // B confirms
        ASSERT_TRUE(wait_screen("cold-reset", [](const Shot &x) { return message(x, RED); }, STEP_MS, &s))
            << "no \"Cold Reset TO7-70 !\": " << s.path;
        ASSERT_TRUE(wait_screen("cold-start", [this](const Shot &x) {
                        return in_play(x) && picture_has(x, cold_text_) && !showcase_colours(x);
                    }, STEP_MS, &s))
            << "no cold start: " << s.path << "\n" << picture_text(s);

        ASSERT_NO_FATAL_FAILURE(open_menu_on(ITEM_SAVE_SLOT, ITEM_LOAD_SLOT));
        press("Control_L");
        ASSERT_TRUE(wait_screen("slot-loaded", [](const Shot &x) { return message(x, YELLOW); }, STEP_MS, &s))
            << "no \"File loaded !\" for the slot: " << s.path;
        ASSERT_TRUE(wait_screen("back", [&](const Shot &x) { return in_play(x) && same_picture_but_counter(x, before); },
                                STEP_MS, &s))
            << "the show-case is not back as it was saved: " << s.path << " against " << before.path;
    }

    // The show-case's frame counter, read back from its five digits (in
    // glyphs of its own, taken from the program); -1 when unreadable.
    long showcase_counter(const Shot &s) const
    {
        long value = 0;
        for (int col = 8; col < 13; col++) {
            int digit = -1;
            for (int d = 0; d < 10 && digit < 0; d++)
                if (cell_shows(s, 1, col, &digits_[size_t(d * 8)]))
                    digit = d;
            if (digit < 0)
                return -1;
            value = value * 10 + digit;
        }
        return value;
    }
    // Every pixel of the cell with its glyph bit set is one colour, every
    // other pixel another.
    static bool cell_shows(const Shot &s, int row, int col, const uint8_t *glyph)
    {
        const uint8_t *ink = nullptr, *paper = nullptr;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                const uint8_t *p = s.at(col * 8 + x, PICTURE_TOP + row * 8 + y);
                const uint8_t *&same = glyph[y] & (0x80 >> x) ? ink : paper;
                if (same == nullptr)
                    same = p;
                else if (!std::equal(p, p + 3, same))
                    return false;
            }
        return ink && paper && !std::equal(ink, ink + 3, paper);
    }
    // The digits' glyphs from the show-case's own file and symbols.
    void load_digits() { digits_ = showcase_digits(std::string(TO7_DIST_DIR) + "/../rom/demo"); }
    static double seconds_now()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    // A window pixel of the machine's picture pixel (x, y), for the mouse.
    std::string window_point(int x, int y) const
    {
        return std::to_string(x * scale_ + scale_ / 2) + " " + std::to_string((PICTURE_TOP + y) * scale_ + scale_ / 2);
    }

    ProgramDir dir_{ ProgramDirOptions{ false, false, false } };
    // What the machine shows at its prompt and after a cold start: the
    // free BASIC's banner, as shipped, or the bare monitor's texts.
    std::string prompt_text_ = "bytes free", cold_text_ = "Free BASIC 1.0";
    XServer x_;
    ChildRun program_;
    pid_t emu_pid_ = -1;
    int win_x_ = 0, win_y_ = 0, shot_count_ = 0, scale_ = 1;
    std::string win_;
    std::vector<uint8_t> digits_;
    TempDir shots_{ "to7-road-shots" };
    std::string shots_dir_, x_env_;
    std::vector<uint8_t> font_;
};

// "Start after loading" is on by default on the desktop: once the tape is
// chosen, run.txt's entry for "demo" is typed with no other key. The
// program starts at the free BASIC's prompt, as shipped, and types to it.
TEST_F(RoadTest, CassetteStartAfterLoadingSlotColdResetAndBack)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(open_start_menu());
    ASSERT_NO_FATAL_FAILURE(choose_medium(1, 7, "demo.k7"));
    Shot s;
    ASSERT_TRUE(wait_screen("showcase", [this](const Shot &x) { return showcase(x); }, SHOWCASE_MS, &s))
        << "the show-case did not start from tape: " << s.path << "\n" << picture_text(s);
    ASSERT_NO_FATAL_FAILURE(save_reset_load(ITEM_LOAD_K7));
}

// demo.sap makes the same game name as demo.k7; the disk road leaves the
// shipped run.txt entry out so that "Command" types the menu's own forms:
// DIR, then LOADM, which reads the disk in disk mode.
TEST_F(RoadTest, DiskDirCommandSlotColdResetAndBack)
{
    std::string run_txt = file_text(dir_.file("run.txt")), kept;
    for (size_t start = 0, end; start < run_txt.size(); start = end) {
        end = std::min(run_txt.find('\n', start), run_txt.size() - 1) + 1;
        if (run_txt.compare(start, 5, "demo=") != 0)
            kept += run_txt.substr(start, end - start);
    }
    set_run_txt(kept);
    // DIR is the monitor's here.
    leave_basic_out();
    // Loaded and started by hand, as on the handheld.
    std::ofstream(dir_.file("set/default.set")) << "thom_start_after_load=0\n";
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(open_start_menu());
    press("Up", ITEM_LOAD_K7 - ITEM_LOAD_DISK0);
    Shot s;
    ASSERT_TRUE(wait_screen("load-disk0", [](const Shot &x) { return item_selected(x, ITEM_LOAD_DISK0); },
                            STEP_MS, &s))
        << s.path;
    ASSERT_NO_FATAL_FAILURE(choose_medium(1, 8, "demo.sap"));

    ASSERT_NO_FATAL_FAILURE(open_menu_on(ITEM_LOAD_DISK0, ITEM_COMMAND));
    press("Left");                                  // RUN -> DIR
    press("Control_L");
    ASSERT_TRUE(wait_screen("dir", [this](const Shot &x) { return in_play(x) && answered(x, "DIR"); }, STEP_MS, &s))
        << "no answer to DIR: " << s.path << "\n" << picture_text(s);
    EXPECT_TRUE(picture_has(s, "SHOWCASE")) << "DIR did not list the demo disk: " << s.path << "\n" << picture_text(s);

    ASSERT_NO_FATAL_FAILURE(open_menu_on(ITEM_COMMAND, ITEM_COMMAND));
    press("Left");                                  // DIR -> LOADM
    press("Control_L");
    ASSERT_TRUE(wait_screen("showcase", [this](const Shot &x) { return showcase(x) || answered(x, "LOADM\"\",,R"); },
                            SHOWCASE_MS, &s)
                && showcase(s))
        << "the show-case did not start from disk: " << s.path << "\n" << picture_text(s);
    ASSERT_NO_FATAL_FAILURE(save_reset_load(ITEM_COMMAND));
}

// With the tape on the command line the show-case starts by itself (the
// menu's Command is typed for it), no key pressed. The pause key then
// freezes picture and sound, and a held F4 runs the frame counter ahead
// of real time.
TEST_F(RoadTest, TapeOnTheCommandLinePauseAndFastForward)
{
    load_digits();
    ASSERT_EQ(digits_.size(), 80u) << "no digits in the show-case";
    const std::string audio = dir_.file("audio.raw");
    ASSERT_NO_FATAL_FAILURE(start("k7/demo.k7", audio));
    Shot s;
    ASSERT_TRUE(wait_screen("showcase", [this](const Shot &x) { return showcase(x) && showcase_counter(x) >= 0; },
                            SHOWCASE_MS, &s))
        << "the show-case did not start by itself: " << s.path << "\n" << picture_text(s);

    press("F3");
    usleep(500000);
    Shot a = take("paused");
    uintmax_t audio_a = fs::file_size(audio);
    usleep(1000000);
    Shot b = take("paused-later");
    uintmax_t audio_b = fs::file_size(audio);
    ASSERT_FALSE(a.rgb.empty() || b.rgb.empty());
    EXPECT_TRUE(a.rgb == b.rgb) << "the picture moved while paused: " << a.path << " " << b.path;
    std::vector<uint8_t> bytes = file_bytes(audio);
    ASSERT_GE(bytes.size(), audio_b);
    EXPECT_GT(audio_b, audio_a) << "the audio device stopped being fed";
    EXPECT_TRUE(std::all_of(bytes.begin() + long(audio_a), bytes.begin() + long(audio_b), [](uint8_t c) { return c == 0; }))
        << "sound while paused";
    press("F3");

    ASSERT_TRUE(wait_screen("resumed", [&](const Shot &x) { return showcase_counter(x) > showcase_counter(a); },
                            STEP_MS, &s)) << s.path;
    long before = showcase_counter(s);
    double t0 = seconds_now();
    x_run("xdotool keydown F4 >/dev/null 2>&1");
    usleep(2000000);
    x_run("xdotool keyup F4 >/dev/null 2>&1");
    usleep(300000);
    Shot after = take("fast-forward");
    double elapsed = seconds_now() - t0;
    long counted = showcase_counter(after) - before;
    ASSERT_GE(showcase_counter(after), 0) << after.path;
    EXPECT_GT(double(counted), 1.5 * 50 * elapsed)
        << counted << " frames in " << elapsed << " s: " << s.path << " " << after.path;
}

// A program polling the pen through the monitor (LPIN for the switch,
// GETL for the place) puts a block in the cell the mouse clicks; moving
// over a cell without the button does nothing.
TEST_F(RoadTest, AMouseClickOnACellIsReadByAProgramPollingThePen)
{
    AsmResult program = asm6809_assemble(
        "GETL    EQU     $E818\n"
        "LPIN    EQU     $E81B\n"
        "PUTC    EQU     $E803\n"
        "        ORG     $8000\n"
        "LOOP    JSR     LPIN\n"
        "        BCC     LOOP            ; the switch up\n"
        "        JSR     GETL\n"
        "        BCS     LOOP            ; no pen on the picture\n"
        "        TFR     Y,D\n"
        "        LSRB\n"
        "        LSRB\n"
        "        LSRB\n"
        "        PSHS    B               ; the row\n"
        "        TFR     X,D\n"
        "        LSRA\n"
        "        RORB\n"
        "        LSRA\n"
        "        RORB\n"
        "        LSRA\n"
        "        RORB\n"
        "        PSHS    B               ; the column\n"
        "        LDB     #$1F\n"
        "        JSR     PUTC\n"
        "        LDB     1,S\n"
        "        ADDB    #$40\n"
        "        JSR     PUTC\n"
        "        PULS    B\n"
        "        ADDB    #$40\n"
        "        JSR     PUTC\n"
        "        LEAS    1,S\n"
        "        LDB     #$7F            ; a solid block\n"
        "        JSR     PUTC\n"
        "        BRA     LOOP\n");
    ASSERT_TRUE(program.ok) << (program.errors.empty() ? "" : program.errors.front());
    K7File file;
    file.name = "PEN";
    file.ext = "BIN";
    std::string error;
    ASSERT_TRUE(k7_machine_code({ { 0x8000, program.bytes } }, 0x8000, file.data, error)) << error;
    std::vector<uint8_t> tape;
    ASSERT_TRUE(k7_append_file(tape, file, error)) << error;
    file_put(dir_.file("k7/pen.k7"), tape);
    ASSERT_NO_FATAL_FAILURE(start("k7/pen.k7"));

    // Cell (row 12, column 10) is clicked; (row 14, column 20) only passed over.
    constexpr int ROW = 12, COL = 10, OVER_ROW = 14, OVER_COL = 20;
    auto uniform = [](const Shot &x, int row, int col) {
        const uint8_t *first = x.at(col * 8, PICTURE_TOP + row * 8);
        for (int y = 0; y < 8; y++)
            for (int i = 0; i < 8; i++)
                if (!std::equal(first, first + 3, x.at(col * 8 + i, PICTURE_TOP + row * 8 + y)))
                    return false;
        return true;
    };
    // The monitor's screen, once the typed RUN is on it (the splash before
    // it also has black strips).
    Shot blank;
    ASSERT_TRUE(wait_screen("before", [this](const Shot &x) { return in_play(x) && picture_has(x, "RUN\"\""); },
                            SHOWCASE_MS, &blank))
        << blank.path << "\n" << picture_text(blank);
    ASSERT_TRUE(uniform(blank, ROW, COL) && uniform(blank, OVER_ROW, OVER_COL)) << blank.path;
    std::vector<uint8_t> paper(blank.at(COL * 8, PICTURE_TOP + ROW * 8), blank.at(COL * 8, PICTURE_TOP + ROW * 8) + 3);
    auto block_at = [&](const Shot &x, int row, int col) {
        return uniform(x, row, col) && !std::equal(paper.begin(), paper.end(), x.at(col * 8, PICTURE_TOP + row * 8));
    };
    // The program is up once the typed RUN has loaded it: clicks until then
    // find nobody listening, so the test clicks until the block shows.
    Shot s;
    bool drawn = false;
    for (int waited = 0; waited < SHOWCASE_MS && !drawn; waited += 500) {
        x_run("xdotool mousemove --window " + win_ + " " + window_point(OVER_COL * 8 + 4, OVER_ROW * 8 + 4)
              + " >/dev/null 2>&1");
        usleep(100000);
        x_run("xdotool mousemove --window " + win_ + " " + window_point(COL * 8 + 4, ROW * 8 + 4)
              + " mousedown 1 sleep 0.15 mouseup 1 >/dev/null 2>&1");
        s = take("clicked");
        drawn = !s.rgb.empty() && block_at(s, ROW, COL);
        if (!drawn)
            usleep(300000);
    }
    EXPECT_TRUE(drawn) << "no block where the pen was clicked: " << s.path << "\n" << picture_text(s);
    EXPECT_FALSE(block_at(s, OVER_ROW, OVER_COL)) << "a block where the pen only passed: " << s.path;
}

}  // namespace
