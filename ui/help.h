// Help screen: the shipped "help.txt" shown 24 lines at a time over the help
// background, scrolled with the d-pad. Opened by the main menu's "Help".
#pragma once

constexpr int HELP_MAX_LINES = 4096;
constexpr int HELP_ROWS = 24;
constexpr int HELP_COLUMNS = 53;    // a line of the 6 x 10 font from x 0

// The help screen; the file is read at the first opening that finds lines
// in it. Returns 1 when the user leaves with SELECT.
void help_show(void);

// Drops the text read so far and puts the view back on the first line, as
// at start-up, so the next opening reads the file again (tests).
void help_forget(void);
