// Virtual keyboard layout: the geometry of the 3 x 3 picture, what each
// cell of the four pages types, and the skin's image files. Plain tables,
// shared by the virtual keyboard (controls/) and the skin painter of
// tools/, so the shipped pictures always show what the keys type. Which
// TO7/70 key a character presses is machine knowledge (to7_char_key,
// machine/to7.h).
#pragma once

constexpr int VKBD_PAGES = 4;           // letters, letters shifted, numbers, numbers shifted
constexpr int VKBD_CELLS = 9;           // 3 x 3, row by row from the top left
constexpr int VKBD_SIZE = 150;          // the picture is 150 x 150 pixels
constexpr int VKBD_TILE = 64;           // highlight tile size
constexpr int VKBD_STEP = 43;           // distance between tiles on screen
constexpr int VKBD_IMAGE_COUNT = 12;
constexpr int VKBD_NO_CODE = 0;         // a blank position

// The four codes of a cell belong to X, Y, B and A in that order: ASCII,
// or a control key's code (base/char_codes.h).
extern const signed char VKBD_LAYOUT[VKBD_PAGES][VKBD_CELLS][4];
extern const char *const VKBD_IMAGE_FILES[VKBD_IMAGE_COUNT];
