// Cassette images: the tape format of the free ROM's loader, as built and
// checked by the to7-k7 tool and by the ROM tests. A K7 image is the plain
// byte stream the ROM reads; no timing, no header of its own.
//
// A file on tape is a header block, data blocks and an end block. Each
// block: a leader of 0x01 bytes, the sync bytes 0x3C 0x5A, a type byte
// (K7_BLOCK_*), a length byte equal to the number of data bytes plus 2
// (modulo 256: 0 stands for 254 data bytes; this tool writes at most 253),
// the data bytes and a checksum byte chosen so that the data bytes plus
// the checksum sum to 0 modulo 256 (type and length are not summed).
// The header's data: name (8 bytes, blank padded), extension (3), file
// type (K7_TYPE_*), mode (0 binary, 0xFF ASCII). A machine-code file's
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
constexpr int K7_HEADER_LEN = 13;          // name, extension, type, mode
constexpr int K7_BLOCK_MAX_DATA = 253;     // the length byte then reads 255
constexpr int K7_LEADER_LEN = 16;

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
    size_t offset = 0;                     // of the first sync byte in the image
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

// The checksum byte that makes `data` sum to 0 modulo 256.
uint8_t k7_checksum(const std::vector<uint8_t> &data);

// Record stream of a machine-code file. Fails (false, error set) on an
// empty segment or one that runs past 0xFFFF, and on a start beyond it.
bool k7_machine_code(const std::vector<K7Segment> &segments, uint32_t start,
                     std::vector<uint8_t> &out, std::string &error);
// The reverse; fails on a stream that is cut short or holds an unknown
// record kind.
bool k7_parse_machine_code(const std::vector<uint8_t> &data, std::vector<K7Segment> &segments,
                           uint32_t &start, std::string &error);

// Appends one whole file to a tape image. Fails on a bad name, extension,
// type or mode, leaving `tape` untouched.
bool k7_append_file(std::vector<uint8_t> &tape, const K7File &file, std::string &error);

// Every block of an image, in order; text about damage goes to `problems`
// (a block cut short by the end of the image, a length byte of 1).
std::vector<K7Block> k7_scan(const std::vector<uint8_t> &tape, std::vector<std::string> &problems);
// Groups blocks into files and checks each: checksums, header size, data
// or end blocks outside a file, a missing end block, and for machine-code
// files the record stream.
std::vector<K7Entry> k7_files(const std::vector<K7Block> &blocks, std::vector<std::string> &problems);

// "NAME.EXT" with the padding blanks left out.
std::string k7_display_name(const K7File &file);
