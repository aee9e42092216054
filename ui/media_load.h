// Media loading: puts a chosen cassette, disk or machine state into the
// machine, makes it the current game (its save slots, mapping and settings
// files) and restarts the machine under the BASIC the medium needs. Called
// by the file browser once a file is chosen.
#pragma once

// Each returns 0 on success and non-zero on failure; a failure leaves the
// machine, the media in it and the current game as they were.
int load_cassette_file(const char *path);
int load_disk_file(const char *path, int drive);
int load_state_file(const char *path);
