// Safe replacement of the files the front-end writes (settings files, slot
// states and thumbnails): each is written under a temporary name beside
// its final one and renamed over it only once complete, so a save that
// fails or is cut off leaves the previous file as it was. Used by the
// settings and slot modules.
#pragma once

#include <cstddef>

// Formats the temporary name for `path` into `out` (`size` bytes).
// Returns false, leaving nothing usable in `out`, when it does not fit.
bool safe_temp_name(char *out, size_t size, const char *path);

// Flushes the finished temporary file to the disk and renames it over
// `path`. Returns 0 on success; on failure removes the temporary file and
// returns 1, the old `path` untouched.
int safe_commit(const char *temp, const char *path);

// Removes a temporary file left by a failed writer (its result ignored).
void safe_discard(const char *temp);
