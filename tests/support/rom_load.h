// The ROM set loaded from a folder for tests: the machine's loader takes
// its images from the working directory, so the folder is entered for the
// load and left at once. Used by the ROM, disk ROM and BASIC fixtures and
// the app tests that start the machine on the program folder's ROMs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "machine/to7.h"

// Success when the folder was entered, the ROMs (TO7_ROMS_WITH_DISK or
// TO7_ROMS_WITHOUT_DISK) loaded and the working directory came back;
// otherwise which step failed, the machine's error text for the load.
inline ::testing::AssertionResult roms_loaded_from(const std::string &dir, int romset)
{
    char saved[4096];
    if (!getcwd(saved, sizeof saved))
        return ::testing::AssertionFailure() << "no working directory to come back to";
    if (chdir(dir.c_str()) != 0)
        return ::testing::AssertionFailure() << "cannot enter " << dir;
    bool loaded = to7_load_roms(romset);
    if (chdir(saved) != 0)
        return ::testing::AssertionFailure() << "cannot go back to " << saved;
    if (!loaded)
        return ::testing::AssertionFailure() << "ROMs from " << dir << ": " << to7_error_text;
    return ::testing::AssertionSuccess();
}
