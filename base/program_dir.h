// The program's own folders: the directories below the program's
// directory that it reads its media from and writes its files into, made
// when a save finds one missing and swept of dead temporaries at start-up.
// Called by the save slots, the settings and mapping saves, the
// screenshots and the program start. No SDL here.
#pragma once

// Every folder the program writes into or keeps media in, by name below
// the program's directory; null-terminated.
extern const char *const PROGRAM_DIRS[];

// Makes `home`/`name` when it is missing. Only that one directory is ever
// made: a missing `home` stays missing, and `name` must be one of
// PROGRAM_DIRS. 0 when the directory is there afterwards, else the errno
// of why not (ENOTDIR when something else has its name).
int program_dir_make(const char *home, const char *name);

// A save into the program's folder `name`: makes the folder when it is
// missing, then runs `save` (0 on success). 0 when it saved, else why not
// as an errno value (EIO when the saver failed without saying why).
int program_dir_save(const char *home, const char *name, int (*save)(void));

// Removes the temporaries that writers killed midway left in the program's
// directory and in each of its folders (file_replace_sweep); returns how
// many. Run once at start-up, before anything is saved.
int program_dir_sweep(const char *home);
