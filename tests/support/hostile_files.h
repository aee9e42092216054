// Files a hostile or unlucky user hands the program in place of a medium:
// a FIFO (whose plain open waits for a writer forever), a link to
// /dev/zero (which never ends), a directory, a link loop and a sparse file
// of 2 GB, each with the extension the consumer under test expects. And
// a bounded run: a consumer that hangs on one of them fails the test by
// time-out instead of hanging the suite, since the call runs in a child
// process that is killed when its time is up.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

struct HostileFile {
    std::string what;
    std::string path;
};

// Made in `dir`, named "<what><extension>".
inline std::vector<HostileFile> hostile_files(const std::string &dir, const std::string &extension)
{
    std::vector<HostileFile> files;
    std::string fifo = dir + "/fifo" + extension;
    if (mkfifo(fifo.c_str(), 0600) == 0)
        files.push_back({ "FIFO", fifo });
    std::string zero = dir + "/zero" + extension;
    if (symlink("/dev/zero", zero.c_str()) == 0)
        files.push_back({ "/dev/zero", zero });
    std::string folder = dir + "/folder" + extension;
    if (mkdir(folder.c_str(), 0700) == 0)
        files.push_back({ "directory", folder });
    std::string loop = dir + "/loop" + extension;
    if (symlink(loop.c_str(), loop.c_str()) == 0)
        files.push_back({ "symlink loop", loop });
    std::string sparse = dir + "/sparse" + extension;
    int fd = open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0 && ftruncate(fd, off_t(2) << 30) == 0)
        files.push_back({ "2 GB sparse file", sparse });
    if (fd >= 0)
        close(fd);
    return files;
}

// What a refusal of each of them says (file_open_reason's words, or the
// system's for the loop).
inline std::string hostile_file_reason(const std::string &what)
{
    static const std::map<std::string, std::string> reasons = {
        { "FIFO", "not a regular file" }, { "/dev/zero", "not a regular file" },
        { "directory", "a directory" }, { "symlink loop", "Too many levels of symbolic links" },
        { "2 GB sparse file", "too large for its kind" },
    };
    return reasons.at(what);
}

// Every entry below `dir` with its type, size and change time: what a
// refusal must leave as it was.
inline std::map<std::string, std::string> dir_listing(const std::string &dir)
{
    std::map<std::string, std::string> listing;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        struct stat st {};
        if (lstat(it->path().c_str(), &st) != 0)
            continue;
        listing[it->path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " "
                                     + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return listing;
}

// Runs `body` in a child process and waits at most `ms`: its result
// (0-255), or -1 when it had not ended in time (it is then killed).
// `seconds` receives how long it took.
inline int bounded_call(const std::function<int()> &body, int ms, double *seconds = nullptr)
{
    auto start = std::chrono::steady_clock::now();
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
        _exit(body() & 0xFF);
    int result = -1;
    while (pid > 0) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(ms)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (seconds)
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}
