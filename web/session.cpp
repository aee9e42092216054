// Web session (see web/session.h): the machine's start, the content and
// its start, paced keys, the typed start command, states and writable
// media, for the page and for the native reference runner alike.
//
// Content starts as the desktop's command line starts a file: a tape or
// disk goes in, the machine is cold-reset (the tape rewound) and, 50
// frames on, the built-in RUN"" is typed a key every 12 frames; a
// cartridge starts cold by itself; a state goes in after a cold reset and
// runs on. The ROM folder's BASIC (memo7/basic.m7, when there) is in the
// cartridge slot from the start and under every tape, its disk image
// (memo7/basic128.m7, whose RUN"" takes drive 0) under every disk, the
// other standing in when one is missing. A plain tape or disk is put in
// the session's media folder and
// inserted by its path, so that with "Write to media" on the machine
// writes it there and the page can keep it; zipped media, cartridges and
// states go in from their bytes.
#include "web/session.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "machine/to7.h"
#include "machine/zip_image.h"

namespace {

enum class Kind { NONE, TAPE, DISK, CARTRIDGE, STATE, ZIP_TAPE, ZIP_DISK, ZIP_STATE };

struct KindByExtension { const char *extension; Kind kind; };
const KindByExtension KINDS[] = {
    { ".k7",  Kind::TAPE },
    { ".sap", Kind::DISK },
    { ".fd",  Kind::DISK },
    { ".m7",  Kind::CARTRIDGE },
    { ".rom", Kind::CARTRIDGE },
    { ".stz", Kind::STATE },
};

// A zip is what it holds, in this order, as on the desktop.
struct KindInZip { ZipMediaKind zip; Kind kind; };
const KindInZip ZIP_KINDS[] = {
    { ZIP_MEDIA_TAPE,  Kind::ZIP_TAPE },
    { ZIP_MEDIA_DISK,  Kind::ZIP_DISK },
    { ZIP_MEDIA_STATE, Kind::ZIP_STATE },
};

// The desktop's command line: the monitor is at its prompt 50 frames
// after the reset, and typed commands hold each key 6 frames and wait 6.
constexpr int COMMAND_DELAY_FRAMES = 50;
constexpr int COMMAND_HOLD_FRAMES = 6;
const char START_COMMAND[] = "RUN\"\"\n";

constexpr int NO_KEY = -1;

struct Content {
    Kind kind = Kind::NONE;
    std::string name;
    std::string path;                       // the file a plain tape or disk is in
    std::string bytes;                      // what a zip, cartridge or state was
};

struct Typing {
    const char *text;
    int wait;                               // frames before the next step
    int key;                                // held now, NO_KEY when none
};

struct Session {
    std::string work_dir;
    std::string error;
    Content content;
    Typing typing;
    bool pen_button;
    std::vector<uint8_t> state;             // the last state saved
    std::string basic;                      // the ROM set's BASIC, "" without one
    std::string basic128;                   // its disk image, "" without one
};

Session session;
uint8_t picture[TO7_SCREEN_W * TO7_SCREEN_H * 4];

void fail(const char *what)
{
    session.error = what;
    if (to7_error_text[0])
        session.error += std::string(": ") + to7_error_text;
}

// ---- The typed start command ------------------------------------------------

void typing_stop(void)
{
    if (session.typing.key != NO_KEY)
        to7_key_event(session.typing.key, 0);
    session.typing = Typing{ nullptr, 0, NO_KEY };
}

void typing_step(void)
{
    Typing &t = session.typing;
    if (!t.text || --t.wait > 0)
        return;
    if (t.key != NO_KEY) {
        to7_key_event(t.key, 0);
        t.key = NO_KEY;
        t.wait = COMMAND_HOLD_FRAMES;
        return;
    }
    if (!*t.text) {
        t.text = nullptr;
        return;
    }
    t.key = to7_char_key((unsigned char)*t.text++);
    if (t.key != NO_KEY)
        to7_key_event(t.key, 1);
    t.wait = COMMAND_HOLD_FRAMES;
}

// ---- Content ----------------------------------------------------------------

bool ends_with(const std::string &name, const char *extension)
{
    size_t n = strlen(extension);
    return name.size() > n && strcasecmp(name.c_str() + name.size() - n, extension) == 0;
}

Kind kind_of(const std::string &name, const uint8_t *bytes, size_t size)
{
    for (const KindByExtension &entry : KINDS)
        if (ends_with(name, entry.extension))
            return entry.kind;
    if (!ends_with(name, ".zip"))
        return Kind::NONE;
    for (const KindInZip &entry : ZIP_KINDS)
        if (zip_image_find_bytes(bytes, size, entry.zip) == ZIP_IMAGE_OK)
            return entry.kind;
    return Kind::NONE;
}

// The file's own name, without folders, and nothing a path would misread.
std::string base_name(const char *name)
{
    std::string base = name;
    size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos)
        base.erase(0, slash + 1);
    if (base.empty() || base[0] == '.')
        base.insert(0, "media");
    return base;
}

