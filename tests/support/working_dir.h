// A scoped change of working directory for tests: the rest of a scope runs
// in another directory, then the old one comes back. For the code under
// test that takes its files from the working directory (the ROM loader,
// the screen's pictures); a failure to go either way fails the running
// test. Used by the machine and host tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

class WorkingDir {
public:
    explicit WorkingDir(const std::string &dir)
    {
        char buffer[4096];
        saved_ = getcwd(buffer, sizeof buffer) ? buffer : "/";
        if (chdir(dir.c_str()) != 0)
            ADD_FAILURE() << "cannot enter " << dir;
    }
    ~WorkingDir()
    {
        if (chdir(saved_.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << saved_;
    }
    WorkingDir(const WorkingDir &) = delete;
    WorkingDir &operator=(const WorkingDir &) = delete;

private:
    std::string saved_;
};
