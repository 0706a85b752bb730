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
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// In the child, between fork and exec: only async-signal-safe calls.
void move_fd(int from, int to) {
    if (from != to) {
        dup2(from, to);
        close(from);
    }
}

}  // namespace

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

    int out_fd = -1;
    switch (mode) {
    case Stdout::File:
        out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        break;
    case Stdout::Closed:
        break;
    case Stdout::FullDevice:
        out_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
        break;
    case Stdout::PipeNoReader: {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            fail("pipe2");
        close(ends[0]);
        out_fd = ends[1];
        break;
    }
    }
    if (mode != Stdout::Closed && out_fd < 0)
        fail("open stdout");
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

    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0)
        if (errno != EINTR)
            fail("waitpid");

    RunResult result;
    result.exited = WIFEXITED(wstatus);
    result.status = result.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
    if (mode == Stdout::File)
        result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}
