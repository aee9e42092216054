// Cassette images: the TO tape format, as read by the free ROM's loader
// and by any real TO7 tape, built and checked by the to7-k7 tool and by
// the ROM tests. A K7 image is the plain byte stream the ROM reads; no
// timing, no header of its own.
//
// A file on tape is a header block, data blocks and an end block. Each
// block: a leader of 0xFF bytes (ten when we write; any run of 0xFF and
// 0x01 bytes when we read), the sync bytes 0x01 0x3C, a type byte
// (K7_BLOCK_*), a length byte n equal to the number of data bytes, the n
// data bytes and a checksum byte equal to (type + n + the data bytes)
// modulo 256. The header's 20 data bytes: name (8 bytes, blank padded),
// extension (3), file type (K7_TYPE_*), mode (0 binary, 0xFF ASCII) and
// zero padding; data blocks carry up to 128 bytes; the end block is
// FF 00 FF after its sync. A machine-code file's
// data is a run of records 0x00, length (16 bits), load address (16 bits)
// and the bytes, closed by 0xFF, 0x00, 0x00 and the start address; all
// 16-bit values big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int K7_BLOCK_HEADER = 0x00;
constexpr int K7_BLOCK_DATA = 0x01;
constexpr int K7_BLOCK_END = 0xFF;

constexpr int K7_TYPE_BASIC = 0;
constexpr int K7_TYPE_DATA = 1;
constexpr int K7_TYPE_MACHINE = 2;

constexpr int K7_NAME_LEN = 8;
constexpr int K7_EXT_LEN = 3;
constexpr int K7_HEADER_LEN = 20;          // name, extension, type, mode, padding
constexpr int K7_HEADER_MIN = 13;          // the bytes a reader needs: up to the mode
constexpr int K7_BLOCK_MAX_DATA = 128;
constexpr int K7_LEADER_LEN = 10;          // 0xFF bytes before the sync 0x01 0x3C
constexpr int K7_SYNC_LEN = 2;

struct K7File {
    std::string name;                      // 1 to 8 characters
    std::string ext;                       // 0 to 3 characters
    int type = K7_TYPE_MACHINE;
    int mode = 0;                          // 0 binary, 0xFF ASCII
    std::vector<uint8_t> data;             // the file's bytes, cut into blocks on tape
};

// Bytes to be loaded at an address.
struct K7Segment {
    uint32_t address = 0;
    std::vector<uint8_t> bytes;
};

struct K7Block {
    size_t offset = 0;                     // of the 0x3C sync byte in the image
    int type = 0;
    std::vector<uint8_t> data;
    bool checksum_ok = false;
};

// A file as found on tape, with what is wrong with it.
struct K7Entry {
    K7File file;
    size_t offset = 0;                     // of its header block
    int data_blocks = 0;
    bool complete = false;                 // an end block closed it
    std::vector<std::string> problems;
};

// The checksum byte of a block: (type + length + the data) modulo 256.
uint8_t k7_checksum(int type, const std::vector<uint8_t> &data);

// True when a record of `size` bytes at `address` can be loaded: at least
// one byte, all of them within 0x0000-0xFFFF. Else false with the reason.
// Writing and checking a tape both go through it, so `verify` refuses
// exactly what `create` would.
bool k7_record_fits(uint32_t address, size_t size, std::string &error);

// Record stream of a machine-code file. Fails (false, error set) on a
// segment that k7_record_fits refuses, and on a start beyond 0xFFFF.
bool k7_machine_code(const std::vector<K7Segment> &segments, uint32_t start,
                     std::vector<uint8_t> &out, std::string &error);
// The reverse; fails on a stream that is cut short, holds an unknown
// record kind or a record that k7_record_fits refuses.
bool k7_parse_machine_code(const std::vector<uint8_t> &data, std::vector<K7Segment> &segments,
                           uint32_t &start, std::string &error);

// Appends one whole file to a tape image. Fails on a bad name, extension,
// type or mode, leaving `tape` untouched.
bool k7_append_file(std::vector<uint8_t> &tape, const K7File &file, std::string &error);

// Every block of an image, in order: a block starts at a 0x3C that
// follows a run of 0xFF or 0x01 bytes, so leaders of any length and
// several files in a row are read. Text about damage goes to `problems`
// (a block cut short by the end of the image).
std::vector<K7Block> k7_scan(const std::vector<uint8_t> &tape, std::vector<std::string> &problems);
// Groups blocks into files and checks each: checksums, header size, data
// or end blocks outside a file, a missing end block, and for machine-code
// files the record stream.
std::vector<K7Entry> k7_files(const std::vector<K7Block> &blocks, std::vector<std::string> &problems);

// "NAME.EXT" with the padding blanks left out.
std::string k7_display_name(const K7File &file);
