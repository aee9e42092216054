// Process entry: registers the stream closing hook first, so it runs last
// of all exit hooks, and hands over to app_main, which never returns.
#include "app/app.h"

#include <cstdlib>

int main(int, char **)
{
    atexit(app_close_streams);
    app_main();
}
