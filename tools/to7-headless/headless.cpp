// Headless runner: boots the machine with no window, runs it for a number
// of frames, presses keys at given frames and writes the last picture and
// the frames' sound. Used by tests, benchmarks and by hand to check a ROM
// or a program. Options live in one table; a new option is a row, a field
// of HeadlessOptions and, if it acts on the machine, a few lines in
// headless_run.
//
// With the debugger's options (--break, --watch, --trace, --commands,
// --symbols, --monitor-port) the frames run under the debugger: each stop
// is printed, the --commands script runs (its "check" lines are the
// assertions of a homebrew program's CI), and the machine goes on; the
// exit status says whether a stop came and whether a check failed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/file_open.h"
#include "base/program_dir.h"
#include "base/version.h"
#include "debug/debug_socket.h"
#include "debug/debugger.h"
#include "machine/to7.h"
#include "tools/to7-headless/headless_output.h"

namespace {

struct KeyPress {
    long frame;        // pressed at the start of this frame (0 is the first)
    int index;         // TO7/70 key index 0-80
    long down_frames;  // released at the start of frame + down_frames
};

struct HeadlessOptions {
    std::string rom_dir = ".";
    std::string cartridge;             // empty: the ROM directory's BASIC, if any
    bool bare = false;                 // no cartridge at all: the monitor alone
    long frames = 50;
    std::vector<KeyPress> keys;
    std::string png;
    std::string wav;
    std::string cassette;
    std::vector<std::pair<int, std::string>> disks;    // drive, image
    std::vector<std::pair<long, std::string>> saves;   // after frame, file
    std::vector<std::pair<long, std::string>> loads;   // before frame, file
    std::vector<std::string> breaks, watches;          // the commands' arguments
    std::string trace, commands, symbols;
    long monitor_port = 0;
    bool help = false;
    bool version = false;
    bool debugging(void) const
    {
        return !breaks.empty() || !watches.empty() || !trace.empty() || !commands.empty()
               || monitor_port != 0;
    }
};

// The cartridges the ROM directory offers, as the program finds them
// below its shipped files: the BASIC whose "" is the tape, and the one
// whose "" is drive 0, which a disk given without a tape runs under.
constexpr const char HEADLESS_BASIC[] = "memo7/basic.m7";
constexpr const char HEADLESS_BASIC128[] = "memo7/basic128.m7";

// Exit statuses beyond 0 (ran through), 1 (could not run) and 2 (usage).
constexpr int EXIT_STOPPED = 3;        // a breakpoint, watchpoint or catch stopped it
constexpr int EXIT_CHECK_FAILED = 4;   // a "check" of the commands came out false

// ---- Option parsing ------------------------------------------------------

bool parse_long(const char *text, long min, long max, long &out)
{
    char *end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (errno || end == text || *end || value < min || value > max)
        return false;
    out = value;
    return true;
}

bool set_rom_dir(HeadlessOptions &o, const char *v) { o.rom_dir = v; return *v != 0; }
bool set_cart(HeadlessOptions &o, const char *v) { o.cartridge = v; return *v != 0; }
bool set_bare(HeadlessOptions &o, const char *) { o.bare = true; return true; }
bool set_png(HeadlessOptions &o, const char *v) { o.png = v; return *v != 0; }
bool set_wav(HeadlessOptions &o, const char *v) { o.wav = v; return *v != 0; }
bool set_help(HeadlessOptions &o, const char *) { o.help = true; return true; }
bool set_version(HeadlessOptions &o, const char *) { o.version = true; return true; }
bool set_cassette(HeadlessOptions &o, const char *v) { o.cassette = v; return *v != 0; }

// DRIVE:FILE
bool add_disk(HeadlessOptions &o, const char *v)
{
    const char *colon = std::strchr(v, ':');
    long drive;
    if (!colon || !colon[1] || !parse_long(std::string(v, colon).c_str(), 0, 3, drive))
        return false;
    o.disks.emplace_back(int(drive), colon + 1);
    return true;
}

// FRAME:FILE, for the snapshot options
bool parse_frame_file(const char *v, std::vector<std::pair<long, std::string>> &list)
{
    const char *colon = std::strchr(v, ':');
    long frame;
    if (!colon || !colon[1] || !parse_long(std::string(v, colon).c_str(), 0, LONG_MAX / 2, frame))
        return false;
    list.emplace_back(frame, colon + 1);
    return true;
}
bool add_save(HeadlessOptions &o, const char *v) { return parse_frame_file(v, o.saves); }
bool add_load(HeadlessOptions &o, const char *v) { return parse_frame_file(v, o.loads); }

bool add_break(HeadlessOptions &o, const char *v) { o.breaks.push_back(v); return *v != 0; }
bool add_watch(HeadlessOptions &o, const char *v) { o.watches.push_back(v); return *v != 0; }
bool set_trace(HeadlessOptions &o, const char *v) { o.trace = v; return *v != 0; }
bool set_commands(HeadlessOptions &o, const char *v) { o.commands = v; return *v != 0; }
bool set_symbols(HeadlessOptions &o, const char *v) { o.symbols = v; return *v != 0; }
bool set_monitor(HeadlessOptions &o, const char *v) { return parse_long(v, 1, 65535, o.monitor_port); }

bool set_frames(HeadlessOptions &o, const char *v)
{
    return parse_long(v, 0, LONG_MAX / 2, o.frames);
}

// FRAME:INDEX:DOWN_FRAMES
bool add_key(HeadlessOptions &o, const char *v)
{
    std::string text = v;
    size_t a = text.find(':'), b = a == std::string::npos ? a : text.find(':', a + 1);
    if (b == std::string::npos)
        return false;
    KeyPress key;
    long index;
    if (!parse_long(text.substr(0, a).c_str(), 0, LONG_MAX / 2, key.frame) ||
        !parse_long(text.substr(a + 1, b - a - 1).c_str(), 0, TO7_KEY_COUNT - 1, index) ||
        !parse_long(text.substr(b + 1).c_str(), 1, LONG_MAX / 2, key.down_frames))
        return false;
    key.index = int(index);
    o.keys.push_back(key);
    return true;
}

// FRAME:TEXT: types TEXT from FRAME on, one key per character, held and
// then released for TYPE_DOWN_FRAMES each, about the front-end's typing
// rhythm. "\n" (backslash n) is a line feed, which presses key 36 "CNT"
// exactly as the front-end's typed commands do.
constexpr long TYPE_DOWN_FRAMES = 5;

bool add_text(HeadlessOptions &o, const char *v)
{
    const char *colon = std::strchr(v, ':');
    long frame;
    if (!colon || !parse_long(std::string(v, colon).c_str(), 0, LONG_MAX / 4, frame))
        return false;
    for (const char *p = colon + 1; *p; p++) {
        char c = *p;
        if (c == '\\' && p[1] == 'n') {
            c = '\n';
            p++;
        }
        int index = to7_char_key((unsigned char)c);
        if (index < 0)
            return false;
        o.keys.push_back(KeyPress{ frame, index, TYPE_DOWN_FRAMES });
        frame += 2 * TYPE_DOWN_FRAMES;
    }
    return true;
}

struct OptionEntry {
    const char *name;
    const char *argument;      // nullptr: a flag
    bool (*apply)(HeadlessOptions &, const char *);
    const char *help;
};

const OptionEntry OPTIONS[] = {
    /* name         argument                   apply         help */
    { "--rom-dir",  "DIR",                     set_rom_dir,  "directory holding to770.rom and cd90-640.rom (default: the install's, else .)" },
    { "--cart",     "FILE",                    set_cart,     "cartridge image to plug in (default: the ROM directory's memo7/basic.m7, basic128.m7 for disks alone)" },
    { "--no-cart",  nullptr,                   set_bare,     "plug in no cartridge: the monitor alone" },
    { "--frames",   "N",                       set_frames,   "frames to run (default 50)" },
    { "--key",      "FRAME:INDEX:DOWN_FRAMES", add_key,      "press key INDEX (0-80) at FRAME for DOWN_FRAMES frames; repeatable" },
    { "--type",     "FRAME:TEXT",              add_text,     "type TEXT from FRAME on, a key per character (\\n: CNT); repeatable" },
    { "--k7",       "FILE",                    set_cassette, "insert a cassette image (rewound)" },
    { "--disk",     "DRIVE:FILE",              add_disk,     "insert a SAP disk image into drive 0-3; repeatable" },
    { "--save-state","FRAME:FILE",             add_save,     "save the machine state after frame FRAME; repeatable" },
    { "--load-state","FRAME:FILE",             add_load,     "load a machine state before frame FRAME; repeatable" },
    { "--png",      "FILE",                    set_png,      "write the last frame as a PNG" },
    { "--wav",      "FILE",                    set_wav,      "write the frames' sound as 22050 Hz 8-bit mono WAV" },
    { "--symbols",  "FILE",                    set_symbols,  "load symbols (NAME EQU $ADDR lines, as asm6809 --symbols writes)" },
    { "--break",    "SPEC",                    add_break,    "breakpoint, as the monitor's break command: ADDR [count N] [if COND], irq, undef, trap; repeatable" },
    { "--watch",    "SPEC",                    add_watch,    "watchpoint, as the watch command: r|w|rw FIRST [LAST] [bank N]; repeatable" },
    { "--trace",    "FILE",                    set_trace,    "write every instruction run (cycle, PC, bytes, mnemonic, registers)" },
    { "--commands", "FILE",                    set_commands, "monitor commands run at every stop (check EXPR fails the run); the machine goes on after" },
    { "--monitor-port","N",                    set_monitor,  "monitor socket on 127.0.0.1:N; the machine starts stopped" },
    { "--help",     nullptr,                   set_help,     "show this help" },
    { "--version",  nullptr,                   set_version,  "print the version" },
};

void print_usage(FILE *out)
{
    std::fprintf(out, "usage: to7-headless [options]\n");
    for (const OptionEntry &e : OPTIONS) {
        std::string left = std::string(e.name) + (e.argument ? std::string(" ") + e.argument : "");
        std::fprintf(out, "  %-34s %s\n", left.c_str(), e.help);
    }
    std::fprintf(out, "exit status: 0 ran through, 1 could not run, 2 usage, %d stopped by a break\n"
                      "(all checks passed), %d a check of --commands failed\n",
                 EXIT_STOPPED, EXIT_CHECK_FAILED);
}

bool parse_options(int argc, char **argv, HeadlessOptions &options)
{
    for (int i = 1; i < argc; i++) {
        const OptionEntry *entry = nullptr;
        for (const OptionEntry &e : OPTIONS)
            if (std::strcmp(argv[i], e.name) == 0)
                entry = &e;
        if (!entry) {
            std::fprintf(stderr, "to7-headless: unknown option %s\n", argv[i]);
            return false;
        }
        const char *value = "";
        if (entry->argument) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "to7-headless: %s needs %s\n", entry->name, entry->argument);
                return false;
            }
            value = argv[++i];
        }
        if (!entry->apply(options, value)) {
            std::fprintf(stderr, "to7-headless: bad value for %s: %s\n", entry->name, value);
            return false;
        }
    }
    return true;
}

