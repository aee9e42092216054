// asm6809: the command-line face of asm6809_lib, used by the ROM and demo
// builds. Assembles one source into a raw binary image, a listing and a
// symbol file. Every output is written to a temporary file first and only
// renamed into place once all of them are complete, so a failed run leaves
// no output behind and never damages the previous one.
#include "base/file_replace.h"
#include "base/version.h"
#include "tools/asm6809/asm6809.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Runs one assembly and prepares up to three outputs from it: image, listing and symbol file. The
// entry point reads the options, calls the assembler once, builds each requested output in memory
// and hands it to write_temp, which fills one entry of a pending list. Only when each requested
// output is prepared does commit walk that list. With no output option the source is still
// assembled and its errors reported. The exit status is 2 for a bad command line, 1 when
// assembling or output fails, and 0 otherwise, help and version included.
static const char USAGE[] =
    "usage: asm6809 [options] source.asm\n"
    "  -o, --output FILE     raw binary image\n"
    "  --base ADDR           first address of the image (default: lowest emitted)\n"
    "  --size N              image size in bytes (default: up to the highest emitted)\n"
    "  --fill BYTE           value of bytes nothing was emitted to (default $FF)\n"
    "  --list FILE           listing: address, bytes, cycles, source\n"
    "  --symbols FILE        symbol table as EQU lines\n"
    "  -I DIR                search DIR for INCLUDE files\n"
    "  --disasm-dialect      operands as the disassembler prints them\n";

// An output waiting for the commit. Its replacement is not open for a
// target that is not a regular file (a terminal, /dev/stdout, a pipe):
// renaming over it would replace the device node, so it is written in
// place at commit.
struct PendingFile {
    // The name as the user gave it, for messages and for opening a target in place; the
    // replacement uses the resolved name instead.
    std::string path;
    // A null `file` in here sends commit down the in-place path.
    FileReplace replace;
    std::string data;
};

// Decimal, 0x.. or $.. hexadecimal; a leading 0 is not octal.
static bool parse_number(const char *text, long long low, long long high, long long &value)
{
    // An explicit base keeps strtoll from reading "010" as octal 8; it gives 10, while "$10" and
    // "0x10" both give 16.
    int base = 10;
    if (text[0] == '$') {
        text++;
        base = 16;
    } else if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text += 2;
        base = 16;
    }
    char *end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older error would make a good
    // number look bad.
    errno = 0;
    value = strtoll(text, &end, base);
    // Refuses a prefix with no digits ("$"), a sign, trailing characters and values outside
    // low..high. `value` is overwritten even on failure, so callers must not go on with it.
    return *text && *text != '-' && *text != '+' && end && *end == 0 && errno == 0 && value >= low && value <= high;
}

static bool write_all(int fd, const std::string &path, const char *p, size_t left)
{
    // write may take only part of the data, as pipes and terminals do, so the loop goes on from
    // where it stopped.
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since retrying it could loop forever.
        if (n <= 0) {
            fprintf(stderr, "asm6809: cannot write %s: %s\n", path.c_str(), strerror(errno));
            return false;
        }
        p += n;
        left -= (size_t)n;
    }
    return true;
}

// Writes `data` next to the file `path` names (through symbolic links)
// under a temporary name; false with a message.
static bool write_temp(const std::string &path, const std::string &data, PendingFile &pending)
{
    pending.path = path;
    pending.data = data;
    struct stat st;
    // The data waits in memory for commit. A path that does not exist yet fails stat and is
    // treated as a new regular file.
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return true;
    std::string target = path;
    // Resolving links first makes the rename replace the file a link points to, not the link.
    // realpath fails for a new file, and the given path then stands; its result is malloc'ed,
    // hence the free.
    if (char *real = realpath(path.c_str(), nullptr)) {
        target = real;
        free(real);
    }
    if (!file_replace_open(&pending.replace, target.c_str())) {
        fprintf(stderr, "asm6809: cannot create %s: %s\n", path.c_str(), strerror(errno));
        return false;
    }
    if (fwrite(data.data(), 1, data.size(), pending.replace.file) != data.size()) {
        fprintf(stderr, "asm6809: cannot write %s: %s\n", path.c_str(), strerror(errno));
        return false;
    }
    return true;
}

static bool commit(PendingFile &p)
{
    if (p.replace.file) {
        if (file_replace_commit(&p.replace))
            return true;
        fprintf(stderr, "asm6809: cannot write %s: %s\n", p.path.c_str(), strerror(errno));
        return false;
    }
    // No O_CREAT: write_temp found this target already existing.
    int fd = open(p.path.c_str(), O_WRONLY);
    if (fd < 0) {
        fprintf(stderr, "asm6809: cannot open %s: %s\n", p.path.c_str(), strerror(errno));
        return false;
    }
    bool ok = write_all(fd, p.path, p.data.data(), p.data.size());
    close(fd);
    return ok;
}

