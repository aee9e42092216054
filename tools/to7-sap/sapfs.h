// Thomson DOS file system on a disk image (SAP or raw .fd, 40 or 80
// tracks): owns the directory, the block allocation table and the file
// chains of a disk held whole in memory.
// Called by the to7-sap command line (tools/to7-sap/main.cpp) and by the
// media tests; the machine itself only reads sectors (machine/disk.cpp).
//
// Layout: track 20 is the directory track. Its sector 2 is the allocation
// table: byte 0 unused, then one byte per block of 8 sectors (2 blocks per
// track: 80 blocks on 40 tracks, 160 on 80; the bytes after the last block
// are 0xFE): 0xFF free, 0xFE reserved, 0xC1-0xC8 the last block of a file
// with that many of its sectors used, otherwise the number of the file's
// next block. Sectors 3 to 16 hold 8 directory entries of 32 bytes
// each. A full sector holds 255 bytes of its file, as the machine's DOS
// stores them. Every operation either succeeds whole or leaves the image
// as it was, and every failure comes back as a message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/sap.h"

constexpr int SAPFS_DIR_TRACK = 20;
constexpr int SAPFS_FAT_SECTOR = 2;
constexpr int SAPFS_FIRST_DIR_SECTOR = 3;
constexpr int SAPFS_LAST_DIR_SECTOR = 16;
constexpr int SAPFS_ENTRY_SIZE = 32;
constexpr int SAPFS_ENTRIES_PER_SECTOR = SAP_SECTOR_SIZE / SAPFS_ENTRY_SIZE;
constexpr int SAPFS_MAX_ENTRIES =
    (SAPFS_LAST_DIR_SECTOR - SAPFS_FIRST_DIR_SECTOR + 1) * SAPFS_ENTRIES_PER_SECTOR;
constexpr int SAPFS_SECTORS_PER_BLOCK = 8;
constexpr int SAPFS_BLOCKS = SAP_TRACKS * SAP_SECTORS / SAPFS_SECTORS_PER_BLOCK;   // 80, on 40 tracks
constexpr int SAPFS_MAX_BLOCKS = SAP_MAX_TRACKS * SAP_SECTORS / SAPFS_SECTORS_PER_BLOCK;   // 160
constexpr int SAPFS_BLOCK_BYTES = SAPFS_SECTORS_PER_BLOCK * SAP_SECTOR_SIZE;
constexpr int SAPFS_DATA_BLOCKS = SAPFS_BLOCKS - 2;      // the directory track is reserved
constexpr int SAPFS_SECTOR_DATA = 255;                  // file bytes in a full sector; the 256th is filler
constexpr int SAPFS_BLOCK_FILE_BYTES = SAPFS_SECTORS_PER_BLOCK * SAPFS_SECTOR_DATA;   // 2040

// Sectors a file of `size` bytes takes: one even when empty.
constexpr size_t sapfs_sectors_for(size_t size)
{
    return size == 0 ? 1 : (size + SAPFS_SECTOR_DATA - 1) / SAPFS_SECTOR_DATA;
}

constexpr uint8_t SAPFS_BLOCK_FREE = 0xFF;
constexpr uint8_t SAPFS_BLOCK_RESERVED = 0xFE;
constexpr uint8_t SAPFS_BLOCK_LAST = 0xC0;               // + sectors used, 1 to 8
constexpr uint8_t SAPFS_ENTRY_DELETED = 0x00;
constexpr uint8_t SAPFS_ENTRY_UNUSED = 0xFF;

enum SapFileType {
    SAPFS_TYPE_BASIC = 0,
    SAPFS_TYPE_DATA = 1,
    SAPFS_TYPE_MACHINE_CODE = 2,
    SAPFS_TYPE_TEXT = 3,
    SAPFS_TYPE_COUNT,
};
constexpr uint8_t SAPFS_FLAG_BINARY = 0x00;
constexpr uint8_t SAPFS_FLAG_ASCII = 0xFF;

