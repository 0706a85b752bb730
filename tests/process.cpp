#include "process.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// In the child, between fork and exec: only async-signal-safe calls.
void move_fd(int from, int to) {
    if (from != to) {
        dup2(from, to);
        close(from);
    }
}

// Everything that can be read from `fd` until end of file, or until a
// terminal's other side reports that it has gone (EIO).
std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            return text;
    }
}

// A pseudo-terminal in raw mode, so that line ends arrive unchanged.
// Returns the controller's descriptor; *device gets the terminal's.
int open_terminal(int* device) {
    const int controller = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0)
        fail("posix_openpt");
    *device = open(ptsname(controller), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    if (*device < 0 || tcgetattr(*device, &mode) != 0)
        fail("open terminal");
    cfmakeraw(&mode);
    if (tcsetattr(*device, TCSANOW, &mode) != 0)
        fail("tcsetattr");
    return controller;
}

// The descriptor that becomes the child's standard output, -1 for none;
// *capture gets our end of a pipe or terminal that we read from.
int open_stdout(Stdout mode, const std::string& file, int* capture) {
    int out_fd = -1;
    switch (mode) {
    case Stdout::File:
        out_fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        break;
    case Stdout::Pipe:
    case Stdout::PipeNoReader: {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            fail("pipe2");
        if (mode == Stdout::Pipe)
            *capture = ends[0];
        else
            close(ends[0]);
        out_fd = ends[1];
        break;
    }
    case Stdout::Terminal:
        *capture = open_terminal(&out_fd);
        break;
    case Stdout::NullDevice:
        out_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        break;
    case Stdout::Closed:
        break;
    case Stdout::FullDevice:
        out_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
        break;
    }
    if (mode != Stdout::Closed && out_fd < 0)
        fail("open stdout");
    return out_fd;
}

}  // namespace

bool terminal_available(std::string* why) {
    try {
        int device = -1;
        const int controller = open_terminal(&device);
        close(device);
        close(controller);
        return true;
    } catch (const std::system_error& e) {
        *why = e.what();
        return false;
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "argtrace-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        fail("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

RunResult run_process(const std::vector<std::string>& argv, Stdout mode,
                      const std::string& work_dir) {
    TempDir capture;
    const std::string out_path = capture.path() + "/stdout";
    const std::string err_path = capture.path() + "/stderr";

    int capture_fd = -1;  // our end of a pipe or terminal that the child writes to
    const int out_fd = open_stdout(mode, out_path, &capture_fd);
    const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (err_fd < 0 || null_fd < 0)
        fail("open");

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    (void)std::fflush(nullptr);  // nothing of ours may be written twice
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        (void)signal(SIGPIPE, SIG_DFL);
        if (!work_dir.empty() && chdir(work_dir.c_str()) != 0)
            _exit(126);
        // Park the descriptors above 2 first so that none overwrites another.
        const int in = fcntl(null_fd, F_DUPFD, 10);
        const int err = fcntl(err_fd, F_DUPFD, 10);
        const int out = out_fd < 0 ? -1 : fcntl(out_fd, F_DUPFD, 10);
        move_fd(in, 0);
        move_fd(err, 2);
        if (out < 0)
            close(1);
        else
            move_fd(out, 1);
        execv(args[0], args.data());
        _exit(127);
    }
    if (out_fd >= 0)
        close(out_fd);
    close(err_fd);
    close(null_fd);

    // A pipe reaches its end when the child is done with it; a terminal
    // holds what was written until it is read, so it is read afterwards.
    std::string captured;
    if (mode == Stdout::Pipe)
        captured = read_all(capture_fd);

    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0)
        if (errno != EINTR)
            fail("waitpid");

    RunResult result;
    result.exited = WIFEXITED(wstatus);
    result.status = result.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
    if (mode == Stdout::Terminal) {
        const int flags = fcntl(capture_fd, F_GETFL);
        (void)fcntl(capture_fd, F_SETFL, flags | O_NONBLOCK);
        captured = read_all(capture_fd);
    }
    if (capture_fd >= 0)
        close(capture_fd);
    result.out = mode == Stdout::File ? read_file(out_path) : captured;
    result.err = read_file(err_path);
    return result;
}