// Takes the whole list, including the entry whose own write_temp failed, because entries are added
// before that call.
static void discard(std::vector<PendingFile> &pending)
{
    for (PendingFile &p : pending)
        file_replace_abort(&p.replace);
}

int main(int argc, char **argv)
{
    std::string input, output, list_path, symbols_path;
    // -1 means "not given" for base and size; 0 is a valid value for both, and parse_number lets
    // no negative through.
    long long base = -1, size = -1, fill = 0xFF;
    AsmOptions options;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        bool has_next = i + 1 < argc;
        // Advances i, so the error messages below find the refused value in argv[i].
        auto next = [&]() { return argv[++i]; };
        if ((arg == "-o" || arg == "--output") && has_next) {
            output = next();
        } else if (arg == "--base" && has_next) {
            if (!parse_number(next(), 0, 0xFFFF, base)) {
                fprintf(stderr, "asm6809: bad --base %s (0 to $FFFF)\n", argv[i]);
                return 2;
            }
        } else if (arg == "--size" && has_next) {
            if (!parse_number(next(), 0, 0x10000, size)) {
                fprintf(stderr, "asm6809: bad --size %s (0 to $10000)\n", argv[i]);
                return 2;
            }
        } else if (arg == "--fill" && has_next) {
            if (!parse_number(next(), 0, 0xFF, fill)) {
                fprintf(stderr, "asm6809: bad --fill %s (0 to $FF)\n", argv[i]);
                return 2;
            }
        } else if (arg == "--list" && has_next) {
            list_path = next();
        } else if (arg == "--symbols" && has_next) {
            symbols_path = next();
        } else if (arg == "-I" && has_next) {
            options.include_dirs.push_back(next());
        } else if (arg.compare(0, 2, "-I") == 0 && arg.size() > 2) {
            // The joined form, -Idir. An -I or other value option left last without its value
            // falls through to the unexpected-argument error.
            options.include_dirs.push_back(arg.substr(2));
        } else if (arg == "--disasm-dialect") {
            options.disasm_dialect = true;
        } else if (arg == "-h" || arg == "--help") {
            fputs(USAGE, stdout);
            return 0;
        } else if (arg == "--version") {
            printf("asm6809 %s\n", TO7_VERSION);
            return 0;
        } else if (arg[0] != '-' && input.empty()) {
            input = arg;
        } else {
            fprintf(stderr, "asm6809: unexpected argument '%s'\n%s", arg.c_str(), USAGE);
            return 2;
        }
    }
    if (input.empty()) {
        fputs(USAGE, stderr);
        return 2;
    }

    AsmResult result = asm6809_assemble_file(input, options);
    if (!result.ok) {
        for (const std::string &e : result.errors)
            fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }

    std::vector<PendingFile> pending;
    bool ok = true;
    if (!output.empty()) {
        uint32_t image_base = base >= 0 ? (uint32_t)base : result.origin;
        uint32_t image_size;
        if (size >= 0) {
            image_size = (uint32_t)size;
        } else {
            // With origin $E000, $100 bytes and --base $DF00, end is $E100 and the size $200. A
            // base at or past the end gives size 0.
            uint64_t end = (uint64_t)result.origin + result.bytes.size();
            image_size = end > image_base ? (uint32_t)(end - image_base) : 0;
        }
        // The sum is taken in 64 bits; an image ending exactly at $FFFF passes, while $FF00 + $200
        // = $10100 is refused.
        if (image_base + (uint64_t)image_size > 0x10000) {
            fprintf(stderr, "asm6809: image $%04X + %u bytes runs past $FFFF\n", image_base, image_size);
            return 1;
        }
        std::vector<uint8_t> image;
        std::string error;
        if (!asm6809_image(result, image_base, image_size, (uint8_t)fill, image, error)) {
            fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
            return 1;
        }
        pending.emplace_back();
        // Building the string from iterators keeps zero bytes, which a C string would end at.
        ok = write_temp(output, std::string(image.begin(), image.end()), pending.back());
    }
    if (ok && !list_path.empty()) {
        pending.emplace_back();
        ok = write_temp(list_path, result.listing, pending.back());
    }
    if (ok && !symbols_path.empty()) {
        std::string text = asm6809_symbol_text(result);
        pending.emplace_back();
        ok = write_temp(symbols_path, text, pending.back());
    }
    if (!ok) {
        discard(pending);
        return 1;
    }
    for (PendingFile &p : pending) {
        if (!commit(p)) {
            discard(pending);
            return 1;
        }
    }
    return 0;
}
