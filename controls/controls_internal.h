// Controls, private half: the hooks that put each module of controls/
// back into its program-start state. The program never calls them (its
// state starts right by static initialisation and lives for the run);
// the controls tests do, so every case starts from a fresh start-up.
#pragma once

#include "controls/controls.h"

struct SDL_Surface;

// Asks the installed front for the main menu (dispatch.cpp); shared by
// SELECT in play and SELECT on the virtual keyboard.
void kbd_ask_menu(void);

// The skin module's images, for the drawing of vkbd.cpp.
bool vkbd_skin_ready(void);
SDL_Surface *vkbd_image(int slot);
void vkbd_skin_restart(void);   // frees the images and forgets the skin list

void keymap_restart(void);
void dispatch_restart(void);
void vkbd_restart(void);        // selection, play and skin state; frees the images
void autotype_restart(void);    // typing state and the run.txt list
void runtxt_restart(void);

inline void controls_restart(void)
{
    keymap_restart();
    dispatch_restart();
    vkbd_restart();
    autotype_restart();
    desk_restart();
}
