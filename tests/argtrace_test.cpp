// Runs the built argtrace as its users meet it: a separate process, exact
// argument bytes, standard output compared byte for byte.
//
//   argtrace_test --program=PATH [--emulator=CMD]... [--env=NAME=VALUE]... [--crlf]
//                 [--longest-argument=N]
//
// --emulator runs PATH under another program (wine for the Windows build),
// --env sets a variable for the emulator, --crlf expects Windows line ends,
// --longest-argument is the largest single argument the platform passes.

#include "process.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Target {
    std::string program;
    std::vector<std::string> emulator;
    std::string line_end = "\n";
    std::size_t longest_argument = 131071;  // Linux: 32 pages less the zero byte
};
Target target;

std::vector<std::string> command(const std::vector<std::string>& args) {
    std::vector<std::string> argv = target.emulator;
    argv.push_back(target.program);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::string expected_output(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + target.line_end;
    return text;
}

// `prefix` followed by '-' up to `length` bytes.
std::string pad(const std::string& prefix, std::size_t length) {
    std::string s = prefix;
    s.resize(length, '-');
    return s;
}

struct TraceCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> lines;  // without line ends
};

// The longest argument the platform passes; known only once options are read.
std::string longest(const std::string& prefix) {
    return pad(prefix, target.longest_argument);
}

const std::vector<TraceCase>& trace_cases() {
    static const std::vector<TraceCase> cases = {
        // Argument count: exactly one argument.
        {"NoArgument", {}, {}},
        {"TwoArguments", {"aaaaaaaaaa", "aaaaaaaaaa"}, {}},
        {"ThreeArguments", {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "x", "x"}, {}},
        {"EmptyArgument", {""}, {}},

        // Length gates: 10..29 short tree, 30 neither, 31 and more long tree.
        {"NineBytes", {pad("aaa", 9)}, {}},
        {"TenBytes", {pad("aa", 10)}, {"a", " a"}},
        {"TwentyNineBytes", {pad("bb", 29)}, {"b", " b"}},
        {"ThirtyBytesShortLetter", {pad("bb", 30)}, {}},
        {"ThirtyBytesLongLetter", {pad("xxx", 30)}, {}},
        {"ThirtyOneBytesShortLetter", {pad("bb", 31)}, {}},
        {"ThirtyOneBytesLongLetter", {pad("rr", 31)}, {"r", " r"}},
        {"LongLetterBelowThirty", {pad("rr", 29)}, {}},
        {"LongLetterAtTen", {pad("xxx", 10)}, {}},
        {"ShortLetterAboveThirty", {pad("aaa", 31)}, {}},
        {"Large", {pad("ttt", 5000)}, {"t", " t"}},

        // Short tree.
        {"ShortA_SecondMisses", {pad("ab", 10)}, {"a"}},
        {"ShortA_ThirdA", {pad("aaa", 10)}, {"a", " a", "  a", "   a"}},
        {"ShortA_ThirdB", {pad("aab", 10)}, {"a", " a", "  b"}},
        {"ShortA_ThirdC", {pad("aac", 29)}, {"a", " a", "  c"}},
        {"ShortA_ThirdMisses", {pad("aad", 10)}, {"a", " a"}},
        {"ShortA_FourthIgnored", {pad("aaab", 10)}, {"a", " a", "  a", "   a"}},
        {"ShortB", {pad("bb", 10)}, {"b", " b"}},
        {"ShortB_SecondMisses", {pad("ba", 10)}, {"b"}},
        {"ShortB_NoThirdLevel", {pad("bbb", 10)}, {"b", " b"}},
        {"ShortC", {pad("cc", 10)}, {"c", " c"}},
        {"ShortC_SecondMisses", {pad("cb", 10)}, {"c"}},
        {"ShortC_NoThirdLevel", {pad("cca", 29)}, {"c", " c"}},
        {"ShortUnknownFirst", {pad("dd", 10)}, {}},

        // Long tree.
        {"LongR_SecondMisses", {pad("rt", 31)}, {"r"}},
        {"LongR_NoThirdLevel", {pad("rrx", 31)}, {"r", " r"}},
        {"LongT", {pad("tt", 31)}, {"t", " t"}},
        {"LongT_SecondMisses", {pad("tr", 31)}, {"t"}},
        {"LongT_NoThirdLevel", {pad("ttx", 40)}, {"t", " t"}},
        {"LongX_SecondMisses", {pad("xw", 31)}, {"x"}},
        {"LongX_ThirdW", {pad("xxw", 31)}, {"x", " x", "  w"}},
        {"LongX_ThirdX", {pad("xxx", 31)}, {"x", " x", "  x", "   x"}},
        {"LongX_ThirdZ", {pad("xxz", 31)}, {"x", " x", "  z"}},
        {"LongX_ThirdMisses", {pad("xxy", 31)}, {"x", " x"}},
        {"LongUnknownFirst", {pad("ww", 31)}, {}},

        // Exact, case-sensitive byte comparisons.
        {"UpperCaseShort", {pad("AAA", 10)}, {}},
        {"UpperCaseLong", {pad("XXX", 31)}, {}},
        {"UpperCaseSecond", {pad("aA", 10)}, {"a"}},
        {"UpperCaseThird", {pad("xxX", 31)}, {"x", " x"}},
        // Letters with accents: bytes above 0x7F on Linux (UTF-8) and on
        // Windows (its code page) alike, and never equal to a plain letter.
        {"AccentedFirst", {pad("\u00e1aa", 12)}, {}},
        {"AccentedSecond", {pad("a\u00e1", 12)}, {"a"}},
        {"AccentedThird", {pad("xx\u00f8", 33)}, {"x", " x"}},

        // Texts with a meaning elsewhere are plain bytes here.
        {"Spaces", {"aa a a a a"}, {"a", " a"}},
        {"SpacesCountTowardsLength", {"b  b  b  b  b  b  b  b  b  b  b"}, {}},
        {"PercentSigns", {pad("aa%s%n%x%d", 20)}, {"a", " a"}},
        {"PercentSignsLong", {pad("xx%n%s%p%c", 31)}, {"x", " x"}},
        {"Backslashes", {pad(R"(cc\\\)", 10)}, {"c", " c"}},
    };
    return cases;
}

