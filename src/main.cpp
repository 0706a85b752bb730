// argtrace: print the path that one argument takes through two fixed
// decision trees, picked by the argument's length in bytes.

// The C library's own headers, not their C++ wrappers: the program needs
// nothing of C++'s library, and so builds against any C library, musl too.
// NOLINTBEGIN(modernize-deprecated-headers)
#include <signal.h>
#include <stdio.h>
#include <string.h>
// NOLINTEND(modernize-deprecated-headers)

namespace {

// Trace lines: one space of indent per level below the first.
constexpr char kShortA1[] = "a\n";
constexpr char kShortB1[] = "b\n";
constexpr char kShortC1[] = "c\n";
constexpr char kShortA2[] = " a\n";
constexpr char kShortB2[] = " b\n";
constexpr char kShortC2[] = " c\n";
constexpr char kShortA3[] = "  a\n";
constexpr char kShortB3[] = "  b\n";
constexpr char kShortC3[] = "  c\n";
constexpr char kShortA4[] = "   a\n";
constexpr char kShortB4[] = "   b\n";
constexpr char kShortC4[] = "   c\n";

constexpr char kLongR1[] = "r\n";
constexpr char kLongT1[] = "t\n";
constexpr char kLongX1[] = "x\n";
constexpr char kLongR2[] = " r\n";
constexpr char kLongT2[] = " t\n";
constexpr char kLongX2[] = " x\n";
constexpr char kLongW3[] = "  w\n";
constexpr char kLongX3[] = "  x\n";
constexpr char kLongZ3[] = "  z\n";
constexpr char kLongW4[] = "   w\n";
constexpr char kLongX4[] = "   x\n";
constexpr char kLongZ4[] = "   z\n";

constexpr size_t kMinLength = 10;
constexpr size_t kShortBelow = 30;  // short tree: 10..29 bytes
constexpr size_t kLongAbove = 30;   // long tree: 31 bytes and more

void print(const char* line) {
    (void)fputs(line, stdout);  // a failed write changes nothing
}

// Level 4: the second character repeated as the level-3 letter.
void level4(const char* arg, char letter, const char* line) {
    if (arg[1] == letter)
        print(line);
}

void short_tree(const char* arg) {
    if (arg[0] == 'a') {
        print(kShortA1);
        if (arg[1] == 'a') {
            print(kShortA2);
            if (arg[2] == 'a') {
                print(kShortA3);
                level4(arg, 'a', kShortA4);
            } else if (arg[2] == 'b') {
                print(kShortB3);
                level4(arg, 'b', kShortB4);
            } else if (arg[2] == 'c') {
                print(kShortC3);
                level4(arg, 'c', kShortC4);
            }
        }
    } else if (arg[0] == 'b') {
        print(kShortB1);
        if (arg[1] == 'b')
            print(kShortB2);
    } else if (arg[0] == 'c') {
        print(kShortC1);
        if (arg[1] == 'c')
            print(kShortC2);
    }
}

void long_tree(const char* arg) {
    if (arg[0] == 'r') {
        print(kLongR1);
        if (arg[1] == 'r')
            print(kLongR2);
    } else if (arg[0] == 't') {
        print(kLongT1);
        if (arg[1] == 't')
            print(kLongT2);
    } else if (arg[0] == 'x') {
        print(kLongX1);
        if (arg[1] == 'x') {
            print(kLongX2);
            if (arg[2] == 'w') {
                print(kLongW3);
                level4(arg, 'w', kLongW4);
            } else if (arg[2] == 'x') {
                print(kLongX3);
                level4(arg, 'x', kLongX4);
            } else if (arg[2] == 'z') {
                print(kLongZ3);
                level4(arg, 'z', kLongZ4);
            }
        }
    }
}

}  // namespace

#ifdef _WIN32
// The argument arrives as typed: no wildcard expansion by the C runtime.
extern "C" {
int _dowildcard = 0;
}
#endif

int main(int argc, char* argv[]) {
#ifdef SIGPIPE
    // A reader that has gone away must not end the run with a signal:
    // the exit status is 0 whether or not the output could be written.
    (void)signal(SIGPIPE, SIG_IGN);
#endif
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
