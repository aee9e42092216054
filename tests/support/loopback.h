// Loopback clients for the monitor socket tests: a free port on
// 127.0.0.1, a connection to it retried for a while, and line reads that
// give up after a bounded wait. Nothing here reaches past 127.0.0.x.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

// A port nothing listens on now: the kernel's pick for a socket closed at once.
inline int loopback_free_port(void)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t size = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &size);
    close(fd);
    return ntohs(a.sin_port);
}

// Connects to ip:port, trying every 50 ms up to `tries` times; -1 when refused.
inline int loopback_connect(const char *ip, int port, int tries = 1)
{
    for (int i = 0; i < tries; i++) {
        if (i)
            usleep(50000);
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, ip, &a.sin_addr);
        if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
            return fd;
        close(fd);
    }
    return -1;
}

// The next line within about three seconds ("" without one, "<closed>"
// at the end); `between` runs at every 10 ms wait (a monitor polled on
// the test's own thread).
inline std::string loopback_read_line(int fd, std::string &buffer, void (*between)(void) = nullptr)
{
    for (int i = 0; i < 300; i++) {
        size_t nl = buffer.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            return line;
        }
        if (between)
            between();
        pollfd p{ fd, POLLIN, 0 };
        if (poll(&p, 1, 10) > 0) {
            char chunk[1024];
            ssize_t n = read(fd, chunk, sizeof chunk);
            if (n <= 0)
                return "<closed>";
            buffer.append(chunk, size_t(n));
        }
    }
    return "";
}

inline std::string loopback_ask(int fd, std::string &buffer, const std::string &command,
                                void (*between)(void) = nullptr)
{
    std::string line = command + "\n";
    if (write(fd, line.data(), line.size()) != ssize_t(line.size()))
        return "<write failed>";
    return loopback_read_line(fd, buffer, between);
}
