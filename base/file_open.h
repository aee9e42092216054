// Opening files that come from outside: every tape, disk, archive, state,
// cartridge, ROM, settings or mapping file that the program, its tools
// and the libretro core read goes through here. A path given by the user,
// a browser row or a state's media record may name anything: a FIFO
// (whose open() waits for a writer that never comes), a device that never
// ends (/dev/zero), a directory, a sparse file of gigabytes. Each is
// opened without blocking and checked to be a regular file no larger than
// its kind can be before a byte is read, and refused at once otherwise.
// No SDL here: the machine and the tools use it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The largest file of each kind, in bytes. Far above any real one (an
// 80-track disk image is 335,426 bytes, a state a few hundred KB), far
// below what would cost the machine its memory.
constexpr long long FILE_MAX_TAPE = 16ll << 20;
constexpr long long FILE_MAX_DISK = 1ll << 20;
constexpr long long FILE_MAX_ARCHIVE = 64ll << 20;   // a zip holding one medium among others
constexpr long long FILE_MAX_STATE = 4ll << 20;      // gzip-compressed
constexpr long long FILE_MAX_CARTRIDGE = 64ll << 10;
constexpr long long FILE_MAX_ROM = 64ll << 10;
constexpr long long FILE_MAX_TEXT = 1ll << 20;       // settings, mapping, command table, help
constexpr long long FILE_MAX_PICTURE = 16ll << 20;   // a PNG: 2048 x 2048 RGBA stored uncompressed

// Opens `path` with `flags` (O_RDONLY or O_RDWR; O_CLOEXEC is added) as a
// regular file of at most `max_size` bytes. The descriptor, or -1 with
// errno set: open()'s own reason, EISDIR for a directory, EINVAL for a
// FIFO, a device or a socket, EFBIG for a file over the limit.
int file_open_regular(const char *path, int flags, long long max_size);

// The same as a stdio stream, mode "rb", "r" or "rb+".
FILE *file_fopen_regular(const char *path, const char *mode, long long max_size);

// The whole file into `bytes`; false with errno set as above (EIO for a
// read error). `bytes` is untouched on failure.
bool file_read_regular(const char *path, long long max_size, std::vector<uint8_t> *bytes);

// Why an open above failed, in English: "not a regular file (a FIFO, a
// device or a socket)", "a directory", "too large for its kind", or
// strerror's text.
const char *file_open_reason(int err);

// Latin-1 text (the machine's French messages) as UTF-8, for printing on
// a terminal; ASCII passes unchanged. Writes at most `size` bytes with the
// NUL, cutting between characters.
void file_text_to_utf8(const char *latin1, char *out, size_t size);
