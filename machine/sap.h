// Disk images: the byte layout of the two forms a disk comes in, shared by
// the machine's disk drives (machine/disk.cpp) and the to7-sap tool, so
// that the two can never disagree about where a sector lies, how it is
// checked or which files are disks at all.
//
// A SAP image is a 66-byte header (format byte 0x01 and a 65-character
// signature) followed by 262-byte records, 16 sectors a track, track by
// track, sectors 1 to 16: 640 records for 40 tracks (167,746 bytes) or
// 1280 for 80 (335,426 bytes). A record is format byte, protection byte,
// track, sector, 256 data bytes XORed with 0xB3 and a CRC-16/MCRF4XX of
// the first four bytes and the plain data, high byte first.
//
// A raw .fd image is the plain 256-byte sectors in the same order, with
// no header and no checks: 163,840 bytes for 40 tracks, 327,680 for 80.
// Nothing here touches files or the machine.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int SAP_HEADER_SIZE = 66;
constexpr int SAP_SIGNATURE_SIZE = 65;
constexpr uint8_t SAP_FORMAT_BYTE = 0x01;
constexpr int SAP_TRACKS = 40;              // the classic disk; see DiskGeometry
constexpr int SAP_MAX_TRACKS = 80;
constexpr int SAP_SECTORS = 16;             // numbered 1 to 16
constexpr int SAP_SECTOR_SIZE = 256;
constexpr int SAP_RECORD_SIZE = 262;
constexpr int SAP_RECORD_COUNT = SAP_TRACKS * SAP_SECTORS;
constexpr long SAP_IMAGE_SIZE = SAP_HEADER_SIZE + long(SAP_RECORD_COUNT) * SAP_RECORD_SIZE;
constexpr uint8_t SAP_DATA_XOR = 0xB3;
constexpr uint8_t SAP_FILL_BYTE = 0xE5;     // data of a freshly formatted sector

// Offsets inside a record.
constexpr int SAP_REC_FORMAT = 0;
constexpr int SAP_REC_PROTECTION = 1;
constexpr int SAP_REC_TRACK = 2;
constexpr int SAP_REC_SECTOR = 3;
constexpr int SAP_REC_DATA = 4;
constexpr int SAP_REC_CRC = 260;

// What a record says when asked for one sector.
enum SapRecordCheck {
    SAP_RECORD_OK,
    SAP_RECORD_MISPLACED,    // its track or sector byte is not the one asked for
    SAP_RECORD_BAD_CRC,
    SAP_RECORD_BAD_FORMAT,   // format byte 4 or 5: a sector the drive cannot read
    SAP_RECORD_CHECK_COUNT,
};

// CRC-16/MCRF4XX, four bits at a time. Start with crc = 0xFFFF; feed more
// bytes by passing the previous result back in.
uint16_t sap_crc16(const uint8_t *data, size_t length, uint16_t crc = 0xFFFF);

// Byte offset of the record of track 0-79, sector 1-16: the same rule for
// both sizes, the 80-track image simply goes on after track 39.
// REQUIRES: both in range (sap_sector_valid).
long sap_record_offset(int track, int sector);
bool sap_sector_valid(int track, int sector, int tracks = SAP_TRACKS);

// Header: fills 66 bytes / tells whether 66 bytes are a SAP header.
void sap_header_write(uint8_t header[SAP_HEADER_SIZE]);
bool sap_header_check(const uint8_t header[SAP_HEADER_SIZE]);

// Builds a record of format byte 0 and protection byte 0 around 256 plain
// bytes.
void sap_record_encode(uint8_t record[SAP_RECORD_SIZE], int track, int sector,
                       const uint8_t data[SAP_SECTOR_SIZE]);
// Checks a record read for track/sector and writes its 256 plain bytes into
// data, which is left untouched unless the result is SAP_RECORD_OK. The
// checks run in the drive's order: place, CRC, format byte.
SapRecordCheck sap_record_decode(const uint8_t record[SAP_RECORD_SIZE], int track,
                                 int sector, uint8_t data[SAP_SECTOR_SIZE]);

// ---- Both forms ------------------------------------------------------------

enum DiskImageKind {
    DISK_IMAGE_NONE,
    DISK_IMAGE_SAP,
    DISK_IMAGE_FD,
    DISK_IMAGE_KIND_COUNT,
};

struct DiskGeometry {
    DiskImageKind kind;
    int tracks;              // 40 or 80
};

constexpr long FD_IMAGE_SIZE = long(SAP_TRACKS) * SAP_SECTORS * SAP_SECTOR_SIZE;   // 163840

// Whole-file size; where the unit of track/sector starts; how long a unit
// is (a record of 262 bytes, or a bare sector of 256).
long disk_image_size(DiskGeometry geometry);
long disk_unit_offset(DiskGeometry geometry, int track, int sector);
int  disk_unit_size(DiskGeometry geometry);

// The form a file name's extension names (".sap" or ".fd", any case), or
// DISK_IMAGE_NONE.
DiskImageKind disk_image_kind_of_name(const char *name);

// Names the form of an image from its file name's extension (".sap" or
// ".fd", any case) and its size, which must be one of that form's two; a
// SAP image must also start with its header (the first 66 bytes, or fewer
// when the file is that short). Null on success with *geometry set, else
// an English sentence saying why the file is not a disk.
const char *disk_image_identify(const char *name, long size, const uint8_t *head,
                                size_t head_size, DiskGeometry *geometry);

// One unit of the image: its plain data out (a SAP record is checked as
// above, a raw sector is always sound) / built around plain data.
SapRecordCheck disk_unit_decode(DiskGeometry geometry, const uint8_t *unit, int track, int sector,
                                uint8_t data[SAP_SECTOR_SIZE]);
void disk_unit_encode(DiskGeometry geometry, uint8_t *unit, int track, int sector,
                      const uint8_t data[SAP_SECTOR_SIZE]);
