// The single Settings instance, in the bottom layer so that the host and
// controls layers can reach it without linking the menus.
#include "base/settings.h"

Settings settings;
