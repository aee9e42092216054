// Core media: owns the ROM choice, the content and the image list of the
// disk control interface. Content starts as the desktop program's Load
// items start it: a tape under the plain BASIC and a disk under BASIC 128
// (their cartridges when the system directory has them, else the free
// BASIC built in, unless the BASIC option leaves it out), a cold reset,
// the tape rewound, and the built-in RUN command typed once the machine
// is up. A cartridge image starts by itself; a zip holding a machine
// state goes in after a cold reset, as the program's Load State does.
//
// The disk control swaps what drive 0 (or the cassette deck, for a tape)
// holds without a reset: a file that cannot be inserted is refused and
// the tray stays open, the machine running on as it was. Every file is
// opened by the machine's loaders, which refuse at once what is no
// regular file of its kind's size; a state's media record is never
// followed (retro_init says so), since the front-end manages the media.
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/file_open.h"
#include "libretro/core.h"
#include "machine/to7.h"
#include "machine/zip_image.h"

namespace {

enum class MediaKind { NONE, TAPE, DISK, CARTRIDGE, STATE, ZIP };

struct KindByExtension { const char *extension; MediaKind kind; };
const KindByExtension MEDIA_KINDS[] = {
    { "k7",  MediaKind::TAPE },
    { "sap", MediaKind::DISK },
    { "fd",  MediaKind::DISK },
    { "m7",  MediaKind::CARTRIDGE },
    { "rom", MediaKind::CARTRIDGE },
    { "zip", MediaKind::ZIP },
};

// A zip is what it holds, in this order, from its directory alone.
struct KindInZip { ZipMediaKind zip; MediaKind kind; };
const KindInZip ZIP_KINDS[] = {
    { ZIP_MEDIA_TAPE,  MediaKind::TAPE },
    { ZIP_MEDIA_DISK,  MediaKind::DISK },
    { ZIP_MEDIA_STATE, MediaKind::STATE },
};

// Frames from the cold reset to the first typed key: the monitor (or
// BASIC) is at its prompt by then.
constexpr int START_TYPING_FRAME = 100;
// The built-in RUN of the desktop's Command item: with no device named,
// BASIC 128 reads the disk and the plain BASIC the tape; the free BASIC
// and the bare monitor take drive 0's disk when it holds a program, else
// the tape, and run machine code as well.
const char *const START_COMMAND = "RUN\"\"\n";

struct Content {
    std::string path;
    MediaKind kind = MediaKind::NONE;
};
Content content;

struct ImageList {
    std::vector<std::string> paths;
    unsigned index = 0;
    bool ejected = false;
};
ImageList images;

MediaKind media_kind(const std::string &path)
{
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return MediaKind::NONE;
    MediaKind kind = MediaKind::NONE;
    for (const KindByExtension &entry : MEDIA_KINDS)
        if (strcasecmp(path.c_str() + dot + 1, entry.extension) == 0)
            kind = entry.kind;
    if (kind != MediaKind::ZIP)
        return kind;
    for (const KindInZip &entry : ZIP_KINDS)
        if (zip_image_find(path.c_str(), entry.zip) == ZIP_IMAGE_OK)
            return entry.kind;
    return MediaKind::NONE;
}

std::string system_file(const char *name)
{
    const char *dir = nullptr;
    if (!core_environ(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, &dir) || !dir || !*dir)
        return std::string();
    return std::string(dir) + "/" + name;
}

// The whole file, or false when there is none to read.
bool read_file(const std::string &path, std::vector<uint8_t> &bytes)
{
    return !path.empty() && file_read_regular(path.c_str(), FILE_MAX_ROM, &bytes) && !bytes.empty();
}

// A medium into the drive or deck its kind names; true when it went in.
bool insert_medium(const std::string &path)
{
    switch (media_kind(path)) {
    case MediaKind::TAPE:
        if (!to7_cassette_load(path.c_str()))
            return false;
        to7_cassette_seek(0);
        return true;
    case MediaKind::DISK:
        return to7_disk_load(0, path.c_str());
    default:
        return false;
    }
}

// The BASIC cartridge the medium runs under: the system directory's when
// it has one and the ROM set option allows it, else the free BASIC built
// in, its tape image for a tape (whose "" is the tape) and its disk image
// for a disk (whose "" is drive 0); the BASIC option leaves the bare
// monitor, which runs the media without one. A cartridge image that does
// not load is passed over for the free one, and a free one that does not
// leaves the bare monitor; the log says which.
void plug_basic(MediaKind kind)
{
    if (!core_options.basic_plugged)
        return;
    std::string own = core_options.rom_set == CORE_ROMS_AUTO
                          ? system_file(kind == MediaKind::DISK ? "basic128.m7" : "basic.m7") : "";
    if (!own.empty() && access(own.c_str(), F_OK) == 0) {
        if (to7_load_cartridge(own.c_str()))
            return;
        core_log(RETRO_LOG_WARN, "%s does not load (%s); the built-in BASIC instead", own.c_str(),
                 to7_error_text);
    }
    bool disk = kind == MediaKind::DISK;
    const uint8_t *free_basic = disk ? CORE_BASIC128 : CORE_BASIC;
    size_t free_size = disk ? CORE_BASIC128_SIZE : CORE_BASIC_SIZE;
    if (free_size > 0 && !to7_load_cartridge_bytes(free_basic, free_size))
        core_log(RETRO_LOG_ERROR, "the built-in BASIC does not load (%s); the monitor runs without it",
                 to7_error_text);
}

// A state from a cold-reset machine, so nothing the state does not hold
// survives; no command is typed, the state runs on where it was. It is
// read once before the reset, which a refused state must not cost.
bool start_state(const char *path)
{
    if (!to7_load_snapshot_zip(path))
        return false;
    to7_cold_reset();
    if (!to7_load_snapshot_zip(path))
        return false;
    content.path = path;
    content.kind = MediaKind::STATE;
    return true;
}

// ---- Disk control ----------------------------------------------------------

bool RETRO_CALLCONV set_eject_state(bool ejected)
{
    if (ejected == images.ejected)
        return true;
    // Without a game there is no machine to put a medium into.
    if (!ejected && to7_snapshot_size() == 0)
        return false;
    if (ejected) {
        // A tape stays in the deck until another replaces it.
        bool disk = images.index < images.paths.size()
                 && media_kind(images.paths[images.index]) == MediaKind::DISK;
        if (disk)
            to7_disk_eject(0);
        images.ejected = true;
        return true;
    }
    if (images.index < images.paths.size() && !images.paths[images.index].empty()
        && !insert_medium(images.paths[images.index]))
        return false;
    images.ejected = false;
    return true;
}

bool RETRO_CALLCONV get_eject_state(void) { return images.ejected; }
unsigned RETRO_CALLCONV get_image_index(void) { return images.index; }
unsigned RETRO_CALLCONV get_num_images(void) { return unsigned(images.paths.size()); }

// Index == count is "no disk", as the interface allows.
bool RETRO_CALLCONV set_image_index(unsigned index)
{
    if (!images.ejected || index > images.paths.size())
        return false;
    images.index = index;
    return true;
}

bool RETRO_CALLCONV replace_image_index(unsigned index, const retro_game_info *info)
{
    if (index >= images.paths.size())
        return false;
    if (!info || !info->path) {
        images.paths.erase(images.paths.begin() + index);
        if (images.index > index)
            images.index--;
        if (images.index > images.paths.size())
            images.index = unsigned(images.paths.size());
        return true;
    }
    if (media_kind(info->path) != MediaKind::DISK && media_kind(info->path) != MediaKind::TAPE)
        return false;
    images.paths[index] = info->path;
    return true;
}

bool RETRO_CALLCONV add_image_index(void)
{
    images.paths.emplace_back();
    return true;
}

bool RETRO_CALLCONV get_image_path(unsigned index, char *path, size_t len)
{
    if (index >= images.paths.size() || images.paths[index].empty() || len == 0)
        return false;
    std::snprintf(path, len, "%s", images.paths[index].c_str());
    return true;
}

bool RETRO_CALLCONV get_image_label(unsigned index, char *label, size_t len)
{
    if (!get_image_path(index, label, len))
        return false;
    std::string path = label;
    size_t slash = path.rfind('/');
    std::snprintf(label, len, "%s", path.c_str() + (slash == std::string::npos ? 0 : slash + 1));
    return true;
}

}  // namespace

