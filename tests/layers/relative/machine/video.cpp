// Fixture: the machine reaching up by a relative path.
#include "../host/host.h"