// ---- Running -------------------------------------------------------------

// The machine's message, Latin-1, as the UTF-8 a terminal reads.
std::string machine_text(const char *latin1 = to7_error_text)
{
    char text[2 * sizeof to7_error_text];
    file_text_to_utf8(latin1, text, sizeof text);
    return text;
}

// The ROM files are opened relative to the working directory, so the load
// happens inside the ROM directory and every other path stays as given.
bool load_roms(const std::string &dir)
{
    char saved[PATH_MAX];
    if (!getcwd(saved, sizeof saved) || chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "to7-headless: cannot enter %s\n", dir.c_str());
        return false;
    }
    bool ok = to7_load_roms(TO7_ROMS_WITH_DISK);
    if (!ok) {
        std::string first = machine_text();
        ok = to7_load_roms(TO7_ROMS_WITHOUT_DISK);
        if (ok)
            std::printf("%s\n", first.c_str());
    }
    if (chdir(saved) != 0 && ok) {
        std::fprintf(stderr, "to7-headless: cannot return to %s\n", saved);
        return false;
    }
    if (!ok)
        std::fprintf(stderr, "%s\n", machine_text().c_str());
    return ok;
}

void apply_keys(const std::vector<KeyPress> &keys, long frame)
{
    for (const KeyPress &key : keys) {
        if (frame == key.frame)
            to7_key_event(key.index, 1);
        if (frame == key.frame + key.down_frames)
            to7_key_event(key.index, 0);
    }
}

