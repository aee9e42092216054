// Disk images: SAP header, record layout and CRC, raw .fd sectors, and
// which files are disks (see machine/sap.h). Called by the disk drives on
// every insertion and sector access and by the to7-sap tool for every
// record it builds or checks.
#include "machine/sap.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>

// Data of the format, compared byte for byte: a header with any other text
// is not a SAP image.
static const char SAP_SIGNATURE[SAP_SIGNATURE_SIZE + 1] =
    "SYSTEME D'ARCHIVAGE PUKALL S.A.P. (c) Alexandre PUKALL Avril 1998";
static_assert(sizeof(SAP_SIGNATURE) == SAP_SIGNATURE_SIZE + 1);

namespace {

// Entry n is n x 0x1081 without carries: the reflected polynomial 0x8408
// applied to every four-bit value, so a byte costs two lookups.
const uint16_t SAP_CRC_TABLE[] = {
    0x0000, 0x1081, 0x2102, 0x3183, 0x4204, 0x5285, 0x6306, 0x7387,
    0x8408, 0x9489, 0xA50A, 0xB58B, 0xC60C, 0xD68D, 0xE70E, 0xF78F,
};
static_assert(sizeof(SAP_CRC_TABLE) / sizeof(SAP_CRC_TABLE[0]) == 16);

uint16_t sap_crc_step(uint16_t crc, int nibble)
{
    return uint16_t(SAP_CRC_TABLE[(crc ^ nibble) & 0xF] ^ (crc >> 4));
}

uint16_t sap_record_crc(const uint8_t record[SAP_RECORD_SIZE], const uint8_t plain[SAP_SECTOR_SIZE])
{
    return sap_crc16(plain, SAP_SECTOR_SIZE, sap_crc16(record, SAP_REC_DATA));
}

}  // namespace

uint16_t sap_crc16(const uint8_t *data, size_t length, uint16_t crc)
{
    for (size_t i = 0; i < length; i++) {
        crc = sap_crc_step(crc, data[i]);
        crc = sap_crc_step(crc, data[i] >> 4);
    }
    return crc;
}

bool sap_sector_valid(int track, int sector, int tracks)
{
    return track >= 0 && track < tracks && sector >= 1 && sector <= SAP_SECTORS;
}

long sap_record_offset(int track, int sector)
{
    return SAP_HEADER_SIZE + (long(track) * SAP_SECTORS + sector - 1) * SAP_RECORD_SIZE;
}

void sap_header_write(uint8_t header[SAP_HEADER_SIZE])
{
    header[0] = SAP_FORMAT_BYTE;
    memcpy(header + 1, SAP_SIGNATURE, SAP_SIGNATURE_SIZE);
}

bool sap_header_check(const uint8_t header[SAP_HEADER_SIZE])
{
    return header[0] == SAP_FORMAT_BYTE && memcmp(header + 1, SAP_SIGNATURE, SAP_SIGNATURE_SIZE) == 0;
}

void sap_record_encode(uint8_t record[SAP_RECORD_SIZE], int track, int sector,
                       const uint8_t data[SAP_SECTOR_SIZE])
{
    record[SAP_REC_FORMAT] = 0;
    record[SAP_REC_PROTECTION] = 0;
    record[SAP_REC_TRACK] = uint8_t(track);
    record[SAP_REC_SECTOR] = uint8_t(sector);
    for (int i = 0; i < SAP_SECTOR_SIZE; i++)
        record[SAP_REC_DATA + i] = data[i] ^ SAP_DATA_XOR;
    uint16_t crc = sap_record_crc(record, data);
    record[SAP_REC_CRC] = uint8_t(crc >> 8);
    record[SAP_REC_CRC + 1] = uint8_t(crc);
}

