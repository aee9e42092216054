// SAP disk images: the byte layout of the format, shared by the machine's
// disk drives (machine/disk.cpp) and the to7-sap tool, so that the two can
// never disagree about where a sector lies or how it is checked.
//
// An image is a 66-byte header (format byte 0x01 and a 65-character
// signature) followed by 640 records of 262 bytes: 40 tracks of 16
// sectors, track by track, sectors 1 to 16. A record is format byte,
// protection byte, track, sector, 256 data bytes XORed with 0xB3 and a
// CRC-16/MCRF4XX of the first four bytes and the plain data, high byte
// first. Nothing here touches files or the machine.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int SAP_HEADER_SIZE = 66;
constexpr int SAP_SIGNATURE_SIZE = 65;
constexpr uint8_t SAP_FORMAT_BYTE = 0x01;
constexpr int SAP_TRACKS = 40;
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

extern const char SAP_SIGNATURE[SAP_SIGNATURE_SIZE + 1];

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

// Byte offset of the record of track 0-39, sector 1-16.
// REQUIRES: both in range (sap_sector_valid).
long sap_record_offset(int track, int sector);
bool sap_sector_valid(int track, int sector);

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
