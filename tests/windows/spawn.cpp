// Starts PROGRAM the ways no Unix process can, and exits with its status.
// Built for Windows only.
//
//   spawn.exe [--pipe] PROGRAM ARGUMENT
//
// ARGUMENT is given as UTF-16 code units, written as \uXXXX escapes (a
// backslash only before 'u'), so that it may hold an unpaired surrogate,
// which a Windows command line may hold and no Unix argument list can carry.
//
// With --pipe, PROGRAM's standard output is a message-mode named pipe, in
// which each write call arrives as one message: what PROGRAM printed goes to
// our standard output unchanged, and the size of each of its writes to our
// standard error, one number a line.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring unescape(const wchar_t* text) {
    std::wstring units;
    for (; *text != L'\0'; ++text) {
        if (text[0] == L'\\' && text[1] == L'u') {
            units +=
                static_cast<wchar_t>(std::wcstoul(std::wstring(text + 2, 4).c_str(), nullptr, 16));
            text += 5;
        } else {
            units += *text;
        }
    }
    return units;
}

// A message-mode pipe: *server is ours to read, *client becomes the child's.
bool open_message_pipe(HANDLE* server, HANDLE* client) {
    const std::wstring name =
        L"\\\\.\\pipe\\argtrace-spawn-" + std::to_wstring(GetCurrentProcessId());
    *server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                               PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 0, 65536,
                               0, nullptr);
    if (*server == INVALID_HANDLE_VALUE)
        return false;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    *client = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
    return *client != INVALID_HANDLE_VALUE;
}

// Reads messages until the child's end closes: their bytes to standard
// output, their sizes to standard error.
void relay_messages(HANDLE server) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    char buffer[65536];
    DWORD message = 0;  // bytes of the message being read so far
    for (;;) {
        DWORD got = 0;
        const BOOL whole = ReadFile(server, buffer, sizeof buffer, &got, nullptr);
        if (!whole && GetLastError() != ERROR_MORE_DATA)
            return;  // ERROR_BROKEN_PIPE: the child is done
        DWORD written = 0;
        (void)WriteFile(out, buffer, got, &written, nullptr);
        message += got;
        if (whole) {
            (void)std::fprintf(stderr, "%lu\n", static_cast<unsigned long>(message));
            message = 0;
        }
    }
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    const bool pipe = argc == 4 && std::wcscmp(argv[1], L"--pipe") == 0;
    if (argc != 3 + (pipe ? 1 : 0))
        return 2;
    const wchar_t* program = argv[pipe ? 2 : 1];
    std::wstring command_line = L"\"" + std::wstring(program) + L"\" " + unescape(argv[argc - 1]);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    HANDLE server = INVALID_HANDLE_VALUE;
    if (pipe && !open_message_pipe(&server, &startup.hStdOutput))
        return 3;
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        (void)SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return 3;
    if (pipe) {
        (void)CloseHandle(startup.hStdOutput);  // the child's end: closed when the child is done
        relay_messages(server);
    }
    (void)WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 3;
    (void)GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
