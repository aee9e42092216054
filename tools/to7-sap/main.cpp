// to7-sap: the command line over disk images, SAP or raw .fd, of 40 or 80
// tracks (the form named by the extension and the size). Creates empty
// formatted disks, lists, adds and extracts files, checks every record and
// the file system, frees leaked blocks, rewrites disks of the project's
// earlier 256-byte layout and converts between the two forms. Called by
// people preparing disks for the emulator and by the media tests.
//
// An image is only ever replaced whole, after the change succeeded in
// memory and the new file was written completely; existing files are never
// overwritten by create or extract.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_open.h"
#include "base/file_replace.h"
#include "base/version.h"
#include "tools/to7-sap/sapfs.h"

namespace {

// Kept apart from EXIT_FAILURE, which fail returns for a command that was understood but went
// wrong.
constexpr int EXIT_USAGE = 2;

const char USAGE[] =
    "usage: to7-sap create IMAGE [--tracks 40|80]\n"
    "       to7-sap list IMAGE\n"
    "       to7-sap add IMAGE FILE... [--type 0-3] [--ascii] [--name NAME.EXT]\n"
    "       to7-sap extract IMAGE NAME.EXT [OUTPUT]\n"
    "       to7-sap verify IMAGE\n"
    "       to7-sap reclaim IMAGE\n"
    "       to7-sap relayout IMAGE [OUTPUT]\n"
    "       to7-sap convert IMAGE OUTPUT\n"
    "IMAGE is a SAP image (.sap) or a raw one (.fd) of 40 or 80 tracks; create\n"
    "makes 40 unless told, convert writes the form OUTPUT's name gives.\n"
    "types: 0 BASIC, 1 data, 2 machine code (default), 3 text; --ascii marks\n"
    "the files as ASCII instead of binary; --name needs a single FILE.\n"
    "reclaim frees the blocks no file reaches; relayout rewrites an image of\n"
    "256 file bytes a sector into OUTPUT, or in place keeping IMAGE.bak.\n";

// Indexed by a file's type number, so the order must follow the types 0 to 3 in USAGE.
const char *const TYPE_NAMES[SAPFS_TYPE_COUNT] = { "basic", "data", "code", "text" };

int fail(const std::string &message)
{
    fprintf(stderr, "to7-sap: %s\n", message.c_str());
    return EXIT_FAILURE;
}

int usage(void)
{
    fputs(USAGE, stderr);
    return EXIT_USAGE;
}

// No file a disk holds, nor any image, is larger than a disk image; a
// FIFO or a device is refused at once rather than read without end.
std::string read_host_file(const char *path, std::vector<uint8_t> *bytes)
{
    if (!file_read_regular(path, FILE_MAX_DISK, bytes))
        return std::string("cannot read ") + path + ": " + file_open_reason(errno);
    return "";
}

// The image is looked at the same way before the file system reads it.
std::string load_image(const char *path, SapDisk *disk)
{
    int fd = file_open_regular(path, O_RDONLY, FILE_MAX_DISK);
    if (fd < 0)
        return std::string("cannot open ") + path + ": " + file_open_reason(errno);
    close(fd);
    return sapfs_load(path, disk);
}

// disks/GAME.BIN gives GAME.BIN, and a path with no slash comes back whole. command_add uses the
// result as the name on disk.
std::string base_name(const char *path)
{
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The form a new file gets from its name; anything but .sap or .fd is
// refused, as nothing would read it back.
std::string kind_for_output(const char *path, DiskImageKind *kind)
{
    *kind = disk_image_kind_of_name(path);
    if (*kind == DISK_IMAGE_NONE)
        return std::string(path) + ": not a disk image name (it must end in .sap or .fd)";
    return "";
}

// argv[0] is the image, as main drops the program and command names; --tracks and its value make
// argc 3.
int command_create(int argc, char **argv)
{
    int tracks = SAP_TRACKS;
    if (argc == 3 && !strcmp(argv[1], "--tracks")) {
        // atoi gives 0 for text that does not start with a number, which matches neither track
        // count and is refused.
        tracks = atoi(argv[2]);
        if (tracks != SAP_TRACKS && tracks != SAP_MAX_TRACKS)
            return fail(std::string("--tracks ") + argv[2] + ": not 40 or 80");
    } else if (argc != 1) {
        return usage();
    }
    DiskImageKind kind;
    std::string error = kind_for_output(argv[0], &kind);
    if (error.empty())
        error = sapfs_save(argv[0], sapfs_format({ kind, tracks }), false);
    return error.empty() ? EXIT_SUCCESS : fail(error);
}

int command_convert(const char *image, const char *output)
{
    struct stat info;
    if (stat(output, &info) == 0)
        return fail(std::string(output) + " already exists");
    DiskImageKind kind;
    std::string error = kind_for_output(output, &kind);
    SapDisk from, to;
    if (error.empty())
        error = load_image(image, &from);
    if (error.empty()) {
        error = sapfs_convert(from, kind, &to);
        if (!error.empty())
            error = std::string(image) + ": " + error;
    }
    if (error.empty())
        error = sapfs_save(output, to, false);
    return error.empty() ? EXIT_SUCCESS : fail(error);
}

int command_list(const char *image)
{
    SapDisk disk;
    std::string error = load_image(image, &disk);
    std::vector<SapFileInfo> files;
    if (error.empty())
        error = sapfs_list(disk, &files);
    if (!error.empty())
        return fail(error);
    for (const SapFileInfo &f : files)
        printf("%-12s %-5s %-6s %7ld bytes %2d blocks\n", f.name.c_str(),
               f.type < SAPFS_TYPE_COUNT ? TYPE_NAMES[f.type] : "?",
               f.flag == SAPFS_FLAG_ASCII ? "ascii" : "binary", f.size, f.blocks);
    printf("%zu file%s, %d blocks of %d bytes free (%d tracks)\n", files.size(), files.size() == 1 ? "" : "s",
           sapfs_free_blocks(disk), SAPFS_BLOCK_FILE_BYTES, disk.geometry.tracks);
    return EXIT_SUCCESS;
}

int command_add(int argc, char **argv)
{
    const char *image = argv[0];
    std::vector<const char *> paths;
    int type = SAPFS_TYPE_MACHINE_CODE;
    uint8_t flag = SAPFS_FLAG_BINARY;
    const char *name = nullptr;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--ascii")) {
            flag = SAPFS_FLAG_ASCII;
        } else if (!strcmp(argv[i], "--type") && i + 1 < argc) {
            char *end;
            type = int(strtol(argv[++i], &end, 10));
            if (*end || end == argv[i] || type < 0 || type >= SAPFS_TYPE_COUNT)
                return fail(std::string("--type ") + argv[i] + ": not 0 to 3");
        } else if (!strcmp(argv[i], "--name") && i + 1 < argc) {
            name = argv[++i];
        } else if (argv[i][0] == '-') {
            return usage();
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.empty() || (name && paths.size() != 1))
        return usage();

    SapDisk disk;
    std::string error = load_image(image, &disk);
    for (size_t i = 0; error.empty() && i < paths.size(); i++) {
        std::vector<uint8_t> bytes;
        error = read_host_file(paths[i], &bytes);
        if (error.empty())
            error = sapfs_add(&disk, name ? name : base_name(paths[i]), bytes, type, flag);
    }
    // Nothing reaches the image file unless every file went in.
    if (error.empty())
        error = sapfs_save(image, disk, true);
    return error.empty() ? EXIT_SUCCESS : fail(error + "; " + image + " left unchanged");
}

int command_extract(const char *image, const char *name, const char *output)
{
    struct stat info;
    std::string target = output ? output : name;
    if (stat(target.c_str(), &info) == 0)
        return fail(target + " already exists");
    SapDisk disk;
    std::string error = load_image(image, &disk);
    std::vector<uint8_t> bytes;
    if (error.empty())
        error = sapfs_extract(disk, name, &bytes);
    if (error.empty() && !file_replace_write(target.c_str(), bytes.data(), bytes.size()))
        error = "cannot write " + target + ": " + strerror(errno);
    return error.empty() ? EXIT_SUCCESS : fail(error);
}

int command_verify(const char *image)
{
    DiskImageKind kind;
    std::vector<uint8_t> bytes;
    std::string error = kind_for_output(image, &kind);
    if (error.empty())
        error = read_host_file(image, &bytes);
    if (!error.empty())
        return fail(error);
    std::vector<std::string> notes;
    std::vector<std::string> faults = sapfs_verify(bytes, kind, &notes);
    for (const std::string &fault : faults)
        printf("%s: %s\n", image, fault.c_str());
    for (const std::string &note : notes)
        printf("%s: note: %s\n", image, note.c_str());
    if (!faults.empty())
        return EXIT_FAILURE;
    int tracks = long(bytes.size()) == disk_image_size({ kind, SAP_MAX_TRACKS }) ? SAP_MAX_TRACKS : SAP_TRACKS;
    printf("%s: %d %s, all sound\n", image, tracks * SAP_SECTORS, kind == DISK_IMAGE_SAP ? "records" : "sectors");
    return EXIT_SUCCESS;
}

int command_reclaim(const char *image)
{
    SapDisk disk;
    std::string error = sapfs_load(image, &disk);
    int freed = 0;
    if (error.empty())
        error = sapfs_reclaim(&disk, &freed);
    if (error.empty() && freed > 0)
        error = sapfs_save(image, disk, true);
    if (!error.empty())
        return fail(error + "; " + image + " left unchanged");
    printf("%s: %d blocks freed\n", image, freed);
    return EXIT_SUCCESS;
}

// Never in place without a copy of the original beside it.
int command_relayout(const char *image, const char *output)
{
    std::string backup = std::string(image) + ".bak";
    struct stat info;
    if (output && stat(output, &info) == 0)
        return fail(std::string(output) + " already exists");
    if (!output && stat(backup.c_str(), &info) == 0)
        return fail(backup + " already exists: move it away first");
    SapDisk from, to;
    std::string error = sapfs_load(image, &from);
    DiskImageKind kind;
    if (error.empty() && output && (error = kind_for_output(output, &kind)).empty()
        && kind != from.geometry.kind)
        error = std::string(output) + ": not the form of " + image + " (convert changes the form)";
    if (error.empty()) {
        error = sapfs_relayout(from, &to);
        if (!error.empty())
            error = std::string(image) + ": " + error;
    }
    if (error.empty() && !output)
        error = sapfs_save(backup.c_str(), from, false);
    if (error.empty())
        error = sapfs_save(output ? output : image, to, !output);
    if (!error.empty())
        return fail(error);
    printf("%s: rewritten in the DOS layout%s%s\n", output ? output : image,
           output ? "" : ", the original kept as ", output ? "" : backup.c_str());
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && !strcmp(argv[1], "--version")) {
        printf("to7-sap %s\n", TO7_VERSION);
        return 0;
    }
    if (argc < 3)
        return usage();
    std::string command = argv[1];
    // Like the program, the tool clears what a write of its own killed
    // midway left beside the image and the file it writes.
    file_replace_sweep_beside(argv[2]);
    if (command == "convert" || command == "extract")
        file_replace_sweep_beside(argv[argc - 1]);
    if (command == "create" && (argc == 3 || argc == 5))
        return command_create(argc - 2, argv + 2);
    if (command == "list" && argc == 3)
        return command_list(argv[2]);
    if (command == "add" && argc >= 4)
        return command_add(argc - 2, argv + 2);
    if (command == "extract" && (argc == 4 || argc == 5))
        return command_extract(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    if (command == "verify" && argc == 3)
        return command_verify(argv[2]);
    if (command == "reclaim" && argc == 3)
        return command_reclaim(argv[2]);
    if (command == "relayout" && (argc == 3 || argc == 4))
        return command_relayout(argv[2], argc == 4 ? argv[3] : nullptr);
    if (command == "convert" && argc == 4)
        return command_convert(argv[2], argv[3]);
    return usage();
}
