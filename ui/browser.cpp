// File browser and keyboard-mapping menu: the entry points the menus call.
// The browser screen and the mapping menu replace these two bodies; until
// then every browse ends as if the user had left without choosing, and the
// mapping menu returns at once, which the menus already handle.
#include "ui/browser.h"

int browser_choose(int kind, int drive)
{
    (void)kind;
    (void)drive;
    return 0;
}

int kbd_menu_run(void)
{
    return 1;
}
