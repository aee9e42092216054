// Help screen: reads the shipped "help.txt" once into memory and shows it 24 lines
// at a time over the help background. Opened from the main menu.
#include "ui/help.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/program_dir.h"
#include "controls/pad.h"
#include "host/host.h"
#include "ui/menu_pattern.h"

constexpr int HELP_LINE_SIZE = 512;

static std::vector<std::string> help_lines;
static int help_top;

// A missing file becomes one line of its own, so it is not looked for
// again; an empty one stores nothing and is read again next time.
static void help_read(void)
{
    help_top = 0;
    FILE *file = fopen(program_data_file("help.txt").c_str(), "r");
    if (!file) {
        help_lines.push_back("no help file found !");
        return;
    }
    char line[HELP_LINE_SIZE];
    while (static_cast<int>(help_lines.size()) < HELP_MAX_LINES && fgets(line, sizeof line, file)) {
        line[strcspn(line, "\n")] = '\0';
        line[strcspn(line, "\r")] = '\0';
        help_lines.push_back(line);
    }
    fclose(file);
}

void help_forget(void)
{
    help_lines.clear();
    help_top = 0;
}

static void help_draw(void)
{
    host_draw_help_background();
    uint16_t white = menu_colour(MENU_COLOUR_SELECTED);
    int count = static_cast<int>(help_lines.size());
    for (int row = 0; row < HELP_ROWS; row++) {
        // Rows past the end get blanks, which erase what was drawn there.
        char text[HELP_COLUMNS + 1] = "";
        int index = help_top + row;
        if (index < count) snprintf(text, sizeof text, "%s", help_lines[index].c_str());
        host_pad_text(text, HELP_COLUMNS);
        host_draw_text(0, 10 * row, text, white);
    }
}

void help_show(void)
{
    if (help_lines.empty()) help_read();
    MenuGate gate;
    menu_enter(&gate);
    for (;;) {
        uint32_t buttons = menu_next_buttons(&gate, help_draw);
        int count = static_cast<int>(help_lines.size());
        if (buttons & PAD_SELECT) {
            pad_wait_release();
            return;
        }
        if (buttons & PAD_UP) {
            if (help_top > 0) help_top--;
        } else if (buttons & PAD_DOWN) {
            if (help_top + 1 < count) help_top++;
        } else if (buttons == PAD_LEFT) {
            help_top = help_top < HELP_ROWS + 1 ? 0 : help_top - HELP_ROWS;
        } else if (buttons == PAD_RIGHT) {
            if (help_top + HELP_ROWS + 1 < count) help_top += HELP_ROWS;
        }
    }
}
