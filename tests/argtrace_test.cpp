// Runs the built argtrace as its users meet it: a separate process, exact
// argument bytes, standard output compared byte for byte. Its options, which
// say what program to run and how, are in `options` at the end.
//
// A test whose full name starts with "Linux" or "Windows" runs only on that
// platform's programs; tests/CMakeLists.txt filters by that first word.

#include "process.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Target {
    std::string program;
    std::vector<std::string> emulator;
    std::string line_end = "\n";
    std::size_t longest_argument = 131071;  // Linux: 32 pages less the zero byte
    std::string strace;
    std::string spawn;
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

bool starts_with(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// `text` `count` times over.
std::string repeat(const std::string& text, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i)
        s += text;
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
        {"ShortASecondMisses", {pad("ab", 10)}, {"a"}},
        {"ShortAThirdA", {pad("aaa", 10)}, {"a", " a", "  a", "   a"}},
        {"ShortAThirdB", {pad("aab", 10)}, {"a", " a", "  b"}},
        {"ShortAThirdC", {pad("aac", 29)}, {"a", " a", "  c"}},
        {"ShortAThirdMisses", {pad("aad", 10)}, {"a", " a"}},
        {"ShortAFourthIgnored", {pad("aaab", 10)}, {"a", " a", "  a", "   a"}},
        {"ShortB", {pad("bb", 10)}, {"b", " b"}},
        {"ShortBSecondMisses", {pad("ba", 10)}, {"b"}},
        {"ShortBNoThirdLevel", {pad("bbb", 10)}, {"b", " b"}},
        {"ShortC", {pad("cc", 10)}, {"c", " c"}},
        {"ShortCSecondMisses", {pad("cb", 10)}, {"c"}},
        {"ShortCNoThirdLevel", {pad("cca", 29)}, {"c", " c"}},
        {"ShortUnknownFirst", {pad("dd", 10)}, {}},

        // Long tree.
        {"LongRSecondMisses", {pad("rt", 31)}, {"r"}},
        {"LongRNoThirdLevel", {pad("rrx", 31)}, {"r", " r"}},
        {"LongT", {pad("tt", 31)}, {"t", " t"}},
        {"LongTSecondMisses", {pad("tr", 31)}, {"t"}},
        {"LongTNoThirdLevel", {pad("ttx", 40)}, {"t", " t"}},
        {"LongXSecondMisses", {pad("xw", 31)}, {"x"}},
        {"LongXThirdW", {pad("xxw", 31)}, {"x", " x", "  w"}},
        {"LongXThirdX", {pad("xxx", 31)}, {"x", " x", "  x", "   x"}},
        {"LongXThirdZ", {pad("xxz", 31)}, {"x", " x", "  z"}},
        {"LongXThirdMisses", {pad("xxy", 31)}, {"x", " x"}},
        {"LongUnknownFirst", {pad("ww", 31)}, {}},

        // Exact, case-sensitive byte comparisons.
        {"UpperCaseShort", {pad("AAA", 10)}, {}},
        {"UpperCaseLong", {pad("XXX", 31)}, {}},
        {"UpperCaseSecond", {pad("aA", 10)}, {"a"}},
        {"UpperCaseThird", {pad("xxX", 31)}, {"x", " x"}},

        // Texts with a meaning elsewhere are plain bytes here.
        {"Spaces", {"aa a a a a"}, {"a", " a"}},
        {"SpacesCountTowardsLength", {"b  b  b  b  b  b  b  b  b  b  b"}, {}},
        {"PercentSigns", {pad("aa%s%n%x%d", 20)}, {"a", " a"}},
        {"PercentSignsLong", {pad("xx%n%s%p%c", 31)}, {"x", " x"}},
        {"Backslashes", {pad(R"(cc\\\)", 10)}, {"c", " c"}},
    };
    return cases;
}

// Shows a case of any table by its `name` in GoogleTest's messages.
template <typename Case, typename = decltype(Case::name)>
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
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

