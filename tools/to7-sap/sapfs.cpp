// Thomson DOS file system on a SAP image (see tools/to7-sap/sapfs.h).
// Called by the to7-sap command line and the media tests.
//
// Files take the lowest free blocks; the unused tail of a file's last
// sector, and the filler byte of every full one, is zero. As the
// machine's DOS stores files, a full sector holds 255 bytes of the file
// (its 256th is filler), so a file's size is (sectors used - 1) x 255
// plus the byte count of its last sector, which is 1 to 255, or 0 for an
// empty file (which still takes one block and one sector, as the table
// has no way to say "no sector"). Disks written by this project's
// earlier tools held 256 bytes a sector: sapfs_relayout rewrites them.
#include "base/file_replace.h"
#include "tools/to7-sap/sapfs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A directory entry opens with the name in bytes 0 to 7 and the extension in bytes 8 to 10, both
// padded with spaces. Together these are the 11 bytes that lookups compare as one key.
constexpr int SAPFS_NAME_SIZE = 8;
constexpr int SAPFS_EXT_SIZE = 3;
constexpr int SAPFS_ENT_TYPE = 11;
constexpr int SAPFS_ENT_FLAG = 12;
constexpr int SAPFS_ENT_BLOCK = 13;
// Two bytes are needed because the old layout can claim 256 bytes in the last sector, stored as 1
// then 0.
constexpr int SAPFS_ENT_LAST_BYTES = 14;    // high byte first

// File bytes in a full sector: the DOS layout's, and the 256 of the
// project's earlier tools.
constexpr int SAPFS_OLD_SECTOR_DATA = SAP_SECTOR_SIZE;

// The pointer aims into disk->bytes, so it is good until that vector is resized or replaced. Track
// and sector are not range-checked here; callers pass values taken from checked block numbers or
// from loops over the geometry.
uint8_t *sapfs_unit(SapDisk *disk, int track, int sector)
{
    return disk->bytes.data() + disk_unit_offset(disk->geometry, track, sector);
}

int sapfs_block_track(int block) { return block / 2; }
// A track holds two blocks and its sectors count from 1, hence the + 1. With 8 sectors a block,
// block 41 is the second half of track 20: index 0 gives sector 9 and index 7 gives sector 16.
int sapfs_block_sector(int block, int index) { return (block % 2) * SAPFS_SECTORS_PER_BLOCK + 1 + index; }

// Both blocks of the directory track hold the table and the directory themselves, so no file chain
// may enter them and the free list passes over them whatever the table says.
bool sapfs_block_reserved(int block) { return sapfs_block_track(block) == SAPFS_DIR_TRACK; }

std::string sapfs_sector_error(SapRecordCheck check, int track, int sector)
{
    // Indexed by the value of the check, so the strings must stay in the order of the
    // SapRecordCheck enumerators.
    static const char *const WHAT[SAP_RECORD_CHECK_COUNT] = {
        "ok", "holds another sector", "has a bad CRC", "is unreadable (format byte 4 or 5)",
    };
    char text[96];
    snprintf(text, sizeof text, "track %d sector %d %s", track, sector, WHAT[check]);
    return text;
}

// The allocation table and the directory, read once per operation.
struct SapCatalog {
    // These are working copies: a change made here reaches the disk once the sector concerned is
    // passed to sapfs_write_sector. Byte 0 of the table belongs to no block; the mark of block b
    // is at fat[b + 1].
    uint8_t fat[SAP_SECTOR_SIZE];
    uint8_t dir[SAPFS_LAST_DIR_SECTOR - SAPFS_FIRST_DIR_SECTOR + 1][SAP_SECTOR_SIZE];
};

// Every directory sector must decode, even when the caller wants a single entry, so that a search
// or a search for a free slot never works from a partial directory.
std::string sapfs_read_catalog(const SapDisk &disk, SapCatalog *catalog)
{
    SapRecordCheck check = sapfs_read_sector(disk, SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR, catalog->fat);
    if (check != SAP_RECORD_OK)
        return "allocation table: " + sapfs_sector_error(check, SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR);
    for (int s = SAPFS_FIRST_DIR_SECTOR; s <= SAPFS_LAST_DIR_SECTOR; s++) {
        check = sapfs_read_sector(disk, SAPFS_DIR_TRACK, s, catalog->dir[s - SAPFS_FIRST_DIR_SECTOR]);
        if (check != SAP_RECORD_OK)
            return "directory: " + sapfs_sector_error(check, SAPFS_DIR_TRACK, s);
    }
    return "";
}

uint8_t *sapfs_entry(SapCatalog *catalog, int index)
{
    // Entries are numbered straight through the directory sectors. With 8 entries a sector, index
    // 19 is entry 3 of the third sector, dir[2].
    return catalog->dir[index / SAPFS_ENTRIES_PER_SECTOR] + (index % SAPFS_ENTRIES_PER_SECTOR) * SAPFS_ENTRY_SIZE;
}

bool sapfs_entry_used(const uint8_t *entry)
{
    return entry[0] != SAPFS_ENTRY_DELETED && entry[0] != SAPFS_ENTRY_UNUSED;
}

