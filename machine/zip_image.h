// Zipped media: reads the one tape, disk or machine state inside a .zip
// archive into memory, so that the machine can serve it without the
// archive ever being unpacked next to the user's files. Used by the
// cassette deck and the disk drives (machine/cassette.cpp, disk.cpp), by
// the zipped state loader and by anything that links the machine alone
// (tools, a libretro core).
//
// Read with libzip, the maintained reader Debian ships (libzip-dev): a
// whole archive library with its own error codes and CRC checking, where
// minizip is an example program of zlib's that projects copy in. Every
// entry read is checked against its CRC; the archive's directory is taken
// as it is, since archivers differ in small ways between it and the local
// headers and such archives still unpack everywhere.
// Entries are told apart by extension (any case): ".k7" a tape, ".sap" or
// ".fd" a disk, ".stz" a state. Exactly one entry of the kind asked for
// must be there; others (a readme, a picture) are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum ZipMediaKind {
    ZIP_MEDIA_TAPE,
    ZIP_MEDIA_DISK,
    ZIP_MEDIA_STATE,
    ZIP_MEDIA_KIND_COUNT,
};

// Refused: larger than any medium of the machine (a full 80-track SAP is
// 335,426 bytes), so a hostile archive cannot make us allocate gigabytes.
constexpr uint64_t ZIP_IMAGE_MAX_SIZE = 4u << 20;
// An archive that carries one medium beside its readme and pictures has a
// handful of entries; one of many thousands is not looked through, so a
// folder of large archives lists at once.
constexpr long long ZIP_IMAGE_MAX_ENTRIES = 1024;

enum ZipImageResult {
    ZIP_IMAGE_OK,
    ZIP_IMAGE_UNREADABLE,    // no such file, or not a zip archive
    ZIP_IMAGE_NO_ENTRY,      // nothing of the kind inside
    ZIP_IMAGE_SEVERAL,       // more than one candidate: we will not guess
    ZIP_IMAGE_DAMAGED,       // the entry fails to inflate or its CRC is wrong
    ZIP_IMAGE_TOO_LARGE,     // the entry, or the archive itself, is larger than any medium's
    ZIP_IMAGE_TOO_MANY,      // more entries than any medium's archive holds
    ZIP_IMAGE_RESULT_COUNT,
};

struct ZipImage {
    std::string name;              // the entry's name inside the archive
    std::vector<uint8_t> bytes;    // its whole content
};

// True when the path names a zip archive (by its ".zip" extension).
bool zip_image_is_zip(const char *path);

// Whether the archive holds exactly one entry of `kind`, from its
// directory alone (nothing is inflated): cheap enough for a file list.
ZipImageResult zip_image_find(const char *path, ZipMediaKind kind);

// Fills *image with the single entry of `kind`; *image is untouched unless
// the result is ZIP_IMAGE_OK. The archive is only read.
ZipImageResult zip_image_read(const char *path, ZipMediaKind kind, ZipImage *image);

// The same from the bytes of an archive held in memory (a file a page was
// given): the bytes are only read, and need live only for the call.
ZipImageResult zip_image_find_bytes(const uint8_t *bytes, size_t size, ZipMediaKind kind);
ZipImageResult zip_image_read_bytes(const uint8_t *bytes, size_t size, ZipMediaKind kind,
                                    ZipImage *image);

// The reason in English, for the tools and logs.
const char *zip_image_explain(ZipImageResult result);

// Sets the machine's error text for a refused archive (error 3 when the
// archive cannot be read, else error 4 with the reason) and returns false,
// so a loader can return it as its failure.
bool zip_image_error(ZipImageResult result);