// Text beyond ASCII, on every platform as its UTF-8 bytes: measured in
// bytes, and no byte of it equal to a letter, however much the character
// looks like one. (On Windows the same text arrives as UTF-16.)
const std::string kAccentedE = "\u00e9";       // 2 bytes
const std::string kFullWidthQuote = "\uff02";  // 3 bytes, looks like '"'
INSTANTIATE_TEST_SUITE_P(
    NonAscii, Trace,
    testing::Values(
        TraceCase{"FullWidthShort", {repeat("\uff41", 10)}, {}},  // 30 bytes
        TraceCase{"FullWidthLong", {repeat("\uff58", 31)}, {}},   // 93 bytes
        TraceCase{"FullWidthAfterLetters", {"aa" + repeat("\uff41", 3) + "-"}, {"a", " a"}},
        TraceCase{"AccentedNineBytes", {"aa" + repeat(kAccentedE, 3) + "-"}, {}},
        TraceCase{"AccentedTenBytes", {"aa" + repeat(kAccentedE, 4)}, {"a", " a"}},
        TraceCase{"AccentedTwentyNineBytes", {"bb" + repeat(kAccentedE, 13) + "-"}, {"b", " b"}},
        TraceCase{"AccentedThirtyBytes", {"bb" + repeat(kAccentedE, 14)}, {}},
        TraceCase{"AccentedThirtyOneBytes", {"rr" + repeat(kAccentedE, 14) + "-"}, {"r", " r"}},
        TraceCase{"AccentedFirst", {repeat("\u0103", 10)}, {}},  // a with breve
        TraceCase{"AccentedSecond", {pad("a\u00e1", 12)}, {"a"}},
        TraceCase{"AccentedThird", {pad("xx\u00f8", 33)}, {"x", " x"}},
        TraceCase{"GreekAlpha", {"\u03b1\u03b1aaaaaaaa"}, {}},
        TraceCase{"FourByteCharacters", {"aa\U0001F600\U0001F600aa"}, {"a", " a"}},  // 12 bytes
        TraceCase{"Cjk", {"aaa\u4e2d\u6587\u5b57"}, {"a", " a", "  a", "   a"}},     // 12 bytes
        TraceCase{"CombiningMark", {"a\u0301aaaaaaaa"}, {"a"}},
        TraceCase{"SoftHyphens", {"aa" + repeat("\u00ad", 4)}, {"a", " a"}},  // 10 bytes
        TraceCase{"IdeographicSpace", {"aa\u3000aaaaa"}, {"a", " a"}},        // 10 bytes
        TraceCase{"FullWidthQuoteInside", {"aa" + kFullWidthQuote + "aaaaaaa"}, {"a", " a"}},
        // 93,003 bytes of UTF-8 from 31,003 UTF-16 units: as bytes, within
        // what either platform passes.
        TraceCase{"LongCjk", {"xxx" + repeat("\u4e2d", 31000)}, {"x", " x", "  x", "   x"}},
        TraceCase{"FullWidthQuotesAroundTwoArguments",
                  {kFullWidthQuote + "aa", "aaaaaaaa" + kFullWidthQuote},
                  {}}),
    case_name<TraceCase>);

// Bytes that are not UTF-8, passed as they are: a Windows command line is
// UTF-16 text and holds none.
INSTANTIATE_TEST_SUITE_P(LinuxRawBytes, Trace,
                         testing::Values(
                             // 0xE1, 0xE2, 0xF8 are 'a', 'b', 'x' with the top bit set.
                             TraceCase{"HighBitFirst",
                                       {pad("\xE1"
                                            "aa",
                                            10)},
                                       {}},
                             TraceCase{"HighBitSecond", {pad("a\xE1", 10)}, {"a"}},
                             TraceCase{"HighBitThird", {pad("aa\xE2", 10)}, {"a", " a"}},
                             TraceCase{"HighBitThirdLong", {pad("xx\xF8", 31)}, {"x", " x"}},
                             TraceCase{"HighBytesOnly", {pad("\xFF\x80", 31)}, {}}),
                         case_name<TraceCase>);

