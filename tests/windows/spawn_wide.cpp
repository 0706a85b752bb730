// Runs PROGRAM with one argument given as UTF-16 code units, written as
// \uXXXX escapes (a backslash only before 'u'), and exits with its status.
// No Unix argument list can carry what this can: an unpaired surrogate,
// which a Windows command line may hold. Built for Windows only.
//
//   spawn_wide.exe PROGRAM ARGUMENT
#include <windows.h>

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

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 3)
        return 2;
    std::wstring command_line = L"\"" + std::wstring(argv[1]) + L"\" " + unescape(argv[2]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        (void)SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return 3;
    (void)WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 3;
    (void)GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
