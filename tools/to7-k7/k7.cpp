// Cassette images: building and checking the block structure described in
// k7.h. Used by the to7-k7 program and by the ROM tests, which build their
// tapes through it.
#include "tools/to7-k7/k7.h"

#include <cstdio>

namespace {

// Checks one name or extension before it goes into a header; `what` names the field in the
// message. The length limit matters beyond the message, since k7_append_file subtracts the size
// from the field width to get its padding.
bool k7_valid_field(const std::string &text, size_t max_len, bool allow_empty, std::string &error,
                    const char *what) {
    if (text.size() > max_len || (!allow_empty && text.empty())) {
        error = std::string(what) + " must have " + (allow_empty ? "0" : "1") + " to " +
                std::to_string(max_len) + " characters: \"" + text + "\"";
        return false;
    }
    for (char c : text) {
        // The ROM reads names between double quotes and takes a dot as
        // the start of the extension: neither may be part of a name.
        if (c < 0x20 || c > 0x7E || c == '"' || c == '.') {
            error = std::string(what) + " holds a character the ROM cannot type: \"" + text + "\"";
            return false;
        }
    }
    return true;
}

// Appends leader, sync, type, length, data and checksum. The length is stored in one byte, so
// `size` must stay below 256; the callers pass 20 for a header, at most 128 for data and 0 for an
// end block, where `data` may be null.
void k7_put_block(std::vector<uint8_t> &tape, int type, const uint8_t *data, size_t size) {
    tape.insert(tape.end(), K7_LEADER_LEN, 0xFF);
    tape.push_back(0x01);
    tape.push_back(0x3C);
    tape.push_back(uint8_t(type));
    tape.push_back(uint8_t(size));
    std::vector<uint8_t> bytes(data, data + size);
    tape.insert(tape.end(), bytes.begin(), bytes.end());
    tape.push_back(k7_checksum(type, bytes));
}

// High byte first, the reverse of the WAV header: 0x6100 is stored as 61 00. Bits above the low 16
// are dropped, so callers check the range beforehand.
void k7_put_word(std::vector<uint8_t> &out, uint32_t value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

// Undoes the padding of k7_append_file. Blanks inside the text stay, and a field of blanks alone
// becomes an empty string.
std::string k7_trim(const uint8_t *text, size_t len) {
    std::string s(reinterpret_cast<const char *>(text), len);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Pads to at least four digits, so 0x1F shows as 0x001F; larger values simply take more.
std::string k7_hex(size_t value) {
    char text[16];
    snprintf(text, sizeof text, "0x%04zX", value);
    return text;
}

}  // namespace

uint8_t k7_checksum(int type, const std::vector<uint8_t> &data) {
    // Each conversion to uint8_t is the modulo 256: type 1 with the data bytes 0x10 and 0xF0 gives
    // 1 + 2 + 0x10 + 0xF0 = 0x103, stored as 0x03.
    uint8_t sum = uint8_t(type + int(data.size()));
    for (uint8_t b : data) sum = uint8_t(sum + b);
    return sum;
}

bool k7_record_fits(uint32_t address, size_t size, std::string &error) {
    // Size and address are bounded first, so the sum cannot wrap. A record may end exactly at the
    // top: 0xFF00 with 0x100 bytes reaches 0x10000 and passes, one byte more fails. The size limit
    // is what a 16-bit length can hold.
    if (size > 0 && size <= 0xFFFF && address <= 0xFFFF && address + size <= 0x10000) return true;
    error = "record at " + k7_hex(address) + " of " + std::to_string(size) +
            " bytes does not fit in 0x0000-0xFFFF";
    return false;
}

bool k7_machine_code(const std::vector<K7Segment> &segments, uint32_t start,
                     std::vector<uint8_t> &out, std::string &error) {
    // Records gather in a local stream, so `out` keeps its old content when a segment or the start
    // address is refused.
    std::vector<uint8_t> stream;
    for (const K7Segment &seg : segments) {
        if (!k7_record_fits(seg.address, seg.bytes.size(), error)) return false;
        stream.push_back(0x00);
        k7_put_word(stream, uint32_t(seg.bytes.size()));
        k7_put_word(stream, seg.address);
        stream.insert(stream.end(), seg.bytes.begin(), seg.bytes.end());
    }
    if (start > 0xFFFF) {
        error = "start address " + k7_hex(start) + " is beyond 0xFFFF";
        return false;
    }
    // The end record has the same 5-byte shape as a record's head, with zero as length and the
    // start in place of the address. One segment of 3 bytes thus makes a stream of 5 + 3 + 5 = 13
    // bytes.
    stream.push_back(0xFF);
    k7_put_word(stream, 0);
    k7_put_word(stream, start);
    out = std::move(stream);
    return true;
}

// Walks the stream record by record until the end record. On failure `segments` keeps the records
// read so far, and `start` is written only once an end record is reached, so callers must look at
// the result first.
bool k7_parse_machine_code(const std::vector<uint8_t> &data, std::vector<K7Segment> &segments,
                           uint32_t &start, std::string &error) {
    segments.clear();
    size_t pos = 0;
    while (pos < data.size()) {
        int kind = data[pos];
        if (kind != 0x00 && kind != 0xFF) {
            error = "unknown record kind " + k7_hex(size_t(kind)) + " at byte " + std::to_string(pos);
            return false;
        }
        // Fewer than 5 bytes cannot hold a record's head; leaving the loop leads to the same error
        // as a stream, even an empty one, that lacks its end record.
        if (pos + 5 > data.size()) break;
        uint32_t len = uint32_t(data[pos + 1] << 8 | data[pos + 2]);
        uint32_t addr = uint32_t(data[pos + 3] << 8 | data[pos + 4]);
        pos += 5;
        if (kind == 0xFF) {
            start = addr;
            if (pos != data.size())
                error = std::to_string(data.size() - pos) + " bytes after the end record";
            // The end record must be the last thing in the data; bytes after it make the whole
            // stream fail.
            return pos == data.size();
        }
        if (!k7_record_fits(addr, len, error)) return false;
        // `pos` is already past the head here, so this compares the announced length with the
        // bytes really left.
        if (pos + len > data.size()) {
            error = "record at " + k7_hex(addr) + " announces " + std::to_string(len) +
                    " bytes, only " + std::to_string(data.size() - pos) + " follow";
            return false;
        }
        K7Segment seg;
        seg.address = addr;
        seg.bytes.assign(data.begin() + long(pos), data.begin() + long(pos + len));
        segments.push_back(std::move(seg));
        pos += len;
    }
    error = "the records end without an end record";
    return false;
}

bool k7_append_file(std::vector<uint8_t> &tape, const K7File &file, std::string &error) {
    // All checks come before the first k7_put_block, which is what keeps `tape` untouched on
    // failure.
    if (!k7_valid_field(file.name, K7_NAME_LEN, false, error, "name") ||
        !k7_valid_field(file.ext, K7_EXT_LEN, true, error, "extension"))
        return false;
    if (file.type < K7_TYPE_BASIC || file.type > K7_TYPE_MACHINE) {
        error = "file type must be 0, 1 or 2, not " + std::to_string(file.type);
        return false;
    }
    if (file.mode != 0 && file.mode != 0xFF) {
        error = "mode must be 0 or 0xFF, not " + std::to_string(file.mode);
        return false;
    }
    uint8_t header[K7_HEADER_LEN];
    std::string name = file.name + std::string(K7_NAME_LEN - file.name.size(), ' ');
    std::string ext = file.ext + std::string(K7_EXT_LEN - file.ext.size(), ' ');
    for (int i = 0; i < K7_NAME_LEN; i++) header[i] = uint8_t(name[size_t(i)]);
    for (int i = 0; i < K7_EXT_LEN; i++) header[K7_NAME_LEN + i] = uint8_t(ext[size_t(i)]);
    header[11] = uint8_t(file.type);
    header[12] = uint8_t(file.mode);
    // Bytes 0 to 10 hold name and extension, 11 the type and 12 the mode; this clears the
    // remaining 13 to 19.
    for (int i = K7_HEADER_MIN; i < K7_HEADER_LEN; i++) header[i] = 0;
    k7_put_block(tape, K7_BLOCK_HEADER, header, K7_HEADER_LEN);
    // A file of 300 bytes becomes blocks of 128, 128 and 44. An empty file gets no data block,
    // just its header and end block.
    for (size_t pos = 0; pos < file.data.size(); pos += K7_BLOCK_MAX_DATA) {
        size_t n = file.data.size() - pos;
        if (n > size_t(K7_BLOCK_MAX_DATA)) n = K7_BLOCK_MAX_DATA;
        k7_put_block(tape, K7_BLOCK_DATA, file.data.data() + pos, n);
    }
    k7_put_block(tape, K7_BLOCK_END, nullptr, 0);
    return true;
}

std::vector<K7Block> k7_scan(const std::vector<uint8_t> &tape, std::vector<std::string> &problems) {
    std::vector<K7Block> blocks;
    bool leader = false;                   // the last byte was 0xFF or 0x01
    size_t pos = 0;
    while (pos < tape.size()) {
        uint8_t b = tape[pos];
        // A 0x3C counts as sync only right after a leader byte; any other byte clears the flag, so
        // stray 0x3C bytes between blocks are passed over.
        if (b != 0x3C || !leader) {
            leader = b == 0xFF || b == 0x01;
            pos++;
            continue;
        }
        K7Block block;
        block.offset = pos;
        // Type and length must be present before they are read; the second test below adds the
        // data and the checksum byte.
        if (pos + 3 > tape.size()) {
            problems.push_back("block at " + k7_hex(pos) + " is cut short by the end of the image");
            break;
        }
        block.type = tape[pos + 1];
        size_t count = tape[pos + 2];
        if (pos + 3 + count + 1 > tape.size()) {
            problems.push_back("block at " + k7_hex(pos) + " is cut short by the end of the image");
            break;
        }
        block.data.assign(tape.begin() + long(pos + 3), tape.begin() + long(pos + 3 + count));
        // A mismatch is only recorded; the block is still returned, and k7_files does the
        // reporting.
        block.checksum_ok = k7_checksum(block.type, block.data) == tape[pos + 3 + count];
        blocks.push_back(std::move(block));
        // Jumping over the whole block keeps a 01 3C inside the data from being taken for a new
        // block. An end block, 3C FF 00 FF, advances by 4.
        pos += 3 + count + 1;
        // The checksum just skipped may itself be 0xFF, as in an end block, and must not count as
        // leader for the next byte.
        leader = false;
    }
    return blocks;
}

std::vector<K7Entry> k7_files(const std::vector<K7Block> &blocks, std::vector<std::string> &problems) {
    std::vector<K7Entry> files;
    // Points into `files`, whose elements may move when it grows; it is therefore taken anew after
    // each emplace_back, and the previous file is dealt with before it.
    K7Entry *open = nullptr;
    for (const K7Block &block : blocks) {
        std::string where = "block at " + k7_hex(block.offset);
        // A bad checksum is noted, but the block is still used below, so a damaged file shows as
        // much content as can be read.
        if (!block.checksum_ok) {
            std::string text = where + ": bad checksum";
            if (open) open->problems.push_back(text);
            else problems.push_back(text);
        }
        if (block.type == K7_BLOCK_HEADER) {
            if (open && !open->complete) open->problems.push_back("no end block");
            files.emplace_back();
            open = &files.back();
            open->offset = block.offset;
            if (block.data.size() < size_t(K7_HEADER_MIN)) {
                open->problems.push_back(where + ": header of " + std::to_string(block.data.size()) +
                                         " bytes, " + std::to_string(K7_HEADER_MIN) + " needed");
                continue;
            }
            open->file.name = k7_trim(block.data.data(), K7_NAME_LEN);
            open->file.ext = k7_trim(block.data.data() + K7_NAME_LEN, K7_EXT_LEN);
            open->file.type = block.data[11];
            open->file.mode = block.data[12];
        } else if (block.type == K7_BLOCK_DATA || block.type == K7_BLOCK_END) {
            // `open` stays set after the end block, so `complete` is what tells that the file no
            // longer accepts blocks.
            if (!open || open->complete) {
                problems.push_back(where + ": " + (block.type == K7_BLOCK_DATA ? "data" : "end") +
                                   " block outside a file");
                continue;
            }
            if (block.type == K7_BLOCK_DATA) {
                open->file.data.insert(open->file.data.end(), block.data.begin(), block.data.end());
                open->data_blocks++;
            } else {
                open->complete = true;
            }
        } else {
            problems.push_back(where + ": unknown block type " + k7_hex(size_t(block.type)));
        }
    }
    // The last file has no following header to reveal its missing end block, so it is checked
    // here.
    if (open && !open->complete) open->problems.push_back("no end block");
    for (K7Entry &entry : files) {
        // Files without an end block already carry that problem, and their record stream is not
        // parsed.
        if (entry.file.type != K7_TYPE_MACHINE || !entry.complete) continue;
        std::vector<K7Segment> segments;
        uint32_t start = 0;
        std::string error;
        if (!k7_parse_machine_code(entry.file.data, segments, start, error))
            entry.problems.push_back("machine code: " + error);
    }
    return files;
}

std::string k7_display_name(const K7File &file) {
    // Without an extension the dot is left out too.
    return file.ext.empty() ? file.name : file.name + "." + file.ext;
}
