// Monitor socket: owns the listening socket and the one client's
// connection and line buffer. Every line read goes to debug_command and
// nowhere else; a line longer than MAX_LINE is refused whole. Polled by
// the front-ends between frames and while the machine is stopped.
#include "debug/debug_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "debug/debugger.h"

namespace {

constexpr size_t MAX_LINE = 1024;

int listener = -1;
// Descriptor of the connected client, or -1 for none. The partial line below belongs to this
// connection and is reset with it.
int client = -1;
std::string pending;        // bytes of a line not yet ended
bool overlong;              // the line being read has passed MAX_LINE

void send_all(int fd, const std::string &text)
{
    size_t sent = 0;
    while (sent < text.size()) {
        // send may take only part of the text, so the loop resumes at the first unsent byte.
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; the default
        // SIGPIPE would end the whole program.
        ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;                          // a client gone: its next read says so
        sent += size_t(n);
    }
}

void drop_client(void)
{
    if (client >= 0)
        close(client);
    client = -1;
    // Half a line left here would become the start of the next client's first command.
    pending.clear();
    overlong = false;
}

bool loopback(const sockaddr_in &peer)
{
    return peer.sin_family == AF_INET && (ntohl(peer.sin_addr.s_addr) >> 24) == 127;
}

void take_clients(void)
{
    // Empties the queue of waiting connections. The listener is non-blocking, so accept fails once
    // none is left and the loop ends.
    for (;;) {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        int fd = accept(listener, reinterpret_cast<sockaddr *>(&peer), &size);
        if (fd < 0)
            return;
        if (!loopback(peer)) {
            close(fd);
            continue;
        }
        if (client >= 0) {
            send_all(fd, "error: busy, one client at a time\n");
            close(fd);
            continue;
        }
        // read_client calls recv until nothing is left, which would hang the caller on a blocking
        // socket.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        client = fd;
        send_all(client, "to7 monitor: one command a line, help lists them\n");
    }
}

void answer_line(const std::string &line)
{
    std::string text;
    bool quit = false;
    if (overlong) {
        text = "error: line too long";
    } else {
        DebugAnswer a = debug_command(line);
        // Two answer lines "a" and "b" go out as "a | b". An answer without lines still sends a
        // bare newline, so each command gets exactly one line back.
        for (size_t i = 0; i < a.lines.size(); i++)
            text += (i ? " | " : "") + a.lines[i];
        quit = a.quit;
    }
    send_all(client, text + "\n");
    if (quit)
        drop_client();
}

void read_client(void)
{
    char buffer[512];
    for (;;) {
        ssize_t n = recv(client, buffer, sizeof buffer, 0);
        // Zero is the peer's orderly close. EAGAIN only means the input is drained, and after
        // EINTR the next poll reports any bytes still waiting.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            drop_client();
            return;
        }
        if (n < 0)
            return;
        // A quit closes the client inside answer_line, so the test on client discards commands
        // that followed it in the same block.
        for (ssize_t i = 0; i < n && client >= 0; i++) {
            char c = buffer[i];
            if (c == '\n') {
                if (!pending.empty() && pending.back() == '\r')
                    pending.pop_back();
                answer_line(pending);
                pending.clear();
                overlong = false;
            } else if (pending.size() < MAX_LINE) {
                pending += c;
            } else {
                // The first 1024 bytes stay in pending and the rest are discarded up to the
                // newline, which bounds the memory one line can take.
                overlong = true;
            }
        }
        if (client < 0)
            return;
    }
}

}  // namespace

bool debug_monitor_open(int port, std::string &error)
{
    if (port < 1 || port > 65535) {
        error = "the monitor port is 1-65535";
        return false;
    }
    // A refused port number leaves an open monitor alone; from here on the old one is gone, even
    // if the new one fails to open.
    debug_monitor_close();
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("monitor socket: ") + std::strerror(errno);
        return false;
    }
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        // The reason is taken before close, which may change errno.
        error = "monitor port " + std::to_string(port) + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    listener = fd;
    return true;
}

void debug_monitor_close(void)
{
    drop_client();
    if (listener >= 0)
        close(listener);
    listener = -1;
}

void debug_monitor_poll(int timeout_ms)
{
    if (listener < 0)
        return;
    pollfd fds[2] = { { listener, POLLIN, 0 }, { client, POLLIN, 0 } };
    if (poll(fds, client >= 0 ? 2 : 1, timeout_ms) <= 0)
        return;
    if (fds[0].revents)
        take_clients();
    // A client accepted just above was not in this poll, so its descriptor differs from fds[1].fd
    // and it is first read on the next call.
    if (client >= 0 && fds[1].fd == client && fds[1].revents)
        read_client();
}

bool debug_monitor_connected(void) { return client >= 0; }

void debug_monitor_send(const std::string &line)
{
    if (client >= 0)
        send_all(client, line + "\n");
}
