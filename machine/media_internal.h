// Media, private half shared by the cassette deck and the disk drives:
// the one switch that lets the machine write its media. Nothing outside
// machine/ includes this file.
#pragma once

#include <cstddef>
#include <cstdint>

// The switch itself lives with the drives (machine/disk.cpp); the deck is
// told when it changes, so it can reopen its tape for writing or not.
bool to7_media_writing(void);
void to7_cassette_writable_changed(void);

// Writes n bytes at offset of an open file, all or nothing: the bytes
// there are read first and put back (and a grown file cut to its old
// length) when the new ones do not all land, as a full card or a
// file-size limit can stop a write midway. A span reaching past the end
// of the file is refused unless may_grow; one starting past it always.
bool media_write_span(int fd, long offset, const uint8_t *bytes, size_t n, bool may_grow);
// Writes all n bytes at offset, however many calls that takes; false at
// the first call that writes nothing (errno set when it failed).
bool media_pwrite_all(int fd, const uint8_t *from, size_t n, long offset);
