// Replace-on-success file writing: every file the program and its tools
// write (machine states, settings and mapping files, screenshots and
// thumbnails, cassette and disk images, assembler output) is written under
// a fresh temporary name beside its final one and renamed over it only once
// complete and on the disk, so a full card, a failed write or a power cut
// leaves the previous file exactly as it was. No SDL here: the machine and
// the command-line tools use it too.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct FileReplace {
    std::string path;       // the file being replaced
    std::string temp;       // the temporary beside it, while open
    FILE *file = nullptr;   // open for binary writing on the temporary
};

// Creates the temporary file for `path` (same directory, unique name, the
// mode a plain create would give). False, with nothing left behind, when
// it cannot be created.
bool file_replace_open(FileReplace *r, const char *path);

// Flushes and syncs the temporary, closes it and renames it over `path`.
// False when anything failed, including an earlier write error on the
// stream; then the temporary is removed and `path` is untouched.
bool file_replace_commit(FileReplace *r);

// Closes and removes the temporary; `path` is untouched.
void file_replace_abort(FileReplace *r);

// The whole new content of `path` in one call.
bool file_replace_write(const char *path, const void *data, size_t size);

// On every failure above, errno still holds the reason of the step that
// failed (the clean-up after it does not overwrite it), for callers that
// tell the user why a save failed.

// Removes from `directory` the temporaries a writer killed midway left
// behind: regular files named as file_replace_open names them ("<name>.
// <ext>.XXXXXX", <ext> one of the extensions the program writes) and last
// changed at least `min_age_s` seconds ago, so a save running in another
// process at that moment keeps its file. Nothing else is touched, links
// included. Returns how many were removed.
int file_replace_sweep(const char *directory, long min_age_s);

// A temporary younger than this may belong to a save running right now in
// another process; a save takes well under a second.
constexpr long FILE_REPLACE_SWEEP_AGE_S = 60;

// The same in the directory holding `path` (the tools, before writing it).
int file_replace_sweep_beside(const char *path);

// Whether `name` has the form of one of those temporaries.
bool file_replace_is_temp_name(const char *name);