bool core_load_roms(void)
{
    std::vector<uint8_t> system, disk;
    bool own_system = core_options.rom_set == CORE_ROMS_AUTO
                   && read_file(system_file("to770.rom"), system);
    bool own_disk = core_options.rom_set == CORE_ROMS_AUTO
                 && read_file(system_file("cd90-640.rom"), disk);
    // The free disk ROM answers the free monitor; an original system ROM
    // without its own disk ROM runs without disks, as the program does.
    const uint8_t *disk_rom = own_disk ? disk.data() : own_system ? nullptr : CORE_DISK_ROM;
    size_t disk_size = own_disk ? disk.size() : CORE_DISK_ROM_SIZE;
    const uint8_t *system_rom = own_system ? system.data() : CORE_SYSTEM_ROM;
    size_t system_size = own_system ? system.size() : CORE_SYSTEM_ROM_SIZE;
    return to7_load_roms_from_memory(disk_rom, disk_size, system_rom, system_size);
}

bool core_start_content(const char *path)
{
    MediaKind kind = media_kind(path);
    if (kind == MediaKind::STATE)
        return start_state(path);
    if (kind == MediaKind::CARTRIDGE) {
        if (!to7_load_cartridge(path))
            return false;
    } else if (!insert_medium(path)) {
        return false;
    } else {
        plug_basic(kind);
        images.paths.assign(1, path);
        images.index = 0;
        images.ejected = false;
    }
    content.path = path;
    content.kind = kind;
    core_media_restart();
    return true;
}

