// Command line: `to7emu [FILE]`, --help and --version. A named file is
// checked by the machine's own loader before any window opens, so a
// wrong name or a damaged image costs the user a message and status 2,
// not a window that opens and does nothing; once the program is up it is
// inserted as the matching Load item would and started by the same typed
// command as the menu's "Command" (run.txt included).
#include "app/app.h"

#include "base/file_open.h"
#include "controls/controls.h"
#include "host/host.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "machine/zip_image.h"
#include "ui/media_load.h"
#include "ui/settings.h"
#include "ui/slots.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static const char APP_USAGE[] =
    "Usage: to7emu [OPTION] [FILE]\n"
    "A Thomson TO7/70 emulator. Its files are beside it (the build folder), or,\n"
    "installed, in its share folder, with yours in ~/.local/share/to7emu.\n"
    "\n"
    "FILE, by its kind, is put in the machine and started:\n"
    "  .k7             cassette: the tape's start command is typed\n"
    "  .sap .fd        disk in drive 0: the disk's start command is typed\n"
    "  .zip            an archive holding one tape, disk or machine state\n"
    "  .stz            machine state: the machine goes on from it\n"
    "  .m7 .rom        cartridge: the machine starts it cold\n"
    "\n"
    "  --debug         start with the machine stopped in the debugger (F10)\n"
    "  --monitor-port N  the debugger's command socket on 127.0.0.1:N\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "\n"
    "Exit status: 0 after the menu's Exit, 1 when the ROM or the screen is\n"
    "missing, 2 for a command line or a FILE that cannot be used.\n";

// Each kind with the largest file it can be, which the first look at the
// file checks, so a FIFO or a device never makes the program wait.
struct AppFileKind { const char *extension; AppMedium medium; long long max_size; };
static const AppFileKind APP_FILE_KINDS[] = {
    { ".k7",  APP_MEDIUM_TAPE,      FILE_MAX_TAPE },
    { ".sap", APP_MEDIUM_DISK,      FILE_MAX_DISK },
    { ".fd",  APP_MEDIUM_DISK,      FILE_MAX_DISK },
    { ".zip", APP_MEDIUM_ARCHIVE,   FILE_MAX_ARCHIVE },
    { ".stz", APP_MEDIUM_STATE,     FILE_MAX_STATE },
    { ".m7",  APP_MEDIUM_CARTRIDGE, FILE_MAX_CARTRIDGE },
    { ".rom", APP_MEDIUM_CARTRIDGE, FILE_MAX_CARTRIDGE },
};

static long long app_max_size(AppMedium medium)
{
    long long largest = 0;
    for (const AppFileKind &kind : APP_FILE_KINDS)
        if (kind.medium == medium && kind.max_size > largest)
            largest = kind.max_size;
    return largest ? largest : FILE_MAX_ARCHIVE;
}

// The kind of a file by its extension, without regard to case.
static AppMedium app_medium_of(const char *path)
{
    const char *dot = strrchr(path, '.');
    const char *slash = strrchr(path, '/');
    if (!dot || (slash && dot < slash))
        return APP_MEDIUM_NONE;
    for (const AppFileKind &kind : APP_FILE_KINDS)
        if (strcasecmp(dot, kind.extension) == 0)
            return kind.medium;
    return APP_MEDIUM_NONE;
}

// The machine's texts are Latin-1; the terminal reads UTF-8.
[[noreturn]] static void app_refuse(const char *what, const char *detail)
{
    char text[256];
    file_text_to_utf8(detail, text, sizeof text);
    fprintf(stderr, "to7emu: %s%s%s\n", what, text[0] ? ": " : "", text);
    fprintf(stderr, "Try 'to7emu --help'.\n");
    exit(2);
}

AppCommandLine app_parse_command_line(int argc, char **argv)
{
    AppCommandLine line = {};
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
            fputs(APP_USAGE, stdout);
            exit(0);
        }
        if (strcmp(arg, "--debug") == 0) {
            line.debug = true;
            continue;
        }
        if (strcmp(arg, "--monitor-port") == 0) {
            char *end = nullptr;
            long port = i + 1 < argc ? strtol(argv[i + 1], &end, 10) : 0;
            if (i + 1 >= argc || *end || port < 1 || port > 65535)
                app_refuse("--monitor-port takes a port 1-65535", i + 1 < argc ? argv[i + 1] : "");
            line.monitor_port = int(port);
            i++;
            continue;
        }
        if (strcmp(arg, "--version") == 0) {
            printf("to7emu %s\n", HOST_VERSION_TEXT);
            exit(0);
        }
        if (arg[0] == '-' && arg[1] != '\0')
            app_refuse("unknown option", arg);
        if (line.file)
            app_refuse("one file at a time", arg);
        line.file = arg;
    }
    if (!line.file)
        return line;
    line.medium = app_medium_of(line.file);
    int fd = file_open_regular(line.file, O_RDONLY, app_max_size(line.medium));
    if (fd < 0)
        app_refuse(line.file, file_open_reason(errno));
    close(fd);
    if (line.medium == APP_MEDIUM_NONE)
        app_refuse(line.file, "unknown kind of file (.k7, .sap, .fd, .zip, .stz, .m7 or .rom)");
    return line;
}