std::string sapfs_decode_name(const uint8_t *entry)
{
    std::string name(reinterpret_cast<const char *>(entry), SAPFS_NAME_SIZE);
    std::string ext(reinterpret_cast<const char *>(entry) + SAPFS_NAME_SIZE, SAPFS_EXT_SIZE);
    // For a field of nothing but spaces find_last_not_of returns npos, and npos + 1 wraps to 0, so
    // the whole field is erased. An empty extension then leaves the name without a dot.
    name.erase(name.find_last_not_of(' ') + 1);
    ext.erase(ext.find_last_not_of(' ') + 1);
    return ext.empty() ? name : name + "." + ext;
}

// The blocks of a file in order and the sectors used in the last one; a
// loop, a reserved or out-of-range block, or a free block inside the chain
// is a damaged table.
std::string sapfs_follow_chain(const uint8_t *fat, int block_count, int first, std::vector<int> *blocks,
                               int *last_sectors)
{
    // Blocks are pushed as the walk goes, so on an error the vector still holds those reached
    // before the break; sapfs_check_files relies on that to assign them to the file.
    blocks->clear();
    int block = first;
    // A chain without repeats cannot be longer than block_count, so going past that count proves a
    // loop without keeping a list of the blocks visited.
    while (blocks->size() <= size_t(block_count)) {
        if (block < 0 || block >= block_count || sapfs_block_reserved(block))
            return "damaged allocation table: block " + std::to_string(block) + " in a chain";
        blocks->push_back(block);
        uint8_t next = fat[block + 1];
        // The end marks are SAPFS_BLOCK_LAST plus the number of sectors used, from 1 to
        // SAPFS_SECTORS_PER_BLOCK. They are tested before the successor range, which would
        // otherwise take them for a bad block number.
        if (next > SAPFS_BLOCK_LAST && next <= SAPFS_BLOCK_LAST + SAPFS_SECTORS_PER_BLOCK) {
            *last_sectors = next - SAPFS_BLOCK_LAST;
            return "";
        }
        // The marks for free and reserved blocks are refused here as long as their values are not
        // below block_count; a valid number leads to the next turn, which checks that block in its
        // own right.
        if (next >= block_count)
            return "damaged allocation table: block " + std::to_string(block) + " has no successor";
        block = next;
    }
    return "damaged allocation table: a chain loops";
}

// sector_data chooses the layout the entry is read in: 255 by default, 256 when sapfs_relayout
// reads an old disk. The name is filled in before anything can fail, so callers can still name the
// file in their messages.
std::string sapfs_entry_info(const uint8_t *entry, const uint8_t *fat, int block_count, SapFileInfo *info,
                             std::vector<int> *blocks, int sector_data = SAPFS_SECTOR_DATA)
{
    info->name = sapfs_decode_name(entry);
    info->type = entry[SAPFS_ENT_TYPE];
    info->flag = entry[SAPFS_ENT_FLAG];
    info->first_block = entry[SAPFS_ENT_BLOCK];
    info->last_sector_bytes = entry[SAPFS_ENT_LAST_BYTES] << 8 | entry[SAPFS_ENT_LAST_BYTES + 1];
    int last_sectors = 0;
    std::string error = sapfs_follow_chain(fat, block_count, info->first_block, blocks, &last_sectors);
    if (!error.empty())
        return info->name + ": " + error;
    // This limit also protects sapfs_file_bytes, which copies that many bytes out of a buffer of
    // one sector.
    if (info->last_sector_bytes > sector_data)
        return info->name + ": last sector claims " + std::to_string(info->last_sector_bytes) + " bytes"
             + (info->last_sector_bytes == SAPFS_OLD_SECTOR_DATA
                    ? " (256 bytes a sector: the old layout, which to7-sap relayout rewrites)" : "");
    info->blocks = int(blocks->size());
    info->sectors = int(blocks->size() - 1) * SAPFS_SECTORS_PER_BLOCK + last_sectors;
    // Every sector but the last counts as full. Three blocks with 2 sectors used in the last make
    // 2 x 8 + 2 = 18 sectors; with 100 bytes in the last one, the size is 17 x 255 + 100 = 4435
    // bytes.
    info->size = long(info->sectors - 1) * sector_data + info->last_sector_bytes;
    return "";
}

// The entry of a name as the disk stores it; failing that, of the one
// name that matches it without regard to case (disks written elsewhere
// hold lower-case names, which list shows as they are). -1 when none
// does; -2, with *why naming them, when several do, so that a file is
// never taken for another one.
int sapfs_find(SapCatalog *catalog, const uint8_t name[11], std::string *why)
{
    // Matches that differ by case are collected rather than returned at once, since an exact match
    // may still follow in a later entry and must win over them.
    std::vector<int> folded;
    for (int i = 0; i < SAPFS_MAX_ENTRIES; i++) {
        const uint8_t *entry = sapfs_entry(catalog, i);
        if (!sapfs_entry_used(entry))
            continue;
        // The comparison covers the padding too, so FOO does not match FOOD.
        if (!memcmp(entry, name, 11))
            return i;
        bool same = true;
        for (int k = 0; same && k < 11; k++)
            same = toupper(entry[k]) == toupper(name[k]);
        if (same)
            folded.push_back(i);
    }
    if (folded.size() == 1)
        return folded[0];
    if (folded.empty())
        return -1;
    *why = sapfs_decode_name(name) + " is not on the disk as written, and";
    for (size_t k = 0; k < folded.size(); k++)
        *why += std::string(k == 0 ? " " : k + 1 == folded.size() ? " and " : ", ")
              + sapfs_decode_name(sapfs_entry(catalog, folded[k]));
    *why += " all match it without regard to case: give the name as the disk stores it";
    return -2;
}