// Lengths beyond what fits in 16 bits, each cut to 16 bits landing on a
// gate: longer than Windows lets a command line be (32767 characters).
INSTANTIATE_TEST_SUITE_P(
    LinuxBeyondWindowsLimit, Trace,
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
struct OutputFaultCase {
    const char* name;
    Stdout stdout_mode;
};

class OutputFault : public testing::TestWithParam<OutputFaultCase> {};

TEST_P(OutputFault, StillExitsZeroSilently) {
    for (const std::string& arg : {pad("aaa", 10), pad("xxx", 31), longest("xxx")}) {
        const RunResult r = run_process(command({arg}), GetParam().stdout_mode);
        ASSERT_TRUE(r.exited) << "ended by signal " << r.status << " at length " << arg.size();
        EXPECT_EQ(r.status, 0) << "at length " << arg.size();
        EXPECT_EQ(r.err, "") << "at length " << arg.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Stdout, OutputFault,
                         testing::Values(OutputFaultCase{"PipeWithNoReader", Stdout::PipeNoReader},
                                         OutputFaultCase{"Closed", Stdout::Closed},
                                         OutputFaultCase{"FullDevice", Stdout::FullDevice}),
                         case_name<OutputFaultCase>);

// How output reaches standard output, counted with strace: one write per
// line to a terminal or another character device, where someone may be
// watching; one write of everything to a file or a pipe, so that runs
// sharing a pipe never mix their lines.
struct WritesCase {
    const char* name;
    Stdout stdout_mode;
    bool line_by_line;
};

// The bytes of each write and writev call to descriptor 1 in an strace log.
std::vector<std::size_t> stdout_writes(const std::string& log) {
    std::vector<std::size_t> writes;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (starts_with(line, "write(1,") || starts_with(line, "writev(1,"))
            writes.push_back(std::stoul(line.substr(line.rfind("= ") + 2)));
    }
    return writes;
}

// Runs of two, three and four lines.
const std::vector<std::pair<std::string, std::vector<std::string>>>& write_runs() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
        {pad("bb", 10), {"b", " b"}},
        {pad("xxw", 31), {"x", " x", "  w"}},
        {pad("aaa", 10), {"a", " a", "  a", "   a"}},
    };
    return runs;
}

class StdoutWrites : public testing::TestWithParam<WritesCase> {};

TEST_P(StdoutWrites, FollowTheKindOfOutput) {
    if (std::string why; GetParam().stdout_mode == Stdout::Terminal && !terminal_available(&why)) {
        GTEST_SKIP() << "no pseudo-terminal can be opened here: " << why;
    }
    for (const auto& [arg, lines] : write_runs()) {
        TempDir dir;
        const std::string log = dir.path() + "/strace.log";
        std::vector<std::string> argv = {target.strace, "-qq",         "-e", "trace=write,writev",
                                         "-e",          "signal=none", "-o", log};
        const std::vector<std::string> run = command({arg});
        argv.insert(argv.end(), run.begin(), run.end());
        const RunResult r = run_process(argv, GetParam().stdout_mode);
        SCOPED_TRACE(arg);
        // /dev/null keeps nothing to compare; the status and standard error still count.
        const bool kept = GetParam().stdout_mode != Stdout::NullDevice;
        expect_output(r, kept ? lines : std::vector<std::string>{});

        std::vector<std::size_t> expected;
        for (const std::string& line : lines)
            expected.push_back(line.size() + 1);
        if (!GetParam().line_by_line)
            expected = {expected_output(lines).size()};
        const std::string trace = read_file(log);
        EXPECT_EQ(stdout_writes(trace), expected) << trace;
    }
}