// The frame's 441 levels as the front-ends take them, in the unsigned
// form of the signed 16-bit samples the device plays.
void collect_sound(std::vector<uint8_t> &wav)
{
    const uint8_t *levels = to7_sound_take_frame();
    for (int i = 0; i < TO7_SOUND_FRAME_SAMPLES; i++)
        wav.push_back(uint8_t(levels[i] ^ 0x80));
}

// ---- The debugger -----------------------------------------------------------

void print_answer(const DebugAnswer &a)
{
    for (const std::string &line : a.lines)
        std::printf("%s\n", line.c_str());
}

// A script is a short text file of commands; blank lines and lines
// starting with # are left out.
constexpr long long SCRIPT_MAX = 1ll << 20;

bool read_script(const std::string &path, std::vector<std::string> &lines)
{
    int fd = file_open_regular(path.c_str(), O_RDONLY, SCRIPT_MAX);
    FILE *file = fd < 0 ? nullptr : fdopen(fd, "r");
    if (!file) {
        if (fd >= 0)
            close(fd);
        std::fprintf(stderr, "to7-headless: %s: %s\n", path.c_str(), file_open_reason(errno));
        return false;
    }
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, file)) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] != '#')
            lines.push_back(line);
    }
    std::fclose(file);
    return true;
}

