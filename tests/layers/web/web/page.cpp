// Fixture: the web page reaching into the screen layer.
#include "machine/to7.h"
#include "host/host.h"
