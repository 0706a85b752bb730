// argtrace: print the path that one argument takes through two fixed
// decision trees, picked by the argument's length in bytes.

// The C library's own headers, not their C++ wrappers: the program needs
// nothing of C++'s library, and so builds against any C library, musl too.
// NOLINTBEGIN(modernize-deprecated-headers)
#include <stdio.h>
#include <string.h>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>
#endif
// NOLINTEND(modernize-deprecated-headers)

namespace {

constexpr size_t kMinLength = 10;
constexpr size_t kShortBelow = 30;  // short tree: 10..29 bytes
constexpr size_t kLongAbove = 30;   // long tree: 31 bytes and more

void print(const char* line) {
    (void)fputs(line, stdout);  // a failed write changes nothing
}

// A line is printed as soon as its level matches; the first miss ends the
// walk. Level 4 repeats the level-3 letter when the second character is
// that letter too: the second character already equals the level-1 letter,
// so only "  a" (short tree) and "  x" (long tree) can go on to level 4.

void short_tree(const char* arg) {
    if (arg[0] == 'a') {
        print("a\n");
        if (arg[1] == 'a') {
            print(" a\n");
            if (arg[2] == 'a') {
                print("  a\n");
                print("   a\n");
            } else if (arg[2] == 'b') {
                print("  b\n");
            } else if (arg[2] == 'c') {
                print("  c\n");
            }
        }
    } else if (arg[0] == 'b') {
        print("b\n");
        if (arg[1] == 'b')
            print(" b\n");
    } else if (arg[0] == 'c') {
        print("c\n");
        if (arg[1] == 'c')
            print(" c\n");
    }
}

void long_tree(const char* arg) {
    if (arg[0] == 'r') {
        print("r\n");
        if (arg[1] == 'r')
            print(" r\n");
    } else if (arg[0] == 't') {
        print("t\n");
        if (arg[1] == 't')
            print(" t\n");
    } else if (arg[0] == 'x') {
        print("x\n");
        if (arg[1] == 'x') {
            print(" x\n");
            if (arg[2] == 'w') {
                print("  w\n");
            } else if (arg[2] == 'x') {
                print("  x\n");
                print("   x\n");
            } else if (arg[2] == 'z') {
                print("  z\n");
            }
        }
    }
}

// The whole behaviour: every path returns 0.
int trace(int argc, char* argv[]) {
    if (argc != 2)
        return 0;
    const char* arg = argv[1];
    const size_t length = strlen(arg);
    if (length < kMinLength)
        return 0;
    if (length < kShortBelow)
        short_tree(arg);
    if (length > kLongAbove)
        long_tree(arg);
    return 0;
}

#ifndef _WIN32
// To a terminal or another character device each line goes out as it is
// printed; to a file or a pipe all lines go out in one write at exit, so
// that runs sharing one pipe never interleave their lines. The C library
// fully buffers every device that is not a terminal, /dev/null too.
void buffer_stdout() {
    struct stat st = {};
    const bool device = fstat(fileno(stdout), &st) == 0 && S_ISCHR(st.st_mode);
    (void)setvbuf(stdout, nullptr, device ? _IOLBF : _IOFBF, BUFSIZ);
}
#endif

}  // namespace

#ifdef _WIN32
// The argument arrives as typed: no wildcard expansion by the C runtime.
extern "C" {
int _dowildcard = 0;
}

// Windows passes the command line as UTF-16. The argument is measured and
// compared as UTF-8, the same bytes the same text has on Linux; no code page
// gets to turn "ａ" into "a" or a full-width quote into a real one. An unpaired
// surrogate becomes U+FFFD. A command line holds at most 32,767 UTF-16 units,
// and each becomes at most 3 bytes, so the buffer always suffices.
//
// stdout is left as the C runtime sets it up, which is the behaviour wanted:
// a console is written at each call, a file or a pipe in one write at exit.
// The pipe is tested (WindowsStdoutWrites); a console's writes vary with
// wine's version and are not.
int wmain(int argc, wchar_t* wargv[]) {
    static char arg[3 * 32767 + 1];
    char* argv[] = {nullptr, arg, nullptr};
    if (argc == 2 && WideCharToMultiByte(CP_UTF8, 0, wargv[1], -1, arg,
                                         static_cast<int>(sizeof arg), nullptr, nullptr) == 0)
        return 0;  // cannot happen; printing nothing is the safe way out
    return trace(argc, argv);
}
#else
int main(int argc, char* argv[]) {
    // A reader that has gone away must not end the run with a signal:
    // the exit status is 0 whether or not the output could be written.
    (void)signal(SIGPIPE, SIG_IGN);
    buffer_stdout();
    return trace(argc, argv);
}
#endif
