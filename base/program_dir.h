// The program's own folders: the directories below the program's
// directory that it reads its media from and writes its files into, made
// when a save finds one missing and swept of dead temporaries at start-up;
// and where the shipped files and the user's folders are. Called by the
// save slots, the settings and mapping saves, the screenshots, the
// readers of shipped files and the program start. No SDL here.
#pragma once

#include <string>

// Every folder the program writes into or keeps media in, by name below
// the program's directory; null-terminated.
extern const char *const PROGRAM_DIRS[];

// Makes `home`/`name` when it is missing. Only that one directory is ever
// made: a missing `home` stays missing, and `name` must be one of
// PROGRAM_DIRS. True when the directory is there afterwards, else false
// with errno saying why (ENOTDIR when something else has its name).
bool program_dir_make(const char *home, const char *name);

// A save into the program's folder `name`: makes the folder when it is
// missing, then runs `save` (true on success). True when it saved, else
// false with errno saying why (EIO when the saver failed without saying).
bool program_dir_save(const char *home, const char *name, bool (*save)(void));

// Removes the temporaries that writers killed midway left in the program's
// directory and in each of its folders (file_replace_sweep); returns how
// many. Run once at start-up, before anything is saved.
int program_dir_sweep(const char *home);

// ---- Where the program's files are ----------------------------------------
//
// The program finds its two places from the folder it is itself in, never
// from the working folder: `data`, the shipped files it reads (ROMs,
// cartridges, images, skins, help, start commands), and `home`, the
// user's folders (PROGRAM_DIRS) and files. The build's portable layout
// (build/dist/) is one folder for both; an install keeps the shipped
// files in its share folder and each user's under the XDG data folder.
struct ProgramPlaces {
    std::string data;
    std::string home;
    bool found;         // the shipped files are there (else nothing is made)
};

// From the program's folder:
// - it holds the shipped files (the system ROM says so): they are read there,
//   and it is the home as well when the program may write into it;
// - else <folder>/../share/to7emu holds them (an install, any prefix);
// - else the folder is taken for both, `found` is false, and the ROM
//   load says what is missing.
// A home other than the program's folder is $XDG_DATA_HOME/to7emu when
// that is an absolute path, else `user_home`/.local/share/to7emu.
ProgramPlaces program_places_find(const std::string &program_folder, const char *xdg_data_home,
                                  const char *user_home);
// The folder of the running program (/proc/self/exe); empty when the
// system does not say.
std::string program_folder_of_self(void);
// Makes `home` with its parents and each of PROGRAM_DIRS in it. A folder
// made now that the shipped files have a folder of the same name for
// (k7/, disk/: the demo tape and disk) gets copies of its files, so a
// first start finds something to load. True when all are there, else
// false with errno saying why the first could not be made.
bool program_home_make(const ProgramPlaces &places);

// The folder program_data_file reads from: "." until the start-up sets it.
void program_data_set(const std::string &dir);
// `name` (relative, such as "memo7/basic.m7") in the shipped files' folder.
std::string program_data_file(const char *name);