// The name's 11 bytes, padded, as given: a lookup compares them with the
// disk's before it folds the case.
std::string sapfs_lookup_name(const std::string &name, uint8_t out[11])
{
    // The encoder does the checks on length and characters and lays down the padding; its capitals
    // are then overwritten with the letters as typed. Its success is what guarantees that the two
    // memcpy calls below stay inside the 11 bytes.
    std::string error = sapfs_encode_name(name, out);
    if (!error.empty())
        return error;
    size_t dot = name.rfind('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    memcpy(out, base.data(), base.size());
    memcpy(out + SAPFS_NAME_SIZE, ext.data(), ext.size());
    return "";
}

// A file's bytes along its chain, sector_data of each full sector.
std::string sapfs_file_bytes(const SapDisk &disk, const SapFileInfo &info, const std::vector<int> &blocks,
                             int sector_data, std::vector<uint8_t> *data)
{
    // Gathered in a local vector and moved out at the end, so a sector that fails to decode leaves
    // the caller's data as it was.
    std::vector<uint8_t> out;
    out.reserve(size_t(info.sectors) * size_t(sector_data));
    for (int s = 0; s < info.sectors; s++) {
        // Sector s of the file lies in block s / 8 of the chain at index s % 8: the file's sector
        // 10 is the third sector of its second block.
        int block = blocks[size_t(s / SAPFS_SECTORS_PER_BLOCK)];
        int track = sapfs_block_track(block);
        int sector = sapfs_block_sector(block, s % SAPFS_SECTORS_PER_BLOCK);
        uint8_t plain[SAP_SECTOR_SIZE];
        SapRecordCheck check = sapfs_read_sector(disk, track, sector, plain);
        if (check != SAP_RECORD_OK)
            return info.name + ": " + sapfs_sector_error(check, track, sector);
        // A full sector gives sector_data bytes, which drops the filler byte in the DOS layout;
        // the last one gives its recorded count, 0 for an empty file.
        size_t n = s + 1 == info.sectors ? size_t(info.last_sector_bytes) : size_t(sector_data);
        out.insert(out.end(), plain, plain + n);
    }
    *data = std::move(out);
    return "";
}

// Writes a file into the lowest free blocks, its entry into the slot:
// the data sectors, then the table, then the directory sector, the order
// the machine's SAVEM keeps. The caller checked that everything fits.
void sapfs_store(SapDisk *disk, SapCatalog *catalog, int slot, const std::vector<int> &blocks,
                 const std::vector<uint8_t> &data)
{
    // 5000 bytes take 20 sectors of 255, hence 3 blocks; the last block uses 20 - 16 = 4 sectors
    // and the last sector holds 5000 - 19 x 255 = 155 bytes. These are the values the steps below
    // write to the table and the entry.
    size_t sectors = sapfs_sectors_for(data.size());
    for (size_t s = 0; s < sectors; s++) {
        // Zeroed anew for each sector, so the filler byte and the unused tail do not carry bytes
        // of the sector before.
        uint8_t sector[SAP_SECTOR_SIZE] = {};
        size_t at = s * SAPFS_SECTOR_DATA;
        // The inner min keeps the unsigned subtraction from wrapping if a sector were to start
        // past the end of the data. An empty file gives 0, and its one sector is written as zeros.
        size_t n = std::min(data.size() - std::min(at, data.size()), size_t(SAPFS_SECTOR_DATA));
        if (n)
            memcpy(sector, data.data() + at, n);
        int block = blocks[s / SAPFS_SECTORS_PER_BLOCK];
        sapfs_write_sector(disk, sapfs_block_track(block),
                           sapfs_block_sector(block, int(s % SAPFS_SECTORS_PER_BLOCK)), sector);
    }
    size_t block_count = (sectors + SAPFS_SECTORS_PER_BLOCK - 1) / SAPFS_SECTORS_PER_BLOCK;
    // Each block but the last points to its successor. The last gets the end mark instead, as
    // sapfs_follow_chain expects; what the table held for these blocks before is overwritten.
    for (size_t i = 0; i + 1 < block_count; i++)
        catalog->fat[blocks[i] + 1] = uint8_t(blocks[i + 1]);
    int last_sectors = int(sectors - (block_count - 1) * SAPFS_SECTORS_PER_BLOCK);
    catalog->fat[blocks[block_count - 1] + 1] = uint8_t(SAPFS_BLOCK_LAST + last_sectors);
    sapfs_write_sector(disk, SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR, catalog->fat);

    // The entry's name, type and flag are left alone: sapfs_add has set them in the catalog
    // beforehand, and sapfs_relayout wants the old ones kept. One directory sector is written
    // back, the one that holds the slot.
    uint8_t *entry = sapfs_entry(catalog, slot);
    int last_bytes = int(data.size() - (sectors - 1) * SAPFS_SECTOR_DATA);
    entry[SAPFS_ENT_BLOCK] = uint8_t(blocks.front());
    entry[SAPFS_ENT_LAST_BYTES] = uint8_t(last_bytes >> 8);
    entry[SAPFS_ENT_LAST_BYTES + 1] = uint8_t(last_bytes);
    int dir_sector = slot / SAPFS_ENTRIES_PER_SECTOR;
    sapfs_write_sector(disk, SAPFS_DIR_TRACK, SAPFS_FIRST_DIR_SECTOR + dir_sector, catalog->dir[dir_sector]);
}

// The lowest free blocks, as many as `count`; fewer when the disk is full.
std::vector<int> sapfs_free_list(const SapDisk &disk, const uint8_t *fat, size_t count)
{
    std::vector<int> blocks;
    // Nothing is marked as taken here. A caller placing several files must have the table updated,
    // as sapfs_store does, before asking again, or it gets the same blocks twice.
    for (int b = 0; b < sapfs_block_count(disk) && blocks.size() < count; b++)
        if (fat[b + 1] == SAPFS_BLOCK_FREE && !sapfs_block_reserved(b))
            blocks.push_back(b);
    return blocks;
}

// Whether a machine-code file's records run whole up to its end: its
// last bytes the end record, nothing after it.
bool sapfs_records_whole(const std::vector<uint8_t> &data)
{
    // Each record has a 5-byte head: a kind byte, a length with its high byte first, and two bytes
    // not looked at here. A 3-byte data record and the end record make 13 bytes: the walk goes
    // from 0 to 8, finds 0xFF there with length 0, and 8 + 5 is the size.
    size_t at = 0;
    while (at + 5 <= data.size()) {
        size_t length = size_t(data[at + 1]) << 8 | data[at + 2];
        if (data[at] == 0xFF)
            return length == 0 && at + 5 == data.size();
        if (data[at] != 0x00)
            return false;
        at += 5 + length;
    }
    // Reached when the data run out before an end record: an empty file, or a length that leads
    // past the end, as happens when sectors are joined with the wrong number of bytes.
    return false;
}

}  // namespace