// A whole image as it lies in the file, and its form.
struct SapDisk {
    std::vector<uint8_t> bytes;
    DiskGeometry geometry = { DISK_IMAGE_SAP, SAP_TRACKS };
};

struct SapFileInfo {
    std::string name;          // "NAME.EXT" without the padding
    int type;
    uint8_t flag;
    int first_block;
    int last_sector_bytes;     // 0 only for an empty file
    long size;                 // bytes, counted along the chain
    int blocks;
    int sectors;
};

// The file system's own faults (a damaged chain or count, a block two
// files share), the blocks the table marks used that no file reaches,
// which a write cut between the table and the directory leaves behind,
// and the files typed machine code whose bytes are no record stream
// ending with the file (any bytes may be added with that type, but it
// is also how a disk of the old layout shows).
struct SapFsCheck {
    std::vector<std::string> faults;
    std::vector<int> leaked;
    std::vector<std::string> odd_code;
};

// A fresh disk: every sector 0xE5, track 20 all 0xFF but the table.
SapDisk sapfs_format(DiskGeometry geometry = { DISK_IMAGE_SAP, SAP_TRACKS });

// Blocks of the disk: 80 on 40 tracks, 160 on 80.
int sapfs_block_count(const SapDisk &disk);

// File transfer; the form comes from the name's extension and the size
// (disk_image_identify). The save writes a temporary file and renames it
// over the target once complete, so a failure keeps the earlier image.
std::string sapfs_load(const char *path, SapDisk *disk);
std::string sapfs_save(const char *path, const SapDisk &disk, bool replace);

// One sector's plain data, with the record's own checks.
SapRecordCheck sapfs_read_sector(const SapDisk &disk, int track, int sector,
                                 uint8_t data[SAP_SECTOR_SIZE]);
void sapfs_write_sector(SapDisk *disk, int track, int sector, const uint8_t data[SAP_SECTOR_SIZE]);

// Turns "name.ext" into the padded, upper-case 11 bytes of an entry;
// empty on success, else why the name cannot be stored.
std::string sapfs_encode_name(const std::string &name, uint8_t out[11]);

std::string sapfs_list(const SapDisk &disk, std::vector<SapFileInfo> *files);
// Blocks marked free in the table, or -1 when the table cannot be read.
int sapfs_free_blocks(const SapDisk &disk);
std::string sapfs_add(SapDisk *disk, const std::string &name, const std::vector<uint8_t> &data,
                      int type, uint8_t flag);
// The name as the disk stores it; else the one name matching it without
// regard to case; several such names are refused, naming them.
std::string sapfs_extract(const SapDisk &disk, const std::string &name, std::vector<uint8_t> *data);

SapFsCheck sapfs_check_files(const SapDisk &disk);
// Frees the leaked blocks (*freed of them); refused, changing nothing,
// while the file system has a fault, as which blocks the files reach is
// then not known.
std::string sapfs_reclaim(SapDisk *disk, int *freed);
// The disk rewritten from the old layout of 256 file bytes a sector into
// the DOS one: the files in their own entries, in the lowest blocks,
// every other sector as it was. Refused for a disk that shows no sign of
// the old layout, or one whose files would no longer fit.
std::string sapfs_relayout(const SapDisk &old_disk, SapDisk *out);

// Checks the header, the size and every record (place and CRC) of a SAP
// image of 40 or 80 tracks (80 when it is longer than a 40-track one); a
// raw image has no records to check but its size. Then, when every record
// is sound and track 20 holds a DOS table, the file system
// (sapfs_check_files): each file's chain, last-sector count and size
// agree, no block is shared. One line per fault found, none for a sound
// image; leaked blocks, odd machine code and a disk without DOS go to
// *notes, as nothing is wrong with the files.
std::vector<std::string> sapfs_verify(const std::vector<uint8_t> &image,
                                      DiskImageKind kind = DISK_IMAGE_SAP,
                                      std::vector<std::string> *notes = nullptr);

// The same sectors in the other form (the target's kind), same tracks;
// refused, with the first bad record named, when a record does not read.
std::string sapfs_convert(const SapDisk &from, DiskImageKind kind, SapDisk *to);
