// Fixture: the host reaching up into the menus.
#include "ui/menu.h"