SapDisk sapfs_format(DiskGeometry geometry)
{
    SapDisk disk;
    disk.geometry = geometry;
    // The size must be set first, as the header and every sector are encoded into this buffer.
    disk.bytes.resize(size_t(disk_image_size(geometry)));
    if (geometry.kind == DISK_IMAGE_SAP)
        sap_header_write(disk.bytes.data());
    uint8_t fill[SAP_SECTOR_SIZE];
    uint8_t directory[SAP_SECTOR_SIZE];
    memset(fill, SAP_FILL_BYTE, sizeof fill);
    memset(directory, 0xFF, sizeof directory);
    // The whole directory track is filled with 0xFF, the table's sector included; the real table
    // replaces it below.
    for (int t = 0; t < geometry.tracks; t++)
        for (int s = 1; s <= SAP_SECTORS; s++)
            sapfs_write_sector(&disk, t, s, t == SAPFS_DIR_TRACK ? directory : fill);

    uint8_t fat[SAP_SECTOR_SIZE];
    memset(fat, SAPFS_BLOCK_RESERVED, sizeof fat);   // past the last block: no such blocks
    // Together with the two reserved marks of track 20, this zero is what sapfs_verify_files looks
    // for to tell that a disk holds a DOS file system.
    fat[0] = 0;
    for (int b = 0; b < sapfs_block_count(disk); b++)
        fat[b + 1] = sapfs_block_reserved(b) ? SAPFS_BLOCK_RESERVED : SAPFS_BLOCK_FREE;
    sapfs_write_sector(&disk, SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR, fat);
    return disk;
}

int sapfs_block_count(const SapDisk &disk)
{
    // Two blocks a track: 80 blocks on 40 tracks, 160 on 80.
    return disk.geometry.tracks * SAP_SECTORS / SAPFS_SECTORS_PER_BLOCK;
}

SapRecordCheck sapfs_read_sector(const SapDisk &disk, int track, int sector, uint8_t data[SAP_SECTOR_SIZE])
{
    // The decoder is told which track and sector are expected, so a SAP record that names another
    // one is reported instead of being read as this one.
    return disk_unit_decode(disk.geometry, disk.bytes.data() + disk_unit_offset(disk.geometry, track, sector),
                            track, sector, data);
}

void sapfs_write_sector(SapDisk *disk, int track, int sector, const uint8_t data[SAP_SECTOR_SIZE])
{
    disk_unit_encode(disk->geometry, sapfs_unit(disk, track, sector), track, sector, data);
}

std::string sapfs_load(const char *path, SapDisk *disk)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return std::string("cannot open ") + path + ": " + strerror(errno);
    // One byte more than the largest image tells a longer file from it.
    long largest = disk_image_size({ DISK_IMAGE_SAP, SAP_MAX_TRACKS });
    std::vector<uint8_t> bytes(size_t(largest) + 1);
    size_t got = fread(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    DiskGeometry geometry;
    // The count read is given as the file's size. For a file that is too long it is the largest
    // size plus one, which matches no image; the message then shows a + after the count, as the
    // true size is not known.
    const char *why = disk_image_identify(path, long(got), bytes.data(), got, &geometry);
    if (why)
        return std::string(path) + ": " + why + ", " + std::to_string(got)
             + (got > size_t(largest) ? "+" : "") + " bytes";
    bytes.resize(got);
    // The caller's disk is changed from here on, once the image has been recognised, so a failed
    // load leaves it as it was.
    disk->bytes = std::move(bytes);
    disk->geometry = geometry;
    return "";
}