// An archive is what it holds, read from its directory alone; one with
// none of the three, or with two candidates of a kind, is refused with
// the reader's reason for the first kind that is not simply absent.
struct AppZipKind { ZipMediaKind zip; AppMedium medium; };
static const AppZipKind APP_ZIP_KINDS[] = {
    { ZIP_MEDIA_TAPE,  APP_MEDIUM_TAPE },
    { ZIP_MEDIA_DISK,  APP_MEDIUM_DISK },
    { ZIP_MEDIA_STATE, APP_MEDIUM_STATE },
};

// Two media of different kinds (a tape and a disk) are refused as two of
// one kind are: which one the user meant is not ours to guess.
static void app_resolve_archive(AppCommandLine &line)
{
    ZipImageResult why = ZIP_IMAGE_NO_ENTRY;
    std::string names;
    int found_count = 0;
    for (const AppZipKind &kind : APP_ZIP_KINDS) {
        ZipImageResult found = zip_image_find(line.file, kind.zip);
        if (found == ZIP_IMAGE_OK) {
            line.inner = kind.medium;
            ZipImage image;
            if (zip_image_read(line.file, kind.zip, &image) == ZIP_IMAGE_OK)
                names += (found_count ? ", " : "") + image.name;
            found_count++;
        } else if (why == ZIP_IMAGE_NO_ENTRY) {
            why = found;
        }
    }
    if (found_count > 1)
        app_refuse(line.file, ("more than one medium inside (" + names + "): zip one alone").c_str());
    if (found_count == 1)
        return;
    app_refuse(line.file, why == ZIP_IMAGE_NO_ENTRY ? "no tape, disk or machine state inside"
                                                    : zip_image_explain(why));
}

// A tape block as the monitor finds it: a leader of 0xFF or 0x01 bytes,
// the sync byte 0x3C (some tools follow it with 0x5A), a block type
// (0x00 header, 0x01 data, 0xFF end), a length and that many bytes and the
// checksum. Random bytes hold one by chance about once in three thousand
// files of a kilobyte; a tape with none can give the machine nothing.
static bool app_tape_has_block(const std::vector<uint8_t> &tape)
{
    size_t n = tape.size();
    for (size_t i = 1; i < n; i++) {
        if (tape[i] != 0x3C || (tape[i - 1] != 0xFF && tape[i - 1] != 0x01))
            continue;
        for (size_t at = i + 1; at <= i + 2 && at + 1 < n; at++) {
            uint8_t type = tape[at];
            bool known = type == 0x00 || type == 0x01 || type == 0xFF;
            if (known && at + 2 + tape[at + 1] < n)
                return true;
            if (tape[i + 1] != 0x5A)
                break;
        }
    }
    return false;
}

// The tape's bytes: the file's own, or the archive's tape.
static bool app_read_tape(const AppCommandLine &line, std::vector<uint8_t> *tape)
{
    if (line.medium == APP_MEDIUM_ARCHIVE) {
        ZipImage image;
        if (zip_image_read(line.file, ZIP_MEDIA_TAPE, &image) != ZIP_IMAGE_OK)
            return false;
        *tape = std::move(image.bytes);
        return true;
    }
    return file_read_regular(line.file, FILE_MAX_TAPE, tape);
}

static void app_check_tape(AppCommandLine &line)
{
    std::vector<uint8_t> tape;
    if (!app_read_tape(line, &tape) || app_tape_has_block(tape))
        return;
    if (!settings_start_writes_media())
        app_refuse(line.file, tape.empty() ? "an empty tape, with nothing to load"
                                           : "no readable block: not a TO7/70 tape");
    line.blank_tape = true;
}

// The medium the file puts in the machine: an archive's content, else
// the file's own kind.
static AppMedium app_inner_medium(const AppCommandLine &line)
{
    return line.medium == APP_MEDIUM_ARCHIVE ? line.inner : line.medium;
}

// A state in an archive goes through the zipped reader; every other
// medium's loader takes the archive itself.
static bool app_load_state(const char *path, AppMedium medium)
{
    return medium == APP_MEDIUM_ARCHIVE ? to7_load_snapshot_zip(path) : to7_load_snapshot(path);
}