// Sets up what the options ask; a refused breakpoint or a missing file
// is a usage error, before any frame runs.
bool debug_start(const HeadlessOptions &options, std::vector<std::string> &script)
{
    debug_init();
    if (!options.debugging() && options.symbols.empty())
        return true;
    std::vector<std::string> setup;
    if (!options.symbols.empty())
        setup.push_back("sym load " + options.symbols);
    for (const std::string &b : options.breaks)
        setup.push_back("break " + b);
    for (const std::string &w : options.watches)
        setup.push_back("watch " + w);
    if (!options.trace.empty())
        setup.push_back("trace " + options.trace);
    for (const std::string &line : setup) {
        DebugAnswer a = debug_command(line);
        if (!a.ok) {
            std::fprintf(stderr, "to7-headless: %s: %s\n", line.c_str(), a.lines[0].c_str());
            return false;
        }
    }
    if (!options.commands.empty() && !read_script(options.commands, script))
        return false;
    if (options.monitor_port) {
        std::string error;
        if (!debug_monitor_open(int(options.monitor_port), error)) {
            std::fprintf(stderr, "to7-headless: %s\n", error.c_str());
            return false;
        }
        debug_break_in();
    }
    return true;
}

// The machine stopped: the stop said, the script run, the monitor's
// client heard (and, while it is there, the machine waits for its go).
// False when the script or the client said quit.
bool debug_stop_point(const HeadlessOptions &options, const std::vector<std::string> &script)
{
    for (const std::string &stop : debug_take_stops()) {
        std::printf("%s\n", stop.c_str());
        debug_monitor_send(stop);
    }
    if (!debug_stopped())
        return true;
    for (const std::string &line : script) {
        std::printf("> %s\n", line.c_str());
        DebugAnswer a = debug_command(line);
        print_answer(a);
        if (a.quit)
            return false;
    }
    if (options.monitor_port) {
        // The first client may take a moment to come; one that leaves
        // lets the machine go on.
        bool seen = debug_monitor_connected();
        for (int waited = 0; debug_stopped() && (seen || waited < 100); waited++) {
            debug_monitor_poll(50);
            seen = seen || debug_monitor_connected();
            if (seen && !debug_monitor_connected())
                break;
            for (const std::string &stop : debug_take_stops())
                debug_monitor_send(stop);
        }
    }
    std::fflush(stdout);
    if (debug_stopped())
        debug_command("go");
    return true;
}

