// Process entry: registers the stream closing hook first, so it runs last
// of all exit hooks, reads the command line (which may end the process
// before anything opens) and hands over to app_main, which never returns.
#include "app/app.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    atexit(app_close_streams);
    app_main(app_parse_command_line(argc, argv));
}
