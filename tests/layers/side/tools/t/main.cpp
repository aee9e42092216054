// Fixture: a tool reaching into the controls.
#include "machine/to7.h"
#include "controls/controls.h"