// The machine's loader on the file, before the window: the ROMs are in
// (a state needs the machine's memory), the screen is not.
static bool app_medium_loads(const AppCommandLine &line)
{
    switch (app_inner_medium(line)) {
    case APP_MEDIUM_TAPE:      return to7_cassette_load(line.file);
    case APP_MEDIUM_DISK:      return to7_disk_load(0, line.file);
    case APP_MEDIUM_STATE:     return app_load_state(line.file, line.medium);
    case APP_MEDIUM_CARTRIDGE: return to7_load_cartridge(line.file);
    default:                   return false;
    }
}

void app_check_medium(AppCommandLine &line)
{
    if (!line.file)
        return;
    if (line.medium == APP_MEDIUM_ARCHIVE)
        app_resolve_archive(line);
    to7_error_text[0] = '\0';
    if (!app_medium_loads(line)) {
        char why[160];
        media_error_english(why, sizeof why);
        app_refuse(line.file, why[0] ? why : "damaged or not a TO7/70 file");
    }
    if (app_inner_medium(line) == APP_MEDIUM_TAPE)
        app_check_tape(line);
}

// The game is the file's name, as for the media the Load items insert.
static void app_set_game(const char *path)
{
    const char *slash = strrchr(path, '/');
    char name[256];
    snprintf(name, sizeof name, "%s", slash ? slash + 1 : path);
    if (char *dot = strrchr(name, '.'))
        *dot = '\0';
    slot_set_game(name);
}

static bool app_insert_cartridge(const char *path)
{
    if (!to7_load_cartridge(path))
        return false;
    to7_cold_reset();
    app_set_game(path);
    return true;
}

// As the Load item's state: from a cold-reset machine, so nothing the
// state does not hold survives, then the game's own mapping and settings.
static bool app_insert_zipped_state(const char *path)
{
    to7_cold_reset();
    if (!to7_load_snapshot_zip(path))
        return false;
    app_set_game(path);
    kbd_load_current();
    settings_read_current();
    return true;
}

// The file was checked before the window opened; one changed since then
// is said over the picture rather than passed off as loaded.
static const char APP_NOT_LOADED[] = "The file no longer loads";

// What the matching Load item does; true when a command is to be typed.
static bool app_insert(const AppCommandLine &line, const char **message)
{
    switch (app_inner_medium(line)) {
    case APP_MEDIUM_TAPE:
        if (!load_cassette_file(line.file)) {
            *message = APP_NOT_LOADED;
            return false;
        }
        // Nothing to start on a blank tape: it waits to be written on.
        *message = line.blank_tape ? "Blank tape inserted: ready to write" : "Tape inserted";
        return !line.blank_tape;
    case APP_MEDIUM_DISK:
        *message = load_disk_file(line.file, 0) ? "Disk inserted" : APP_NOT_LOADED;
        return *message != APP_NOT_LOADED;
    case APP_MEDIUM_STATE:
        if (!(line.medium == APP_MEDIUM_ARCHIVE ? app_insert_zipped_state(line.file)
                                                : load_state_file(line.file)))
            *message = APP_NOT_LOADED;
        else
            *message = to7_state_media_result().read_only ? "State loaded; outside media read-only"
                                                          : "State loaded";
        return false;
    case APP_MEDIUM_CARTRIDGE:
        *message = app_insert_cartridge(line.file) ? "Cartridge inserted" : APP_NOT_LOADED;
        return false;
    default:
        return false;
    }
}

// Without a file the desktop program starts at the machine's prompt,
// where a PC user expects to type, with the two keys that lead on; the
// handheld, which has no keyboard to type with, opens its menu.
static const char APP_START_HINT[] = "Esc: menu  F1: keyboard/joystick";
constexpr int APP_HINT_FRAMES = 200;       // four seconds
static int hint_countdown;

void app_start_medium(const AppCommandLine &line)
{
    if (!line.file) {
        if (!platform_is_handheld()) {
            kbd_skip_startup_menu();
            host_show_message_held(APP_START_HINT);
            hint_countdown = APP_HINT_FRAMES;
        }
        return;
    }
    const char *message = "";
    if (app_insert(line, &message))
        autotype_start_after(autotype_command_text(COMMAND_RUN), AUTOTYPE_START_DELAY_FRAMES);
    host_show_message(message);
    kbd_skip_startup_menu();
}

void app_medium_frame(void)
{
    if (hint_countdown > 0 && --hint_countdown == 0 && strcmp(host_message_text(), APP_START_HINT) == 0)
        host_show_message("");
}
