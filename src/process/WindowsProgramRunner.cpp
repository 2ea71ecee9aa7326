#include <windows.h>

#include <cstdio>
#include <string>

#include "process/ProgramRunner.h"

namespace morvane {
namespace {

constexpr DWORD kPollMilliseconds = 10;
// An exit code this high is an exception that ended the program (an access violation).
constexpr DWORD kFirstExceptionCode = 0xC0000000;

std::wstring wide(const std::string& text) {
    if (text.empty()) return L"";
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring result(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size);
    return result;
}

// One argument as the C runtime's parser reads it back: quoted, with the backslashes
// before a quote doubled.
std::wstring quoted(const std::wstring& argument) {
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        result.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    result.append(2 * backslashes, L'\\');
    return result + L"\"";
}

std::string systemMessage(DWORD error) {
    char* text = nullptr;
    const DWORD size = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = size > 0 && text != nullptr ? std::string(text, size) : "";
    if (text != nullptr) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' ')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(error) : message;
}

ProgramEnd notStarted(DWORD error) {
    ProgramEnd end;
    end.problem = systemMessage(error);
    return end;
}

ProgramEnd waitFor(HANDLE process, const ProgramCall& call) {
    const ULONGLONG start = GetTickCount64();
    ProgramEnd end;
    for (;;) {
        if (WaitForSingleObject(process, kPollMilliseconds) == WAIT_OBJECT_0) break;
        const bool cancelled = call.cancel != nullptr && call.cancel->load();
        const double seconds = double(GetTickCount64() - start) / 1000.0;
        if (cancelled || seconds > call.timeLimit) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, INFINITE);
            end.how = cancelled ? ProgramEnd::How::Cancelled : ProgramEnd::How::TimedOut;
            return end;
        }
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    end.how = code >= kFirstExceptionCode ? ProgramEnd::How::Crashed : ProgramEnd::How::Exited;
    end.status = code;
    if (end.how == ProgramEnd::How::Crashed) {
        char text[32];
        std::snprintf(text, sizeof text, "exception 0x%08lX", static_cast<unsigned long>(code));
        end.problem = text;
    }
    return end;
}

}  // namespace

ProgramEnd runProgram(const ProgramCall& call) {
    const std::wstring program = wide(call.program);
    std::wstring line = quoted(program);
    for (const std::string& argument : call.arguments) line += L" " + quoted(wide(argument));
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE log = CreateFileW(wide(call.logFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return notStarted(GetLastError());
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = log;
    startup.hStdError = log;
    PROCESS_INFORMATION process{};
    const std::wstring folder = wide(call.folder);
    const BOOL started =
        CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                       nullptr, folder.c_str(), &startup, &process);
    const DWORD error = GetLastError();
    CloseHandle(log);
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (!started) return notStarted(error);
    CloseHandle(process.hThread);
    ProgramEnd end = waitFor(process.hProcess, call);
    CloseHandle(process.hProcess);
    return end;
}

}  // namespace morvane