// A state that no longer loads (its file changed or gone since the game
// started) is no reason to lose the running game: the machine runs on
// untouched and the log says why.
void core_media_restart(void)
{
    if (content.kind == MediaKind::STATE && !to7_load_snapshot_zip(content.path.c_str())) {
        core_log(RETRO_LOG_ERROR, "restart: the state %s does not load (%s); the game runs on",
                 content.path.c_str(), to7_error_text);
        return;
    }
    core_input_reset();
    to7_release_all_inputs();
    to7_cold_reset();
    to7_cassette_seek(0);
    if (content.kind == MediaKind::STATE) {
        if (!to7_load_snapshot_zip(content.path.c_str()))
            core_log(RETRO_LOG_ERROR, "restart: the state %s does not load (%s); the machine starts bare",
                     content.path.c_str(), to7_error_text);
    } else if (content.kind == MediaKind::TAPE || content.kind == MediaKind::DISK) {
        core_type_text(START_COMMAND, START_TYPING_FRAME);
    }
}

void core_media_reset(void)
{
    content = Content{};
    images = ImageList{};
}

std::unique_ptr<CoreKeptGame> core_keep_game(void)
{
    auto kept = std::make_unique<CoreKeptGame>();
    kept->state.resize(to7_snapshot_size());
    if (kept->state.empty() || !to7_save_snapshot_memory(kept->state.data(), kept->state.size()))
        return nullptr;
    kept->content_path = content.path;
    kept->content_kind = int(content.kind);
    kept->image_paths = images.paths;
    kept->image_index = images.index;
    kept->ejected = images.ejected;
    kept->tape = to7_cassette_inserted();
    kept->tape_at = to7_cassette_position();
    for (int d = 0; d < 4; d++)
        kept->disks[d] = to7_disk_inserted(d);
    return kept;
}

// The media go back first: the state then finds them where they were. A
// medium whose file no longer loads leaves its drive empty and the log
// saying so; when it is the image list's current one, the tray shows open
// for the front-end to put one back.
bool core_bring_back_game(const CoreKeptGame &kept)
{
    bool current_back = true;
    const std::string current = kept.image_index < kept.image_paths.size()
                                    ? kept.image_paths[kept.image_index] : std::string();
    if (!kept.tape.empty()) {
        if (to7_cassette_load(kept.tape.c_str())) {
            to7_cassette_place(uint64_t(kept.tape_at));
        } else {
            core_log(RETRO_LOG_WARN, "the tape %s does not load again (%s); the deck stays empty",
                     kept.tape.c_str(), to7_error_text);
            current_back &= kept.tape != current;
        }
    }
    for (int d = 0; d < 4; d++) {
        if (kept.disks[d].empty() || to7_disk_load(d, kept.disks[d].c_str()))
            continue;
        core_log(RETRO_LOG_WARN, "the disk %s does not load again in drive %d (%s); the drive stays empty",
                 kept.disks[d].c_str(), d, to7_error_text);
        to7_disk_eject(d);
        current_back &= !(d == 0 && kept.disks[d] == current);
    }
    if (!to7_load_snapshot_memory(kept.state.data(), kept.state.size())) {
        core_log(RETRO_LOG_ERROR, "the game before does not come back (%s)", to7_error_text);
        return false;
    }
    content.path = kept.content_path;
    content.kind = MediaKind(kept.content_kind);
    images.paths = kept.image_paths;
    images.index = kept.image_index;
    images.ejected = kept.ejected || !current_back;
    return true;
}

void core_declare_disk_control(void)
{
    static const retro_disk_control_ext_callback EXT = {
        set_eject_state, get_eject_state, get_image_index, set_image_index, get_num_images,
        replace_image_index, add_image_index, nullptr, get_image_path, get_image_label,
    };
    static const retro_disk_control_callback BASIC = {
        set_eject_state, get_eject_state, get_image_index, set_image_index, get_num_images,
        replace_image_index, add_image_index,
    };
    unsigned version = 0;
    if (core_environ(RETRO_ENVIRONMENT_GET_DISK_CONTROL_INTERFACE_VERSION, &version) && version >= 1)
        core_environ(RETRO_ENVIRONMENT_SET_DISK_CONTROL_EXT_INTERFACE, const_cast<retro_disk_control_ext_callback *>(&EXT));
    else
        core_environ(RETRO_ENVIRONMENT_SET_DISK_CONTROL_INTERFACE, const_cast<retro_disk_control_callback *>(&BASIC));
}
