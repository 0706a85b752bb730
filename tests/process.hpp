// Runs a program as a separate process with exact argument bytes and
// collects what it leaves behind: exit status, standard output and
// standard error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class Stdout : std::uint8_t {
    File,          // captured into a file
    Pipe,          // captured through a pipe
    Terminal,      // captured through a pseudo-terminal, in raw mode
    NullDevice,    // /dev/null: a character device that is not a terminal
    Closed,        // descriptor 1 closed
    FullDevice,    // /dev/full: every write fails with "no space"
    PipeNoReader,  // a pipe whose read end is already closed
};

struct RunResult {
    bool exited = false;  // false: ended by a signal
    int status = -1;      // exit status, or the signal number
    std::string out;
    std::string err;
};

// Whether a pseudo-terminal can be opened here (a chroot may have no
// /dev/pts); if not, *why says what failed.
bool terminal_available(std::string* why);

// argv[0] is the path of the program to execute. The child starts with
// SIGPIPE at its default action, whatever this process has set.
RunResult run_process(const std::vector<std::string>& argv, Stdout mode = Stdout::File,
                      const std::string& work_dir = {});

// A fresh, empty directory that is removed again when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string read_file(const std::string& path);