SapRecordCheck sap_record_decode(const uint8_t record[SAP_RECORD_SIZE], int track,
                                 int sector, uint8_t data[SAP_SECTOR_SIZE])
{
    if (record[SAP_REC_TRACK] != track || record[SAP_REC_SECTOR] != sector)
        return SAP_RECORD_MISPLACED;
    uint8_t plain[SAP_SECTOR_SIZE];
    for (int i = 0; i < SAP_SECTOR_SIZE; i++)
        plain[i] = record[SAP_REC_DATA + i] ^ SAP_DATA_XOR;
    uint16_t stored = uint16_t(record[SAP_REC_CRC] << 8 | record[SAP_REC_CRC + 1]);
    if (sap_record_crc(record, plain) != stored)
        return SAP_RECORD_BAD_CRC;
    if (record[SAP_REC_FORMAT] == 4 || record[SAP_REC_FORMAT] == 5)
        return SAP_RECORD_BAD_FORMAT;
    memcpy(data, plain, SAP_SECTOR_SIZE);
    return SAP_RECORD_OK;
}

// ---- Both forms ------------------------------------------------------------

long disk_image_size(DiskGeometry geometry)
{
    long units = long(geometry.tracks) * SAP_SECTORS;
    return geometry.kind == DISK_IMAGE_SAP ? SAP_HEADER_SIZE + units * SAP_RECORD_SIZE
                                           : units * SAP_SECTOR_SIZE;
}

long disk_unit_offset(DiskGeometry geometry, int track, int sector)
{
    if (geometry.kind == DISK_IMAGE_SAP)
        return sap_record_offset(track, sector);
    return (long(track) * SAP_SECTORS + sector - 1) * SAP_SECTOR_SIZE;
}

int disk_unit_size(DiskGeometry geometry)
{
    return geometry.kind == DISK_IMAGE_SAP ? SAP_RECORD_SIZE : SAP_SECTOR_SIZE;
}

// The extension decides the form; the size must then be one of its two.
// A file of the other form's size under the wrong name is refused rather
// than guessed at: a raw image read as SAP would be all bad records.
DiskImageKind disk_image_kind_of_name(const char *name)
{
    const char *dot = strrchr(name, '.');
    if (dot && strchr(dot, '/') == nullptr) {
        if (strcasecmp(dot, ".sap") == 0)
            return DISK_IMAGE_SAP;
        if (strcasecmp(dot, ".fd") == 0)
            return DISK_IMAGE_FD;
    }
    return DISK_IMAGE_NONE;
}

const char *disk_image_identify(const char *name, long size, const uint8_t *head,
                                size_t head_size, DiskGeometry *geometry)
{
    DiskImageKind kind = disk_image_kind_of_name(name);
    if (kind == DISK_IMAGE_NONE)
        return "not a disk image: the name must end in .sap or .fd";
    DiskGeometry found = { DISK_IMAGE_NONE, 0 };
    for (int tracks : { SAP_TRACKS, SAP_MAX_TRACKS })
        if (disk_image_size({ kind, tracks }) == size)
            found = { kind, tracks };
    if (found.kind == DISK_IMAGE_NONE)
        return kind == DISK_IMAGE_SAP
             ? "not a full SAP image (one is 167746 bytes for 40 tracks or 335426 for 80)"
             : "not a full raw disk image (one is 163840 bytes for 40 tracks or 327680 for 80)";
    if (kind == DISK_IMAGE_SAP && (head_size < size_t(SAP_HEADER_SIZE) || !sap_header_check(head)))
        return "no SAP header";
    *geometry = found;
    return nullptr;
}

SapRecordCheck disk_unit_decode(DiskGeometry geometry, const uint8_t *unit, int track, int sector,
                                uint8_t data[SAP_SECTOR_SIZE])
{
    if (geometry.kind == DISK_IMAGE_SAP)
        return sap_record_decode(unit, track, sector, data);
    memcpy(data, unit, SAP_SECTOR_SIZE);
    return SAP_RECORD_OK;
}

void disk_unit_encode(DiskGeometry geometry, uint8_t *unit, int track, int sector,
                      const uint8_t data[SAP_SECTOR_SIZE])
{
    if (geometry.kind == DISK_IMAGE_SAP)
        sap_record_encode(unit, track, sector, data);
    else
        memcpy(unit, data, SAP_SECTOR_SIZE);
}
