// to7-k7: builds cassette images in the TO tape format and lists and
// checks any existing one. The format is in k7.h and tools/README.md.
//
//   to7-k7 create OUT.k7 INPUT...     one file on tape per INPUT
//   to7-k7 list IN.k7                 files, types, sizes, load ranges
//   to7-k7 verify IN.k7               every block and record; exit 1 on damage
//
// An INPUT is FILE.asm, assembled by the project's assembler (it loads
// where its code sits and starts at its END address, else at its first
// byte), or a raw FILE with -l LOAD (and -s START, default LOAD). Before
// an input, -n NAME and -e EXT set its name on tape (default: the file's
// name in capitals, cut to 8, extension BIN).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_open.h"
#include "base/file_replace.h"
#include "base/version.h"
#include "tools/asm6809/asm6809.h"
#include "tools/to7-k7/k7.h"

namespace {

// Returns 2, while a failure on a file, an address or the tape's content returns 1, so a script
// can tell a wrong command line from a bad input.
int k7_usage() {
    fprintf(stderr,
            "usage: to7-k7 create OUT.k7 [-n NAME] [-e EXT] FILE.asm ...\n"
            "       to7-k7 create OUT.k7 [-n NAME] [-e EXT] -l LOAD [-s START] FILE.bin ...\n"
            "       to7-k7 list IN.k7\n"
            "       to7-k7 verify IN.k7\n");
    return 2;
}

// A tape, or a raw input, of at most a tape's size: a FIFO, a device or a
// larger file is refused at once, saying why, rather than read without end.
bool k7_read_file(const std::string &path, std::vector<uint8_t> &out) {
    if (file_read_regular(path.c_str(), FILE_MAX_TAPE, &out)) return true;
    fprintf(stderr, "to7-k7: %s: %s\n", path.c_str(), file_open_reason(errno));
    return false;
}

// Handles $ itself and leaves the rest to strtoul with base 0, so $6000, 0x6000 and 24576 are the
// same address, and a leading 0 alone means octal. value is written on success alone.
bool k7_parse_address(const char *text, uint32_t &value) {
    const char *digits = text;
    int base = 0;
    if (*digits == '$') {
        digits++;
        base = 16;
    }
    char *end = nullptr;
    unsigned long v = strtoul(digits, &end, base);
    // Refuses a missing number (an empty argument or a lone $), text left over as in 12K, and a
    // value beyond 16 bits: 0xFFFF passes, 0x10000 does not.
    if (*digits == '\0' || *end != '\0' || v > 0xFFFF) return false;
    value = uint32_t(v);
    return true;
}

// Cuts at the first dot, not the last, so dir/game.v2.asm gives GAME. Characters that are skipped,
// such as spaces and quotes, do not count toward K7_NAME_LEN. When nothing is left, as with .asm,
// the name is FILE.
std::string k7_default_name(const std::string &path) {
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.find('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    std::string name;
    for (char c : base) {
        if (name.size() == size_t(K7_NAME_LEN)) break;
        if (c >= 'a' && c <= 'z') c = char(c - 32);
        if (c > 0x20 && c < 0x7F && c != '"' && c != '.') name += c;
    }
    return name.empty() ? "FILE" : name;
}

// The length test comes first: with a shorter s the subtraction would wrap around and compare
// would throw. Case counts, so GAME.ASM is taken as a raw file.
bool k7_ends_with(const std::string &s, const char *suffix) {
    size_t n = strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The segments and start of an assembler source: one segment per run of
// emitted bytes.
bool k7_from_source(const std::string &path, std::vector<K7Segment> &segments, uint32_t &start,
                    std::string &error) {
    AsmResult result = asm6809_assemble_file(path);
    if (!result.ok) {
        error = result.errors.empty() ? path + ": assembly failed" : result.errors.front();
        for (size_t i = 1; i < result.errors.size(); i++) error += "\n" + result.errors[i];
        return false;
    }
    segments.clear();
    // The loop header does not step i: a gap moves it by one, a run moves it past its last byte.
    // Emitted flags 1 1 0 0 1 with origin $6000 give two segments, $6000 with two bytes and $6004
    // with one.
    for (size_t i = 0; i < result.bytes.size();) {
        if (!result.emitted[i]) {
            i++;
            continue;
        }
        K7Segment seg;
        seg.address = result.origin + uint32_t(i);
        // The cap keeps a segment's length within 16 bits. A longer run goes on in a new segment
        // at the next address, as i still stands on the byte left out.
        while (i < result.bytes.size() && result.emitted[i] && seg.bytes.size() < 0xFFFF)
            seg.bytes.push_back(result.bytes[i++]);
        segments.push_back(std::move(seg));
    }
    if (segments.empty()) {
        error = path + ": the source emits no bytes";
        return false;
    }
    // A negative entry means that the source gave no start address.
    start = result.entry >= 0 ? uint32_t(result.entry) : segments.front().address;
    return true;
}

// Options gather until an input comes, which uses them up. The tape grows in memory and is written
// after the last input, so one bad input ends the run with OUT.k7 as it was.
int k7_create(int argc, char **argv) {
    if (argc < 4) return k7_usage();
    std::string out_path = argv[2];
    std::vector<uint8_t> tape;
    std::string name, ext = "BIN";
    bool have_load = false, have_start = false;
    uint32_t load = 0, start = 0;
    int inputs = 0;
    for (int i = 3; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "-n" || arg == "-e" || arg == "-l" || arg == "-s") {
            if (i + 1 >= argc) return k7_usage();
            const char *value = argv[++i];
            if (arg == "-n") name = value;
            else if (arg == "-e") ext = value;
            else if (!k7_parse_address(value, arg == "-l" ? load : start)) {
                fprintf(stderr, "to7-k7: bad address \"%s\" (0-65535, or $hex, or 0xhex)\n", value);
                return 1;
            } else if (arg == "-l") have_load = true;
            else have_start = true;
            continue;
        }
        std::vector<K7Segment> segments;
        uint32_t entry = 0;
        std::string error;
        // A given -l wins over the extension: with it, even a .asm file goes on tape as raw bytes.
        if (k7_ends_with(arg, ".asm") && !have_load) {
            if (!k7_from_source(arg, segments, entry, error)) {
                fprintf(stderr, "to7-k7: %s\n", error.c_str());
                return 1;
            }
            if (have_start) entry = start;
        } else {
            if (!have_load) {
                fprintf(stderr, "to7-k7: %s: a raw file needs its load address (-l)\n", arg.c_str());
                return 1;
            }
            K7Segment seg;
            seg.address = load;
            if (!k7_read_file(arg, seg.bytes)) {
                fprintf(stderr, "to7-k7: cannot read %s\n", arg.c_str());
                return 1;
            }
            segments.push_back(std::move(seg));
            entry = have_start ? start : load;
        }
        K7File file;
        file.name = name.empty() ? k7_default_name(arg) : name;
        file.ext = ext;
        file.type = K7_TYPE_MACHINE;
        // The order matters: k7_append_file takes the file.data that k7_machine_code fills, so it
        // must not run when that failed.
        if (!k7_machine_code(segments, entry, file.data, error) || !k7_append_file(tape, file, error)) {
            fprintf(stderr, "to7-k7: %s: %s\n", arg.c_str(), error.c_str());
            return 1;
        }
        inputs++;
        // Back to the defaults, so the next raw input must bring its own -l. load and start may
        // keep old values, as the two flags decide whether they are read.
        name.clear();
        ext = "BIN";
        have_load = have_start = false;
    }
    if (inputs == 0) return k7_usage();
    // Replaced only once complete, so a failed write never leaves a half
    // tape where a good one was.
    if (!file_replace_write(out_path.c_str(), tape.data(), tape.size())) {
        fprintf(stderr, "to7-k7: cannot write %s\n", out_path.c_str());
        return 1;
    }
    printf("%s: %d file%s, %zu bytes\n", out_path.c_str(), inputs, inputs == 1 ? "" : "s", tape.size());
    return 0;
}

const char *k7_type_name(int type) {
    switch (type) {
    case K7_TYPE_BASIC: return "BASIC";
    case K7_TYPE_DATA: return "data";
    case K7_TYPE_MACHINE: return "machine code";
    default: return "unknown type";
    }
}

// list and verify share the walk; verify also fails on any damage.
int k7_inspect(const std::string &path, bool verify) {
    std::vector<uint8_t> tape;
    if (!k7_read_file(path, tape)) {
        fprintf(stderr, "to7-k7: cannot read %s\n", path.c_str());
        return 1;
    }
    std::vector<std::string> problems;
    std::vector<K7Block> blocks = k7_scan(tape, problems);
    std::vector<K7Entry> files = k7_files(blocks, problems);
    // k7_scan and k7_files both add to problems, so the count is taken after the two. Damage tied
    // to one file sits in its entry and is added in the loop.
    int damaged = int(problems.size());
    for (const K7Entry &entry : files) {
        const K7File &f = entry.file;
        printf("%-12s %-12s %s %6zu bytes in %d block%s", k7_display_name(f).c_str(), k7_type_name(f.type),
               f.mode == 0xFF ? "ASCII " : "binary", f.data.size(), entry.data_blocks,
               entry.data_blocks == 1 ? "" : "s");
        std::vector<K7Segment> segments;
        uint32_t start = 0;
        std::string error;
        // Ranges are printed for a complete machine code file that parses. The end shown is the
        // last byte held: 256 bytes at $6000 appear as $6000-$60FF.
        if (f.type == K7_TYPE_MACHINE && entry.complete &&
            k7_parse_machine_code(f.data, segments, start, error)) {
            for (const K7Segment &seg : segments)
                printf(" $%04X-$%04X", seg.address, unsigned(seg.address + seg.bytes.size() - 1));
            printf(" start $%04X", start);
        }
        printf("\n");
        for (const std::string &p : entry.problems) printf("  damaged: %s\n", p.c_str());
        damaged += int(entry.problems.size());
    }
    for (const std::string &p : problems) printf("damaged: %s\n", p.c_str());
    if (files.empty()) printf("%s: no file on this tape\n", path.c_str());
    // list prints damage but still returns 0. For verify, a tape without a file fails even when
    // nothing is damaged.
    if (!verify) return 0;
    if (damaged == 0 && !files.empty()) {
        printf("%s: %zu file%s, %zu blocks, all checksums good\n", path.c_str(), files.size(),
               files.size() == 1 ? "" : "s", blocks.size());
        return 0;
    }
    printf("%s: %d problem%s\n", path.c_str(), damaged, damaged == 1 ? "" : "s");
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::string(argv[1]) == "--version") {
        printf("to7-k7 %s\n", TO7_VERSION);
        return 0;
    }
    if (argc < 3) return k7_usage();
    std::string command = argv[1];
    // Like the program, clears what a create of its own killed midway left.
    if (command == "create") file_replace_sweep_beside(argv[2]);
    if (command == "create") return k7_create(argc, argv);
    if (argc != 3) return k7_usage();
    if (command == "list") return k7_inspect(argv[2], false);
    if (command == "verify") return k7_inspect(argv[2], true);
    return k7_usage();
}
