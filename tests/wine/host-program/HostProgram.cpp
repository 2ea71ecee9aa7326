// A Windows program that runs a program of Wine's host system and can be waited for: Wine
// starts a host program from CreateProcess, but hands back no process, so its end and its
// status are lost, and it writes nowhere the caller's standard handles lead. This one is
// what the dialog runs as its compiler in the tests: it runs the host's command in the file
// beside it (its own name and ".host", one line of the host's shell: the program's path, or
// any command's start), in the same folder, with its own arguments added (a path's
// backslashes made the host's slashes), through the host's shell, which
// leaves the program's output and its status in files; it waits for the status, copies the
// output to its own standard output and exits with the status.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kMostWaitMs = 600 * 1000;

std::string utf8(const std::wstring& text) {
    if (text.empty()) return "";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr,
                        nullptr);
    return result;
}

// Wine's own export: the host's path of a Windows path.
std::string hostPath(const std::wstring& path) {
    using ToHost = char*(CDECL*)(LPCWSTR);
    const auto toHost = reinterpret_cast<ToHost>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (toHost == nullptr) return "";
    char* host = toHost(path.c_str());
    if (host == nullptr) return "";
    std::string result(host);
    HeapFree(GetProcessHeap(), 0, host);
    return result;
}

// One word for the host's shell.
std::string shellQuoted(const std::string& word) {
    std::string result = "'";
    for (const char c : word) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

std::string fileText(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int fail(const char* why) {
    std::fprintf(stderr, "host program: %s\n", why);
    return 127;
}

}  // namespace

int main() {
    wchar_t self[MAX_PATH];
    if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) return fail("no own name");
    std::string program = fileText(std::wstring(self) + L".host");
    while (!program.empty() && (program.back() == '\n' || program.back() == '\r')) {
        program.pop_back();
    }
    if (program.empty()) return fail("no host program named beside it");

    wchar_t folder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, folder);
    const std::string hostFolder = hostPath(folder);
    if (hostFolder.empty()) return fail("not under Wine");

    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::string line = program;
    for (int i = 1; i < count; ++i) {
        std::string argument = utf8(arguments[i]);
        for (char& c : argument) c = c == '\\' ? '/' : c;
        line += " " + shellQuoted(argument);
    }
    LocalFree(arguments);

    const std::wstring here(folder);
    const std::wstring output = here + L"\\host-output.log", status = here + L"\\host-status";
    DeleteFileW(status.c_str());
    // The shell keeps none of the caller's standard streams: a program left running after
    // this one is stopped holds no pipe of whoever waits for their end.
    const std::string script = "exec </dev/null >/dev/null 2>&1\ncd " + shellQuoted(hostFolder) +
                               " || exit\n" + line +
                               " >host-output.log 2>&1\necho $? >host-status.part\n"
                               "mv host-status.part host-status\n";
    {
        std::ofstream out((here + L"\\host-run.sh").c_str(), std::ios::binary);
        out << script;
        if (!out) return fail("cannot write its script");
    }
    const std::string hostScript = hostFolder + "/host-run.sh";
    std::wstring command = L"sh \"" + std::wstring(hostScript.begin(), hostScript.end()) + L"\"";
    // The shell is given none of this program's handles (its output is the caller's log).
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE none =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = none;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, folder, &startup, &process);
    if (none != INVALID_HANDLE_VALUE) CloseHandle(none);
    if (!started) return fail("cannot start the host's shell");
    if (process.hProcess) CloseHandle(process.hProcess);
    if (process.hThread) CloseHandle(process.hThread);

    const ULONGLONG start = GetTickCount64();
    while (GetFileAttributesW(status.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() - start > kMostWaitMs) return fail("the host program did not end");
        Sleep(20);
    }
    const std::string log = fileText(output);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), log.data(), DWORD(log.size()), &written, nullptr);
    return std::atoi(fileText(status).c_str());
}
