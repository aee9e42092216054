// The single Settings instance, in a library of its own so that the host
// and controls layers can reach it without linking the menus.
#include "ui/settings.h"

Settings settings;