INSTANTIATE_TEST_SUITE_P(LinuxOutputKinds, StdoutWrites,
                         testing::Values(WritesCase{"Pipe", Stdout::Pipe, false},
                                         WritesCase{"File", Stdout::File, false},
                                         WritesCase{"Terminal", Stdout::Terminal, true},
                                         WritesCase{"NullDevice", Stdout::NullDevice, true}),
                         case_name<WritesCase>);

// Windows splits its command line into arguments itself. The command line
// goes through a batch file so that its quoting is exactly as written.
struct CommandLineCase {
    const char* name;
    const char* arguments;  // as typed after the program's name
    std::vector<std::string> lines;
};

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

std::string windows_path(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;  // wine's drive for the Unix root
}

TEST_P(CommandLine, SplitsAsWindowsDoes) {
    WildcardFolder folder;
    std::ofstream(folder.dir.path() + "/run.bat", std::ios::binary)
        << "@\"" << windows_path(target.program) << "\" " << GetParam().arguments << "\r\n";
    std::vector<std::string> argv = target.emulator;
    argv.insert(argv.end(), {"cmd", "/c", "run.bat"});
    expect_output(run_process(argv, Stdout::File, folder.dir.path()), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    WindowsQuoting, CommandLine,
    testing::Values(CommandLineCase{"QuotedSpacesMakeOneArgument", "\"aa aaaaaaa\"", {"a", " a"}},
                    CommandLineCase{"UnquotedSpacesSeparate", "aa aaaaaaaaaa", {}},
                    CommandLineCase{
                        "QuotesAreRemoved", "\"aaa\"aaaaaaa", {"a", " a", "  a", "   a"}},
                    CommandLineCase{"QuotesDoNotCountAsBytes", "aa\"a\"aaaaaa", {}},  // 9 bytes
                    CommandLineCase{"QuotedTabIsAByte", "\"bb\tbbbbbbb\"", {"b", " b"}},
                    CommandLineCase{"WildcardNotExpanded", "aa*", {}}),
    case_name<CommandLineCase>);

// An argument as Windows holds it, UTF-16 code units (\uXXXX), handed over
// by a helper that starts the program itself. An unpaired surrogate counts
// as U+FFFD, 3 bytes of UTF-8.
struct WideCase {
    const char* name;
    const char* units;
    std::vector<std::string> lines;
};

class WideArgument : public testing::TestWithParam<WideCase> {};

TEST_P(WideArgument, CountsAsItsUtf8Bytes) {
    std::vector<std::string> argv = target.emulator;
    argv.insert(argv.end(), {target.spawn, windows_path(target.program), GetParam().units});
    expect_output(run_process(argv), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    WindowsSurrogates, WideArgument,
    testing::Values(WideCase{"LoneHighSurrogate", R"(aa\uD800aaaaa)", {"a", " a"}},  // 10 bytes
                    WideCase{"LoneLowSurrogate", R"(aa\uDC00aaaaa)", {"a", " a"}},
                    WideCase{"LoneSurrogateAtNineBytes", R"(aa\uD800aaaa)", {}},
                    WideCase{"ReversedPair", R"(aa\uDC00\uD800aaa)", {"a", " a"}},  // 11 bytes
                    WideCase{"LoneSurrogateSecond", R"(a\uD800aaaaaaa)", {"a"}},
                    WideCase{"Pair", R"(aa\uD83D\uDE00aaaa)", {"a", " a"}}),  // 4 bytes: 10
    case_name<WideCase>);

// The whole numbers in `text`, in order.
std::vector<std::size_t> numbers(const std::string& text) {
    std::vector<std::size_t> found;
    std::istringstream in(text);
    for (std::size_t n = 0; in >> n;)
        found.push_back(n);
    return found;
}

// The same guarantee as LinuxOutputKinds/StdoutWrites/Pipe: one write of every line to a
// pipe. The helper gives the program a message-mode pipe, in which each
// write arrives as one message, and reports each message's size on its
// standard error. (A console's writes are the C runtime's and wine's, and
// are not tested.)
TEST(WindowsStdoutWrites, OneWriteToAPipe) {
    for (const auto& [arg, lines] : write_runs()) {
        std::vector<std::string> argv = target.emulator;
        argv.insert(argv.end(), {target.spawn, "--pipe", windows_path(target.program), arg});
        const RunResult r = run_process(argv);
        SCOPED_TRACE(arg);
        ASSERT_TRUE(r.exited) << "ended by signal " << r.status;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, expected_output(lines));
        EXPECT_EQ(numbers(r.err), std::vector<std::size_t>{expected_output(lines).size()}) << r.err;
    }
}

// What program to run, and how: each option, what its value is called in
// the usage line, and what it does.
struct Option {
    const char* name;   // ends in '=' when the option takes a value
    const char* value;  // the value's name in the usage line
    const char* help;
    void (*apply)(const std::string& value);
};

const std::vector<Option> options = {
    {"--program=", "PATH", "the program to test",
     [](const std::string& v) { target.program = std::filesystem::absolute(v).string(); }},
    {"--emulator=", "CMD", "run the program under CMD (wine, for a Windows program); repeatable",
     [](const std::string& v) { target.emulator.push_back(v); }},
    // CTest cannot hand a test list-valued properties through
    // gtest_discover_tests, so the wine prefix and locale come this way.
    {"--env=", "NAME=VALUE", "set a variable for the program and its emulator; repeatable",
     [](const std::string& v) {
         const std::size_t eq = v.find('=');
         (void)setenv(v.substr(0, eq).c_str(), v.substr(eq + 1).c_str(), 1);
     }},
    {"--crlf", "", "expect Windows line ends",
     [](const std::string&) { target.line_end = "\r\n"; }},
    {"--longest-argument=", "N", "the largest single argument the platform passes",
     [](const std::string& v) { target.longest_argument = std::stoul(v); }},
    {"--strace=", "PATH", "the strace that counts the program's writes (Linux)",
     [](const std::string& v) { target.strace = v; }},
    {"--spawn=", "PATH", "tests/windows/spawn.cpp built for the program's Windows",
     [](const std::string& v) { target.spawn = v; }},
};

// Whether the runner, if any, starts at all: wine's 32-bit loader stops
// working when a reboot drops its binfmt_misc registration, and that is a
// missing tool, not a fault of the program. If not, *why says what it said.
bool runner_works(std::string* why) {
    if (target.emulator.empty())
        return true;
    const RunResult r = run_process({target.emulator.front(), "--version"});
    *why = target.emulator.front() + " cannot run here: " + r.err;
    return r.exited && r.status == 0;
}

int usage(const std::string& problem) {
    std::string text = "argtrace_test: " + problem + "\nusage: argtrace_test";
    for (const Option& o : options)
        text += std::string(" [") + o.name + o.value + "]";
    text += "\n";
    for (const Option& o : options)
        text += std::string("  ") + o.name + o.value + "\n      " + o.help + "\n";
    (void)std::fputs(text.c_str(), stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const Option* found = nullptr;
        for (const Option& o : options) {
            const std::string name = o.name;
            const bool takes_value = name.back() == '=';
            if (takes_value ? starts_with(arg, name) : arg == name)
                found = &o;
        }
        if (found == nullptr)
            return usage("unknown option " + arg);
        found->apply(arg.substr(std::string(found->name).size()));
    }
    if (target.program.empty() && !GTEST_FLAG_GET(list_tests))
        return usage("--program= is needed");
    // Reported as CTest reads a skip (tests/CMakeLists.txt).
    if (std::string why; !GTEST_FLAG_GET(list_tests) && !runner_works(&why)) {
        (void)std::fprintf(stderr, "Skipped: %s\n", why.c_str());
        return 0;
    }
    return RUN_ALL_TESTS();
}
