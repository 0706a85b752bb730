// Measures what one run of argtrace costs next to an empty program built and
// linked the same way: instructions (callgrind), fork-and-exec runs per
// second, executable size and peak resident memory. Prints figures only.
//
//   startup_bench --argtrace=PATH --empty=PATH [--valgrind=PATH] [--runs=N]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A status of -1 means the process did not exit by itself, for example because a signal ended it.
// Linux reports the peak resident size in KiB.
struct Exit {
    int status = -1;
    long max_rss_kib = 0;
};

// Runs argv with standard output on /dev/null and standard error on err_fd
// (or /dev/null when it is -1).
Exit spawn(const std::vector<std::string>& argv, int err_fd = -1) {
    // The pointers borrow the strings of `argv`, which outlive the call. Building the array before
    // the fork leaves the child only descriptor work and the exec.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        dup2(err_fd < 0 ? null_fd : err_fd, 2);
        // execv searches no PATH, so `argv[0]` must be a path, and it returns only on failure.
        // _exit then skips the stdio flush that would print the parent's pending output a second
        // time.
        execv(args[0], args.data());
        _exit(127);
    }
    // wait4 reports the usage of this one child, where RUSAGE_CHILDREN would give the largest peak
    // of all children so far.
    int wstatus = 0;
    rusage usage{};
    wait4(pid, &wstatus, 0, &usage);
    return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, usage.ru_maxrss};
}

// Instructions of one run, counted by callgrind; 0 when it cannot tell.
long long instructions(const std::string& valgrind, std::vector<std::string> argv) {
    if (valgrind.empty())
        return 0;
    // mkstemp writes the final name over the X's, so this must be a writable array.
    char log[] = "/tmp/startup-bench-XXXXXX";
    const int fd = mkstemp(log);
    // `argv` is a copy, so putting valgrind in front leaves the caller's case as it was. The
    // profile is discarded; the total is read from the messages on standard error.
    argv.insert(argv.begin(), {valgrind, "--tool=callgrind", "--callgrind-out-file=/dev/null"});
    spawn(argv, fd);
    close(fd);
    long long count = 0;
    if (FILE* f = std::fopen(log, "r")) {
        char line[512];
        // The number starts 12 characters into the match, the length of "Collected : ", so
        // "Collected : 105432" gives 105432. With no such line the count stays 0.
        while (std::fgets(line, sizeof line, f))
            if (const char* p = std::strstr(line, "Collected : "))
                count = std::atoll(p + 12);
        std::fclose(f);
    }
    unlink(log);
    return count;
}

long long file_size(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// pad("bb", 10) gives "bb" and eight dashes; a prefix longer than `length` would be cut.
std::string pad(const std::string& prefix, std::size_t length) {
    std::string s = prefix;
    s.resize(length, '-');
    return s;
}

// The first argument that begins with `--name=` wins, and arguments that match no name are
// ignored.
std::string option(int argc, char** argv, const std::string& name, const std::string& fallback) {
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind(prefix, 0) == 0)
            return argv[i] + prefix.size();
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string argtrace = option(argc, argv, "argtrace", "");
    const std::string empty = option(argc, argv, "empty", "");
    const std::string valgrind = option(argc, argv, "valgrind", "");
    // Text that is no number becomes 0, which the check below turns into the usage message.
    const long runs = std::atol(option(argc, argv, "runs", "4000").c_str());
    if (argtrace.empty() || empty.empty() || runs <= 0) {
        std::fprintf(stderr, "usage: startup_bench --argtrace=PATH --empty=PATH [--valgrind=PATH] [--runs=N]\n");
        return 2;
    }

    struct Case {
        const char* name;
        std::vector<std::string> argv;
    };
    // The order matters: the empty program comes first to set the floor, and cases 3 and 4 are
    // picked by index below.
    const std::vector<Case> cases = {
        {"empty program", {empty}},
        {"argtrace, rejected argument (0 lines)", {argtrace, "hello"}},
        {"argtrace, 2-line run", {argtrace, pad("bb", 10)}},
        {"argtrace, 4-line run", {argtrace, pad("xxx", 31)}},
        {"argtrace, longest argument (131071 bytes)", {argtrace, pad("xxx", 131071)}},
    };

    std::printf("Instructions per run (callgrind)\n");
    if (valgrind.empty())
        std::printf("  valgrind not found: apt-get install valgrind\n");
    // The first non-zero count becomes the divisor: 125000 against a floor of 100000 prints
    // 1.250x. Without valgrind every count and ratio prints as 0.
    long long floor = 0;
    for (const Case& c : cases) {
        const long long n = instructions(valgrind, c.argv);
        if (floor == 0)
            floor = n;
        std::printf("  %-44s %10lld  %5.3fx\n", c.name, n, floor > 0 ? double(n) / double(floor) : 0.0);
    }

    std::printf("\nFork-and-exec runs, %ld each, alternating\n", runs);
    using Clock = std::chrono::steady_clock;
    // Taking turns within one loop spreads changes in machine load over both totals.
    Clock::duration spent_argtrace{}, spent_empty{};
    const std::vector<std::string> four_lines = cases[3].argv;
    int failures = 0;
    for (long i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        failures += spawn({empty}).status != 0;
        auto t1 = Clock::now();
        failures += spawn(four_lines).status != 0;
        auto t2 = Clock::now();
        spent_empty += t1 - t0;
        spent_argtrace += t2 - t1;
    }
    // 4000 runs in 2 seconds give 2000 runs/s.
    const auto per_second = [runs](Clock::duration d) {
        return double(runs) / std::chrono::duration<double>(d).count();
    };
    std::printf("  %-44s %10.0f runs/s\n", "empty program", per_second(spent_empty));
    std::printf("  %-44s %10.0f runs/s\n", "argtrace, 4-line run", per_second(spent_argtrace));
    std::printf("  %-44s %10.3f\n", "time ratio argtrace / empty",
                std::chrono::duration<double>(spent_argtrace) / std::chrono::duration<double>(spent_empty));
    if (failures)
        std::printf("  %d runs ended with a non-zero status\n", failures);

    std::printf("\nSize and peak resident memory\n");
    std::printf("  %-44s %10lld bytes  %6ld KiB\n", "empty program", file_size(empty), spawn({empty}).max_rss_kib);
    std::printf("  %-44s %10lld bytes  %6ld KiB\n", "argtrace, 4-line run", file_size(argtrace),
                spawn(four_lines).max_rss_kib);
    std::printf("  %-44s %10lld bytes  %6ld KiB\n", "argtrace, longest argument", file_size(argtrace),
                spawn(cases[4].argv).max_rss_kib);
    // Only the timed runs decide between 0 and 1.
    return failures == 0 ? 0 : 1;
}
