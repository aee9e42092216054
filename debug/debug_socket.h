// Monitor socket: the command language on a TCP port of 127.0.0.1, for a
// script or an editor. Off unless a front-end opens it; one client at a
// time (a second is told so and closed, as is any peer not on the
// loopback); one command a line in, one answer a line out (the lines of
// a long answer joined by " | "), and the stop messages as they happen.
// Nothing but the debugger's commands can be run through it. Polled by
// the desktop program's frame loop and the headless runner.
#pragma once

#include <string>

// Listens on 127.0.0.1:port (1-65535); false with `error` set.
bool debug_monitor_open(int port, std::string &error);
void debug_monitor_close(void);
// Takes a waiting client and answers the commands that have come in,
// waiting up to `timeout_ms` for something to do (0: not at all).
void debug_monitor_poll(int timeout_ms);
bool debug_monitor_connected(void);
// A line for the client (a stop message), dropped when none is there.
void debug_monitor_send(const std::string &line);
