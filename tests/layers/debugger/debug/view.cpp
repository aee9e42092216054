// Fixture: the debugger reaching into the host.
#include "host/host.h"