int headless_run(const HeadlessOptions &options)
{
    if (!load_roms(options.rom_dir))
        return 1;
    // As the program: a state puts its media back writable only from the
    // k7/ and disk/ folders of the program's directory.
    to7_set_media_home(options.rom_dir.c_str());
    if (options.bare && !options.cartridge.empty()) {
        std::fprintf(stderr, "to7-headless: --cart and --no-cart together\n");
        return 2;
    }
    if (!options.cartridge.empty() && !to7_load_cartridge(options.cartridge.c_str())) {
        std::fprintf(stderr, "%s (%s)\n", machine_text().c_str(), options.cartridge.c_str());
        return 1;
    }
    // The BASIC is plugged in as the program plugs it in; a broken image
    // there is said and the machine runs on the monitor alone.
    std::string basic = options.rom_dir + "/" + HEADLESS_BASIC;
    std::string basic128 = options.rom_dir + "/" + HEADLESS_BASIC128;
    if (options.cassette.empty() && !options.disks.empty() && access(basic128.c_str(), F_OK) == 0)
        basic = basic128;
    if (options.cartridge.empty() && !options.bare && access(basic.c_str(), F_OK) == 0
        && !to7_load_cartridge(basic.c_str()))
        std::fprintf(stderr, "to7-headless: %s (%s), running without a cartridge\n",
                     machine_text().c_str(), basic.c_str());
    if (!options.cassette.empty()) {
        if (!to7_cassette_load(options.cassette.c_str())) {
            std::fprintf(stderr, "%s (%s)\n", machine_text().c_str(), options.cassette.c_str());
            return 1;
        }
        to7_cassette_seek(0);
    }
    for (const auto &[drive, image] : options.disks)
        if (!to7_disk_load(drive, image.c_str())) {
            std::fprintf(stderr, "%s (%s)\n", machine_text().c_str(), image.c_str());
            return 1;
        }
    to7_build_palette();
    to7_cold_reset();
    std::vector<std::string> script;
    if (!debug_start(options, script))
        return 2;

    std::vector<uint8_t> wav;
    bool quit = false;
    std::string error;
    for (long frame = 0; frame < options.frames && !quit; frame++) {
        for (const auto &[at, file] : options.loads)
            if (at == frame) {
                if (!to7_load_snapshot(file.c_str())) {
                    std::fprintf(stderr, "to7-headless: cannot load the state %s\n", file.c_str());
                    return 1;
                }
                if (to7_state_media_result().read_only)
                    std::fprintf(stderr, "to7-headless: %s: its media outside k7/ and disk/ went back read-only\n",
                                 file.c_str());
            }
        apply_keys(options.keys, frame);
        while (!quit && !debug_run_frame())
            quit = !debug_stop_point(options, script);
        if (quit)
            break;
        if (debug_stopped())
            quit = !debug_stop_point(options, script);
        collect_sound(wav);
        for (const auto &[at, file] : options.saves)
            if (at == frame && !headless_write_state(file, error)) {
                std::fprintf(stderr, "to7-headless: %s\n", error.c_str());
                return 1;
            }
    }

    if (!options.png.empty() &&
        !headless_write_png(options.png, to7_frame_buffer, TO7_SCREEN_W, TO7_SCREEN_H, error)) {
        std::fprintf(stderr, "to7-headless: %s\n", error.c_str());
        return 1;
    }
    if (!options.wav.empty() && !headless_write_wav(options.wav, wav, TO7_SOUND_RATE, error)) {
        std::fprintf(stderr, "to7-headless: %s\n", error.c_str());
        return 1;
    }
    debug_monitor_close();
    if (debug_failed_checks())
        return EXIT_CHECK_FAILED;
    return debug_break_hits() ? EXIT_STOPPED : 0;
}

}  // namespace

// Installed, the ROMs are among the program's shipped files, found from
// where the runner itself is; in the build folder they are where it runs.
static std::string default_rom_dir(void)
{
    std::string folder = program_folder_of_self();
    ProgramPlaces places = program_places_find(folder, nullptr, nullptr);
    return places.data != folder ? places.data : ".";
}

int main(int argc, char **argv)
{
    HeadlessOptions options;
    options.rom_dir = default_rom_dir();
    if (!parse_options(argc, argv, options)) {
        print_usage(stderr);
        return 2;
    }
    if (options.help) {
        print_usage(stdout);
        return 0;
    }
    if (options.version) {
        std::printf("to7-headless %s\n", TO7_VERSION);
        return 0;
    }
    return headless_run(options);
}
