// Media loading: puts a chosen cassette, disk or machine state into the
// machine, makes it the current game (its save slots, mapping and settings
// files) and restarts the machine under the BASIC the medium needs; or
// inserts a tape or disk into the running machine alone. Called by the
// file browser once a file is chosen. Every loader takes a ".zip" holding
// one image of its kind, read in memory, never unpacked.
#pragma once

// Each returns true on success; a failure leaves the machine, the media in
// it and the current game as they were, the reason in to7_error_text. The
// one exception: when the BASIC the medium needs does not load, the
// medium is already in its deck or drive; the running program, its
// cartridge and its game stay.
bool load_cassette_file(const char *path);
bool load_disk_file(const char *path, int drive);
bool load_state_file(const char *path);

// Puts the tape or disk into the deck or drive while the program runs: no
// reset, the game, its slots and settings stay. The program finds the
// new disk at its next sector access, the tape at its start.
bool insert_cassette_file(const char *path);
bool insert_disk_file(const char *path, int drive);

// The machine's error text (French, the machine's own words, shown on its
// screen) in English for the terminal, into `out`: its reason translated,
// what followed it (a file name) kept. Empty when there is no text.
const char *media_error_english(char *out, unsigned size);