void PrintTo(const TraceCase& c, std::ostream* os) {
    *os << c.name;
}

// Names each case of a table by its `name`.
template <typename Case>
std::string case_name(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

class Trace : public testing::TestWithParam<TraceCase> {};

// A run that ended with status 0, printed exactly `lines` and nothing on
// standard error.
void expect_output(const RunResult& r, const std::vector<std::string>& lines) {
    ASSERT_TRUE(r.exited) << "ended by signal " << r.status;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected_output(lines));
    EXPECT_EQ(r.err, "");
}

void expect_trace(const std::vector<std::string>& args, const std::vector<std::string>& lines) {
    expect_output(run_process(command(args)), lines);
}

// A folder holding a file that `aa*` would match.
struct WildcardFolder {
    TempDir dir;
    WildcardFolder() { std::ofstream(dir.path() + "/aaaaaaaaaaa").put('\n'); }
};

TEST_P(Trace, PrintsExactlyTheMatchedLevels) {
    expect_trace(GetParam().args, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, Trace, testing::ValuesIn(trace_cases()), case_name<TraceCase>);

// Lengths beyond what fits in 16 bits, each cut to 16 bits landing on a gate
// (Linux only: Windows caps a command line at 32767 characters).
INSTANTIATE_TEST_SUITE_P(
    BeyondWindowsLimit, Trace,
    testing::Values(
        TraceCase{"Length65541IsNotFive", {pad("xxx", 65536 + 5)}, {"x", " x", "  x", "   x"}},
        TraceCase{"Length65546IsNotTen", {pad("aaa", 65536 + 10)}, {}},
        TraceCase{"Length65565IsNotTwentyNine", {pad("bb", 65536 + 29)}, {}},
        TraceCase{"Length65566IsNotThirty", {pad("xxx", 65536 + 30)}, {"x", " x", "  x", "   x"}}),
    case_name<TraceCase>);

TEST(LongestArgument, WalksTheLongTree) {
    expect_trace({longest("xxx")}, {"x", " x", "  x", "   x"});
}

TEST(LongestArgument, IsNotShort) {
    expect_trace({longest("aaa")}, {});
}

// A shell would expand `aa*` to the file beside it; the program must see
// the three bytes it was given.
TEST(Wildcards, ArriveUnexpanded) {
    WildcardFolder folder;
    expect_output(run_process(command({"aa*"}), Stdout::File, folder.dir.path()), {});
}

// Output that cannot be written must not change the exit status or put
// anything on standard error. Each argument below prints four lines.
class OutputFault : public testing::TestWithParam<Stdout> {};

TEST_P(OutputFault, StillExitsZeroSilently) {
    for (const std::string& arg : {pad("aaa", 10), pad("xxx", 31), longest("xxx")}) {
        const RunResult r = run_process(command({arg}), GetParam());
        ASSERT_TRUE(r.exited) << "ended by signal " << r.status << " at length " << arg.size();
        EXPECT_EQ(r.status, 0) << "at length " << arg.size();
        EXPECT_EQ(r.err, "") << "at length " << arg.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Stdout, OutputFault,
                         testing::Values(Stdout::PipeNoReader, Stdout::Closed, Stdout::FullDevice),
                         [](const testing::TestParamInfo<Stdout>& p) -> std::string {
                             switch (p.param) {
                             case Stdout::PipeNoReader:
                                 return "PipeWithNoReader";
                             case Stdout::Closed:
                                 return "Closed";
                             case Stdout::FullDevice:
                                 return "FullDevice";
                             case Stdout::File:
                                 break;
                             }
                             return "File";
                         });

// Arguments as raw bytes. (Linux only: Windows hands the argument over in
// its code page, turning bytes that are not UTF-8 into '?'.)
TEST(RawBytes, HighBytesNeverMatchALetter) {
    // 0xE1, 0xE2, 0xF8 are 'a', 'b', 'x' with the top bit set.
    expect_trace({pad(std::string("\xE1") + "aa", 10)}, {});
    expect_trace({pad("a\xE1", 10)}, {"a"});
    expect_trace({pad("aa\xE2", 10)}, {"a", " a"});
    expect_trace({pad("xx\xF8", 31)}, {"x", " x"});
    expect_trace({pad("\xFF\x80", 31)}, {});
}

// "é" is two bytes in UTF-8; the gates count bytes, not characters.
TEST(RawBytes, MultiByteCharactersCountAsBytes) {
    const std::string e = "\u00e9";
    expect_trace({"aa" + e + e + e + e}, {"a", " a"});  // 10 bytes, 6 characters
    expect_trace({"aa" + e + e + e + "-"}, {});         // 9 bytes
    expect_trace({"bb" + std::string(14, '-') + e + e + e + e + e + e + e}, {});  // 30 bytes
}

// Windows splits its command line into arguments itself. The command line
// goes through a batch file so that its quoting is exactly as written.
// (Windows only.)
struct CommandLineCase {
    const char* name;
    const char* arguments;  // as typed after the program's name
    std::vector<std::string> lines;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.arguments;
}

class WindowsCommandLine : public testing::TestWithParam<CommandLineCase> {};

std::string windows_path(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;  // wine's drive for the Unix root
}

TEST_P(WindowsCommandLine, SplitsAsWindowsDoes) {
    WildcardFolder folder;
    std::ofstream(folder.dir.path() + "/run.bat", std::ios::binary)
        << "@\"" << windows_path(target.program) << "\" " << GetParam().arguments << "\r\n";
    std::vector<std::string> argv = target.emulator;
    argv.insert(argv.end(), {"cmd", "/c", "run.bat"});
    expect_output(run_process(argv, Stdout::File, folder.dir.path()), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Quoting, WindowsCommandLine,
    testing::Values(CommandLineCase{"QuotedSpacesMakeOneArgument", "\"aa aaaaaaa\"", {"a", " a"}},
                    CommandLineCase{"UnquotedSpacesSeparate", "aa aaaaaaaaaa", {}},
                    CommandLineCase{
                        "QuotesAreRemoved", "\"aaa\"aaaaaaa", {"a", " a", "  a", "   a"}},
                    CommandLineCase{"QuotesDoNotCountAsBytes", "aa\"a\"aaaaaa", {}},  // 9 bytes
                    CommandLineCase{"QuotedTabIsAByte", "\"bb\tbbbbbbb\"", {"b", " b"}},
                    CommandLineCase{"WildcardNotExpanded", "aa*", {}}),
    case_name<CommandLineCase>);

bool starts_with(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (starts_with(arg, "--program="))
            target.program =
                std::filesystem::absolute(arg.substr(10)).string();  // runs from other folders too
        else if (starts_with(arg, "--emulator="))
            target.emulator.push_back(arg.substr(11));
        else if (starts_with(arg, "--env="))
            putenv(argv[i] + 6);
        else if (arg == "--crlf")
            target.line_end = "\r\n";
        else if (starts_with(arg, "--longest-argument="))
            target.longest_argument = std::stoul(arg.substr(19));
        else {
            (void)std::fprintf(stderr, "argtrace_test: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (target.program.empty() && !GTEST_FLAG_GET(list_tests)) {
        (void)std::fprintf(
            stderr,
            "usage: argtrace_test --program=PATH [--emulator=CMD]... [--env=NAME=VALUE]... "
            "[--crlf] [--longest-argument=N]\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