std::string sapfs_save(const char *path, const SapDisk &disk, bool replace)
{
    struct stat info;
    // With replace false an existing path is refused before anything is written; sapfs_add and the
    // other operations on a SapDisk change memory alone, so this function is where an image file
    // gets written.
    if (!replace && stat(path, &info) == 0)
        return std::string(path) + " already exists";
    if (!file_replace_write(path, disk.bytes.data(), disk.bytes.size()))
        return std::string("cannot write ") + path + ": " + strerror(errno);
    return "";
}

std::string sapfs_encode_name(const std::string &name, uint8_t out[11])
{
    // The last dot splits the name. A.B.C gives the base A.B, which the character check below
    // refuses for its dot; .BAS has an empty base and is refused too; FOO. and FOO encode alike.
    size_t dot = name.rfind('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > SAPFS_NAME_SIZE || ext.size() > SAPFS_EXT_SIZE)
        return "\"" + name + "\" does not fit a disk name (1-8 characters, '.', 0-3 characters)";
    // Bytes above 0x7E are refused whether char is signed or not: as negative values they fall
    // under the first test, otherwise under the second. The toupper calls below therefore get
    // plain ASCII.
    for (char c : base + ext)
        if (c <= ' ' || c > '~' || c == '.')
            return "\"" + name + "\" holds a character a disk name cannot";
    memset(out, ' ', 11);
    for (size_t i = 0; i < base.size(); i++)
        out[i] = uint8_t(toupper(base[i]));
    for (size_t i = 0; i < ext.size(); i++)
        out[SAPFS_NAME_SIZE + i] = uint8_t(toupper(ext[i]));
    return "";
}

std::string sapfs_list(const SapDisk &disk, std::vector<SapFileInfo> *files)
{
    SapCatalog catalog;
    std::string error = sapfs_read_catalog(disk, &catalog);
    // Cleared even when the catalog cannot be read, so the caller does not see files of an earlier
    // call. The listing stops at the first entry that fails.
    files->clear();
    std::vector<int> blocks;
    for (int i = 0; error.empty() && i < SAPFS_MAX_ENTRIES; i++) {
        const uint8_t *entry = sapfs_entry(&catalog, i);
        if (!sapfs_entry_used(entry))
            continue;
        SapFileInfo info;
        error = sapfs_entry_info(entry, catalog.fat, sapfs_block_count(disk), &info, &blocks);
        files->push_back(info);
    }
    return error;
}

int sapfs_free_blocks(const SapDisk &disk)
{
    uint8_t fat[SAP_SECTOR_SIZE];
    // -1 means the table could not be read, which differs from 0 on a full disk.
    if (sapfs_read_sector(disk, SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR, fat) != SAP_RECORD_OK)
        return -1;
    int free_blocks = 0;
    for (int b = 0; b < sapfs_block_count(disk); b++)
        free_blocks += fat[b + 1] == SAPFS_BLOCK_FREE && !sapfs_block_reserved(b);
    return free_blocks;
}

std::string sapfs_add(SapDisk *disk, const std::string &name, const std::vector<uint8_t> &data,
                      int type, uint8_t flag)
{
    // All checks come before the first write, and they work on a local copy of the catalog, so a
    // refusal leaves the disk in memory untouched.
    uint8_t encoded[11];
    std::string error = sapfs_encode_name(name, encoded);
    if (!error.empty())
        return error;
    if (type < 0 || type >= SAPFS_TYPE_COUNT)
        return "file type " + std::to_string(type) + " is not 0 to 3";
    if (flag != SAPFS_FLAG_BINARY && flag != SAPFS_FLAG_ASCII)
        return "flag must be 0 (binary) or 0xFF (ASCII)";
    SapCatalog catalog;
    error = sapfs_read_catalog(*disk, &catalog);
    if (!error.empty())
        return error;
    // Whatever the case the disk holds it in: two names that differ only
    // by case would leave every later lookup ambiguous.
    std::string why;
    // The result -2, several names matching without regard to case, counts as already present as
    // well, hence the test against -1 rather than for a valid index.
    if (sapfs_find(&catalog, encoded, &why) != -1)
        return sapfs_decode_name(encoded) + " is already on the disk";
    // The first slot that is deleted or was never used is taken, so deleted entries are reused.
    int slot = -1;
    for (int i = 0; i < SAPFS_MAX_ENTRIES && slot < 0; i++)
        if (!sapfs_entry_used(sapfs_entry(&catalog, i)))
            slot = i;
    if (slot < 0)
        return "the directory is full";

    size_t sectors = sapfs_sectors_for(data.size());
    // Rounded up to whole blocks: 9 sectors need 2 blocks of 8, and the 7 sectors left over are
    // lost to other files.
    size_t block_count = (sectors + SAPFS_SECTORS_PER_BLOCK - 1) / SAPFS_SECTORS_PER_BLOCK;
    std::vector<int> blocks = sapfs_free_list(*disk, catalog.fat, block_count);
    if (blocks.size() < block_count)
        return "the disk is full: " + std::to_string(data.size()) + " bytes need "
             + std::to_string(block_count) + " blocks, " + std::to_string(blocks.size()) + " free";

    // Everything is known to fit: from here on nothing can fail.
    uint8_t *entry = sapfs_entry(&catalog, slot);
    // A deleted slot still holds the bytes of its former file; clearing it keeps them out of the
    // new entry. sapfs_store fills in the first block and the last byte count and writes the
    // sector.
    memset(entry, 0, SAPFS_ENTRY_SIZE);
    memcpy(entry, encoded, 11);
    entry[SAPFS_ENT_TYPE] = uint8_t(type);
    entry[SAPFS_ENT_FLAG] = flag;
    sapfs_store(disk, &catalog, slot, blocks, data);
    return "";
}

std::string sapfs_extract(const SapDisk &disk, const std::string &name, std::vector<uint8_t> *data)
{
    uint8_t wanted[11];
    std::string error = sapfs_lookup_name(name, wanted);
    if (!error.empty())
        return error;
    SapCatalog catalog;
    error = sapfs_read_catalog(disk, &catalog);
    if (!error.empty())
        return error;
    // The error string doubles as the explanation for -2, where several names match; for -1 it
    // stays empty and the message is made below.
    int slot = sapfs_find(&catalog, wanted, &error);
    if (slot == -2)
        return error;
    if (slot < 0)
        return sapfs_decode_name(wanted) + " is not on the disk";
    SapFileInfo info;
    std::vector<int> blocks;
    // The default of 255 bytes a sector applies, so an entry claiming 256 in its last sector is
    // refused with a pointer to relayout instead of giving out misplaced bytes.
    error = sapfs_entry_info(sapfs_entry(&catalog, slot), catalog.fat, sapfs_block_count(disk), &info, &blocks);
    if (!error.empty())
        return error;
    return sapfs_file_bytes(disk, info, blocks, SAPFS_SECTOR_DATA, data);
}

SapFsCheck sapfs_check_files(const SapDisk &disk)
{
    SapFsCheck result;
    SapCatalog catalog;
    std::string error = sapfs_read_catalog(disk, &catalog);
    if (!error.empty()) {
        result.faults.push_back(error);
        return result;
    }
    int block_count = sapfs_block_count(disk);
    // Who reaches each block: the first file's entry, -1 for none.
    std::vector<int> owner(size_t(block_count), -1);
    for (int i = 0; i < SAPFS_MAX_ENTRIES; i++) {
        const uint8_t *entry = sapfs_entry(&catalog, i);
        if (!sapfs_entry_used(entry))
            continue;
        SapFileInfo info;
        std::vector<int> blocks;
        error = sapfs_entry_info(entry, catalog.fat, block_count, &info, &blocks);
        // What a chain reaches before it breaks is still the file's.
        for (int b : blocks) {
            if (b < 0 || b >= block_count)
                continue;
            // The test against i lets a looping chain meet its own blocks again without being
            // reported as shared; the loop itself comes back in error. When two files do share a
            // block, the first keeps it.
            if (owner[size_t(b)] >= 0 && owner[size_t(b)] != i)
                result.faults.push_back("block " + std::to_string(b) + " belongs to both "
                                        + sapfs_decode_name(sapfs_entry(&catalog, owner[size_t(b)]))
                                        + " and " + info.name);
            else
                owner[size_t(b)] = i;
        }
        if (!error.empty()) {
            result.faults.push_back(error);
            continue;
        }
        // A count of 0 is right for an empty file, which has one sector. A longer file with 0
        // should have ended one sector earlier.
        if (info.last_sector_bytes == 0 && info.sectors > 1)
            result.faults.push_back(info.name + ": the last of its " + std::to_string(info.sectors)
                                    + " sectors holds no byte");
        std::vector<uint8_t> bytes;
        // Reading the whole file serves two ends: each sector of the chain is decoded, and the
        // bytes are there for the record test. Failing that test goes to odd_code, not to faults,
        // as the file system itself is consistent.
        error = sapfs_file_bytes(disk, info, blocks, SAPFS_SECTOR_DATA, &bytes);
        if (!error.empty())
            result.faults.push_back(error);
        else if (info.type == SAPFS_TYPE_MACHINE_CODE && info.flag == SAPFS_FLAG_BINARY
                 && !sapfs_records_whole(bytes))
            result.odd_code.push_back(info.name + ": typed machine code, but its bytes do not read as"
                                      " records ending with the file (if this disk was written with 256"
                                      " bytes a sector, to7-sap relayout rewrites it)");
    }
    for (int b = 0; b < block_count; b++) {
        uint8_t mark = catalog.fat[b + 1];
        // A block counts as leaked when its mark is not free yet no entry reached it. After a
        // broken chain, the blocks beyond the break end up here too, though they may hold a file's
        // bytes.
        if (!sapfs_block_reserved(b) && mark != SAPFS_BLOCK_FREE && owner[size_t(b)] < 0)
            result.leaked.push_back(b);
    }
    return result;
}

std::string sapfs_reclaim(SapDisk *disk, int *freed)
{
    *freed = 0;
    // The leaked list can be trusted as lost space only if every chain was followed to its end,
    // which is why a single fault stops the operation.
    SapFsCheck check = sapfs_check_files(*disk);
    if (!check.faults.empty())
        return "the file system is damaged (" + check.faults.front()
             + "): no block is freed while it is not known which ones the files reach";
    if (check.leaked.empty())
        return "";
    SapCatalog catalog;
    std::string error = sapfs_read_catalog(*disk, &catalog);
    if (!error.empty())
        return error;
    // Directory entries and data sectors stay as they are; the table alone is changed, and it is
    // written back once all the marks are set.
    for (int b : check.leaked)
        catalog.fat[b + 1] = SAPFS_BLOCK_FREE;
    sapfs_write_sector(disk, SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR, catalog.fat);
    *freed = int(check.leaked.size());
    return "";
}

std::string sapfs_relayout(const SapDisk &old_disk, SapDisk *out)
{
    SapCatalog catalog;
    std::string error = sapfs_read_catalog(old_disk, &catalog);
    if (!error.empty())
        return error;
    int block_count = sapfs_block_count(old_disk);
    // Every file read the old way; the image must show the old layout
    // somewhere (a last sector of 256 bytes, or machine code whose records
    // only come out whole in 256-byte sectors) and nowhere the new one.
    struct OldFile { int slot; std::vector<uint8_t> bytes; };
    // The bytes of all files are held in memory before any block is freed, since the rewritten
    // files may land on sectors that still hold another file's old data.
    std::vector<OldFile> files;
    bool old_seen = false;
    for (int i = 0; i < SAPFS_MAX_ENTRIES; i++) {
        const uint8_t *entry = sapfs_entry(&catalog, i);
        if (!sapfs_entry_used(entry))
            continue;
        SapFileInfo info;
        std::vector<int> blocks;
        error = sapfs_entry_info(entry, catalog.fat, block_count, &info, &blocks, SAPFS_OLD_SECTOR_DATA);
        if (!error.empty())
            return error;
        OldFile file{ i, {} };
        error = sapfs_file_bytes(old_disk, info, blocks, SAPFS_OLD_SECTOR_DATA, &file.bytes);
        if (!error.empty())
            return error;
        if (info.last_sector_bytes == SAPFS_OLD_SECTOR_DATA)
            old_seen = true;
        // Files of a single sector are left out: they read the same in both layouts, so they prove
        // nothing.
        if (info.type == SAPFS_TYPE_MACHINE_CODE && info.flag == SAPFS_FLAG_BINARY && info.sectors > 1) {
            std::vector<uint8_t> as_dos;
            SapFileInfo dos = info;
            dos.size = long(info.sectors - 1) * SAPFS_SECTOR_DATA + info.last_sector_bytes;
            bool old_whole = sapfs_records_whole(file.bytes);
            // A last sector of 256 bytes cannot belong to the DOS layout, so the second reading is
            // then not tried.
            bool dos_whole = info.last_sector_bytes <= SAPFS_SECTOR_DATA
                          && sapfs_file_bytes(old_disk, dos, blocks, SAPFS_SECTOR_DATA, &as_dos).empty()
                          && sapfs_records_whole(as_dos);
            // One file that is whole at 255 bytes a sector and not at 256 is enough to refuse the
            // disk; read the old way, its filler bytes would be written into the file.
            if (dos_whole && !old_whole)
                return info.name + " reads whole in the DOS layout already: this image is not of the old form";
            // When both readings are whole, or neither, the file says nothing about the layout and
            // old_seen keeps its value.
            old_seen = old_seen || (old_whole && !dos_whole);
        }
        files.push_back(std::move(file));
    }
    if (!old_seen)
        return "nothing on this disk shows the old layout of 256 bytes a sector (files of up to 255 bytes"
               " read the same in both): it is left as it is";

    // The same disk with the files' blocks freed, then each file written
    // anew into its own entry, which keeps its name, type and comment.
    SapDisk disk = old_disk;
    // Leaked blocks are freed along with those of the files, so the new disk has none. The change
    // stays in the catalog until sapfs_store writes the table.
    for (int b = 0; b < block_count; b++)
        if (!sapfs_block_reserved(b))
            catalog.fat[b + 1] = SAPFS_BLOCK_FREE;
    for (const OldFile &file : files) {
        // A file can grow by a block: 2048 bytes filled 8 sectors of 256, one block, but need 9
        // sectors of 255, hence 2 blocks.
        size_t sectors = sapfs_sectors_for(file.bytes.size());
        size_t need = (sectors + SAPFS_SECTORS_PER_BLOCK - 1) / SAPFS_SECTORS_PER_BLOCK;
        // The table already carries the files stored in earlier turns, so each file gets the next
        // lowest blocks, in directory order.
        std::vector<int> blocks = sapfs_free_list(disk, catalog.fat, need);
        if (blocks.size() < need)
            return "the files no longer fit the disk once each full sector holds 255 of their bytes";
        sapfs_store(&disk, &catalog, file.slot, blocks, file.bytes);
    }
    *out = std::move(disk);
    return "";
}

namespace {

// The file system's checks once every record is sound: a disk whose
// track 20 holds no allocation table (no DOS on it) has no files to
// check, which a note says.
void sapfs_verify_files(const std::vector<uint8_t> &image, DiskImageKind kind, int tracks,
                        std::vector<std::string> *faults, std::vector<std::string> *notes)
{
    SapDisk disk;
    disk.bytes = image;
    disk.geometry = { kind, tracks };
    uint8_t fat[SAP_SECTOR_SIZE];
    constexpr int DIR_BLOCK = SAPFS_DIR_TRACK * 2;
    // The marks of blocks 40 and 41, at bytes 41 and 42, must both be reserved and byte 0 must be
    // zero. Anything else is taken for a disk without DOS and gives a note rather than a fault.
    if (sapfs_read_sector(disk, SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR, fat) != SAP_RECORD_OK || fat[0] != 0
        || fat[DIR_BLOCK + 1] != SAPFS_BLOCK_RESERVED || fat[DIR_BLOCK + 2] != SAPFS_BLOCK_RESERVED) {
        notes->push_back("track 20 holds no DOS allocation table: no files checked");
        return;
    }
    SapFsCheck check = sapfs_check_files(disk);
    faults->insert(faults->end(), check.faults.begin(), check.faults.end());
    notes->insert(notes->end(), check.odd_code.begin(), check.odd_code.end());
    if (check.leaked.empty())
        return;
    std::string list;
    for (int b : check.leaked)
        list += (list.empty() ? "" : " ") + std::to_string(b);
    notes->push_back(std::to_string(check.leaked.size()) + " blocks marked used that no file reaches ("
                     + list + "): space lost, no file harmed; to7-sap reclaim frees them");
}

}  // namespace

std::vector<std::string> sapfs_verify(const std::vector<uint8_t> &image, DiskImageKind kind,
                                      std::vector<std::string> *notes)
{
    std::vector<std::string> faults, ignored;
    if (!notes)
        notes = &ignored;
    DiskGeometry small = { kind, SAP_TRACKS }, large = { kind, SAP_MAX_TRACKS };
    long size = long(image.size());
    // A raw image goes straight from the size check to the file system. Its size must match one of
    // the two exactly, as it also decides the number of tracks.
    if (kind == DISK_IMAGE_FD) {
        if (size != disk_image_size(small) && size != disk_image_size(large))
            faults.push_back("size: " + std::to_string(size) + " bytes, expected "
                             + std::to_string(disk_image_size(small)) + " or "
                             + std::to_string(disk_image_size(large)));
        else
            sapfs_verify_files(image, kind, size == disk_image_size(large) ? SAP_MAX_TRACKS : SAP_TRACKS,
                               &faults, notes);
        return faults;
    }
    // Any size above that of 40 tracks is judged as 80. An 80-track image cut short thus gets a
    // wrong size and a list ending at the first absent record, instead of passing for a 40-track
    // one with bytes to spare.
    int tracks = size > disk_image_size(small) ? SAP_MAX_TRACKS : SAP_TRACKS;
    long expected = disk_image_size({ kind, tracks });
    if (image.size() < size_t(SAP_HEADER_SIZE) || !sap_header_check(image.data()))
        faults.push_back("header: not a SAP image");
    if (size != expected)
        faults.push_back("size: " + std::to_string(size) + " bytes, expected " + std::to_string(expected));
    for (int t = 0; t < tracks; t++) {
        for (int s = 1; s <= SAP_SECTORS; s++) {
            size_t offset = size_t(sap_record_offset(t, s));
            // Records follow one another, so once one does not fit, none after it does: a single
            // message stands for the rest.
            if (offset + SAP_RECORD_SIZE > image.size()) {
                char text[64];
                snprintf(text, sizeof text, "missing: the records from track %d sector %d on", t, s);
                faults.push_back(text);
                return faults;
            }
            uint8_t plain[SAP_SECTOR_SIZE];
            SapRecordCheck check = sap_record_decode(image.data() + offset, t, s, plain);
            if (check != SAP_RECORD_OK)
                faults.push_back(sapfs_sector_error(check, t, s));
        }
    }
    // Without faults the size is exactly right and every record decodes, so the file checks can
    // read any sector without leaving the image.
    if (faults.empty())
        sapfs_verify_files(image, kind, tracks, &faults, notes);
    return faults;
}

std::string sapfs_convert(const SapDisk &from, DiskImageKind kind, SapDisk *to)
{
    SapDisk out;
    // The number of tracks is carried over; the form alone changes.
    out.geometry = { kind, from.geometry.tracks };
    out.bytes.assign(size_t(disk_image_size(out.geometry)), 0);
    if (kind == DISK_IMAGE_SAP)
        sap_header_write(out.bytes.data());
    for (int t = 0; t < from.geometry.tracks; t++) {
        for (int s = 1; s <= SAP_SECTORS; s++) {
            uint8_t plain[SAP_SECTOR_SIZE];
            // Each sector is decoded to its plain 256 bytes and encoded anew for the other form.
            // The first one that fails stops the conversion, and *to is left as it was.
            SapRecordCheck check = sapfs_read_sector(from, t, s, plain);
            if (check != SAP_RECORD_OK)
                return sapfs_sector_error(check, t, s);
            sapfs_write_sector(&out, t, s, plain);
        }
    }
    *to = std::move(out);
    return "";
}