// A plain tape or disk as a file of the media folder; "" when it cannot
// be written there.
std::string store_medium(const std::string &name, const uint8_t *bytes, size_t size)
{
    std::string path = session.work_dir + "/media/" + name;
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return std::string();
    bool written = size == 0 || fwrite(bytes, 1, size, file) == size;
    written = fclose(file) == 0 && written;
    return written ? path : std::string();
}

// Puts the content in; false, the machine as it was, when refused.
bool insert(Content &c, const uint8_t *bytes, size_t size)
{
    switch (c.kind) {
    case Kind::TAPE:
    case Kind::DISK:
        c.path = store_medium(c.name, bytes, size);
        if (c.path.empty())
            return false;
        if (c.kind == Kind::TAPE ? !to7_cassette_load(c.path.c_str())
                                 : !to7_disk_load(0, c.path.c_str())) {
            std::remove(c.path.c_str());
            return false;
        }
        return true;
    case Kind::ZIP_TAPE:
        return to7_cassette_load_bytes(c.name.c_str(), bytes, size);
    case Kind::ZIP_DISK:
        return to7_disk_load_bytes(0, c.name.c_str(), bytes, size);
    case Kind::CARTRIDGE:
        return to7_load_cartridge_bytes(bytes, size);
    case Kind::STATE:
    case Kind::ZIP_STATE:
        // Tried on the running machine first, as the desktop does: a
        // refused state changes nothing, where the cold reset before it
        // would already have wiped the machine.
        if (!(c.kind == Kind::ZIP_STATE ? to7_load_snapshot_zip_bytes(bytes, size)
                                        : to7_load_snapshot_bytes(bytes, size)))
            return false;
        c.bytes.assign(reinterpret_cast<const char *>(bytes), size);
        return true;
    default:
        return false;
    }
}

// The ROM set's BASIC into the cartridge slot, as the desktop plugs in
// its own: the disk image under a disk; the caller resets.
void plug_basic(bool disk)
{
    const std::string &basic = disk && !session.basic128.empty() ? session.basic128
                             : !session.basic.empty()            ? session.basic
                                                                 : session.basic128;
    if (!basic.empty())
        to7_load_cartridge_bytes(reinterpret_cast<const uint8_t *>(basic.data()), basic.size());
}

// From a cold reset: the tape rewound and the command typed later, or,
// when the content was just opened, the state put back; a reset of a
// state's machine is a reset, the state is not put back again.
void start(bool opened)
{
    const Content &c = session.content;
    typing_stop();
    to7_keys_restart();
    to7_release_all_inputs();
    // A medium runs under the BASIC again, should a cartridge have taken
    // its place.
    bool medium = c.kind == Kind::TAPE || c.kind == Kind::DISK || c.kind == Kind::ZIP_TAPE
               || c.kind == Kind::ZIP_DISK;
    if (opened && medium)
        plug_basic(c.kind == Kind::DISK || c.kind == Kind::ZIP_DISK);
    to7_cold_reset();
    to7_cassette_seek(0);
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(c.bytes.data());
    switch (c.kind) {
    case Kind::TAPE: case Kind::DISK: case Kind::ZIP_TAPE: case Kind::ZIP_DISK:
        session.typing = Typing{ START_COMMAND, COMMAND_DELAY_FRAMES, NO_KEY };
        break;
    // The state loaded on the running machine when it was opened; one
    // that fails now (nothing should) is said rather than run past.
    case Kind::STATE:
        if (opened && !to7_load_snapshot_bytes(bytes, c.bytes.size()))
            fail(c.name.c_str());
        break;
    case Kind::ZIP_STATE:
        if (opened && !to7_load_snapshot_zip_bytes(bytes, c.bytes.size()))
            fail(c.name.c_str());
        break;
    default:
        break;
    }
}

// The whole file, "" when there is none.
std::string read_whole(const std::string &path)
{
    std::string bytes;
    FILE *file = fopen(path.c_str(), "rb");
    char block[4096];
    size_t got;
    while (file && (got = fread(block, 1, sizeof block, file)) > 0)
        bytes.append(block, got);
    if (file)
        fclose(file);
    return bytes;
}

}  // namespace

