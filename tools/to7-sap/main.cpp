// to7-sap: the command line over SAP disk images. Creates empty formatted
// disks, lists, adds and extracts files and checks every record. Called by
// people preparing disks for the emulator and by the media tests.
//
// An image is only ever replaced whole, after the change succeeded in
// memory and the new file was written completely; existing files are never
// overwritten by create or extract.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_replace.h"
#include "tools/to7-sap/sapfs.h"

namespace {

constexpr int EXIT_USAGE = 2;

const char USAGE[] =
    "usage: to7-sap create IMAGE\n"
    "       to7-sap list IMAGE\n"
    "       to7-sap add IMAGE FILE... [--type 0-3] [--ascii] [--name NAME.EXT]\n"
    "       to7-sap extract IMAGE NAME.EXT [OUTPUT]\n"
    "       to7-sap verify IMAGE\n"
    "types: 0 BASIC, 1 data, 2 machine code (default), 3 text; --ascii marks\n"
    "the files as ASCII instead of binary; --name needs a single FILE.\n";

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

std::string read_host_file(const char *path, std::vector<uint8_t> *bytes)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return std::string("cannot open ") + path + ": " + strerror(errno);
    bytes->clear();
    uint8_t chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + got);
    bool failed = ferror(file) != 0;
    fclose(file);
    return failed ? std::string("cannot read ") + path : "";
}

std::string base_name(const char *path)
{
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

int command_create(const char *image)
{
    std::string error = sapfs_save(image, sapfs_format(), false);
    return error.empty() ? EXIT_SUCCESS : fail(error);
}

int command_list(const char *image)
{
    SapDisk disk;
    std::string error = sapfs_load(image, &disk);
    std::vector<SapFileInfo> files;
    if (error.empty())
        error = sapfs_list(disk, &files);
    if (!error.empty())
        return fail(error);
    for (const SapFileInfo &f : files)
        printf("%-12s %-5s %-6s %7ld bytes %2d blocks\n", f.name.c_str(),
               f.type < SAPFS_TYPE_COUNT ? TYPE_NAMES[f.type] : "?",
               f.flag == SAPFS_FLAG_ASCII ? "ascii" : "binary", f.size, f.blocks);
    printf("%zu files, %d blocks of %d bytes free\n", files.size(), sapfs_free_blocks(disk),
           SAPFS_BLOCK_BYTES);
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
    std::string error = sapfs_load(image, &disk);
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
    std::string error = sapfs_load(image, &disk);
    std::vector<uint8_t> bytes;
    if (error.empty())
        error = sapfs_extract(disk, name, &bytes);
    if (error.empty() && !file_replace_write(target.c_str(), bytes.data(), bytes.size()))
        error = "cannot write " + target + ": " + strerror(errno);
    return error.empty() ? EXIT_SUCCESS : fail(error);
}

int command_verify(const char *image)
{
    std::vector<uint8_t> bytes;
    std::string error = read_host_file(image, &bytes);
    if (!error.empty())
        return fail(error);
    std::vector<std::string> faults = sapfs_verify(bytes);
    for (const std::string &fault : faults)
        printf("%s: %s\n", image, fault.c_str());
    if (!faults.empty())
        return EXIT_FAILURE;
    printf("%s: %d records, all sound\n", image, SAP_RECORD_COUNT);
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    std::string command = argv[1];
    if (command == "create" && argc == 3)
        return command_create(argv[2]);
    if (command == "list" && argc == 3)
        return command_list(argv[2]);
    if (command == "add" && argc >= 4)
        return command_add(argc - 2, argv + 2);
    if (command == "extract" && (argc == 4 || argc == 5))
        return command_extract(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    if (command == "verify" && argc == 3)
        return command_verify(argv[2]);
    return usage();
}
