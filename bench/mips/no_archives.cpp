// Stand-ins for the machine's two archive libraries, for the cross-built
// benchmarks only: Debian ships no 32-bit MIPS zlib or libzip without a
// foreign architecture, and the benchmarks never touch a state file or a
// zipped medium. Every call fails, as a missing file would.
#include <cstddef>

#include "machine/zip_image.h"

extern "C" {
typedef struct gzFile_s *gzFile;
gzFile gzopen(const char *, const char *) { return nullptr; }
gzFile gzdopen(int, const char *) { return nullptr; }
int gzread(gzFile, void *, unsigned) { return -1; }
int gzwrite(gzFile, const void *, unsigned) { return 0; }
int gzclose(gzFile) { return -1; }
int gzdirect(gzFile) { return 0; }
const char *gzerror(gzFile, int *errnum) { if (errnum) *errnum = -1; return "no zlib"; }
// The in-memory state loader's inflate: every stream is refused at once.
struct z_stream_s;
int inflateInit2_(z_stream_s *, int, const char *, int) { return -2; }   // Z_STREAM_ERROR
int inflate(z_stream_s *, int) { return -2; }
int inflateReset(z_stream_s *) { return -2; }
int inflateEnd(z_stream_s *) { return 0; }
}

bool zip_image_is_zip(const char *) { return false; }
ZipImageResult zip_image_find(const char *, ZipMediaKind) { return ZIP_IMAGE_UNREADABLE; }
ZipImageResult zip_image_read(const char *, ZipMediaKind, ZipImage *) { return ZIP_IMAGE_UNREADABLE; }
ZipImageResult zip_image_find_bytes(const uint8_t *, size_t, ZipMediaKind) { return ZIP_IMAGE_UNREADABLE; }
ZipImageResult zip_image_read_bytes(const uint8_t *, size_t, ZipMediaKind, ZipImage *)
{
    return ZIP_IMAGE_UNREADABLE;
}
const char *zip_image_explain(ZipImageResult) { return "no archive support in this build"; }
bool zip_image_error(ZipImageResult) { return false; }