extern "C" {

int web_init(const char *rom_dir, const char *work_dir)
{
    session = Session{};
    session.typing = Typing{ nullptr, 0, NO_KEY };
    session.work_dir = work_dir;
    to7_keys_restart();
    mkdir((session.work_dir + "/media").c_str(), 0755);
    std::string roms = rom_dir;
    std::string system = read_whole(roms + "/to770.rom");
    std::string disk = read_whole(roms + "/cd90-640.rom");
    if (system.empty()) {
        session.error = "no system ROM in " + roms;
        return 0;
    }
    // Without the disk ROM the machine runs without disks, as the desktop does.
    const uint8_t *disk_rom = disk.empty() ? nullptr : reinterpret_cast<const uint8_t *>(disk.data());
    if (!to7_load_roms_from_memory(disk_rom, disk.size(), reinterpret_cast<const uint8_t *>(system.data()),
                                   system.size())) {
        fail("the ROMs do not load");
        return 0;
    }
    // The page keeps the media itself: the paths a desktop's state file
    // names mean nothing here, and are not looked for.
    to7_set_state_media_ignored(1);
    to7_set_rgb_mapper(nullptr);
    to7_build_palette();
    session.basic = read_whole(roms + "/memo7/basic.m7");
    session.basic128 = read_whole(roms + "/memo7/basic128.m7");
    plug_basic(false);
    to7_cold_reset();
    return 1;
}

const char *web_error(void) { return session.error.c_str(); }

int web_open(const char *name, const uint8_t *bytes, int size)
{
    to7_error_text[0] = '\0';
    if (!name || size < 0 || (size > 0 && !bytes)) {
        session.error = "nothing to open";
        return 1;
    }
    Content next;
    next.name = base_name(name);
    next.kind = kind_of(next.name, bytes, size_t(size));
    if (next.kind == Kind::NONE) {
        session.error = next.name + ": not a tape, disk, cartridge or state (.k7 .sap .fd .zip .m7 .rom .stz)";
        return 1;
    }
    std::string previous = session.content.path;
    if (!insert(next, bytes, size_t(size))) {
        fail(next.name.c_str());
        return 1;
    }
    // The tape or disk file replaced by another of its kind is no longer
    // the machine's.
    bool same_drive = (next.kind == Kind::TAPE || next.kind == Kind::DISK);
    if (same_drive && !previous.empty() && previous != next.path)
        std::remove(previous.c_str());
    session.content = next;
    start(true);
    return 0;
}

const char *web_media_path(void) { return session.content.path.c_str(); }

void web_reset(void) { start(false); }

const uint8_t *web_run_frame(void)
{
    typing_step();
    to7_keys_apply();
    to7_keys_next_frame();
    to7_run_frame();
    return to7_sound_take_frame();
}

const uint8_t *web_picture(void)
{
    to7_frame_rgba(picture);
    return picture;
}

uint32_t web_frame_hash(void)
{
    uint32_t hash = 2166136261u;
    for (uint16_t pixel : to7_frame_buffer) {
        hash = (hash ^ (pixel & 0xFF)) * 16777619u;
        hash = (hash ^ (pixel >> 8)) * 16777619u;
    }
    return hash;
}

void web_key(int key, int pressed)
{
    to7_keys_queue(key, pressed != 0);
}

// Control characters type nothing; both cases of a letter press its key,
// the machine's own SHIFT and CAPSLOCK deciding the case, as on the desktop.
int web_char_key(int unicode)
{
    if (unicode < 0x20 || unicode > 0x7E)
        return NO_KEY;
    if (unicode >= 'a' && unicode <= 'z')
        unicode -= 'a' - 'A';
    return to7_char_key(unicode);
}

void web_joystick(int key, int pressed)
{
    if (key >= TO7_KEY_COUNT - 5 && key < TO7_KEY_COUNT)
        to7_key_event(key, pressed ? 1 : 0);
}

void web_pen(int x, int y, int on_picture, int pressed)
{
    to7_set_lightpen(x, y, on_picture != 0);
    bool button = on_picture && pressed;
    if (button != session.pen_button) {
        session.pen_button = button;
        to7_set_lightpen_button(button);
    }
}

void web_release_all(void)
{
    to7_keys_restart();
    to7_release_all_inputs();
}

void web_set_writable(int writable) { to7_set_media_writable(writable); }

// The state file's own form, a gzip stream of the machine's state, made
// in memory: the desktop and the page load each other's states.
int web_save_state(void)
{
    size_t size = to7_snapshot_size();
    std::vector<uint8_t> content(size);
    if (size == 0 || !to7_save_snapshot_memory(content.data(), size))
        return 0;
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return 0;
    session.state.resize(deflateBound(&z, uLong(size)));
    z.next_in = content.data();
    z.avail_in = uInt(size);
    z.next_out = session.state.data();
    z.avail_out = uInt(session.state.size());
    bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    session.state.resize(done ? z.total_out : 0);
    deflateEnd(&z);
    return int(session.state.size());
}

const uint8_t *web_state_bytes(void) { return session.state.data(); }

}
