#include "cli/InterruptCleanup.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "cli/Messages.h"
#include "cli/PrintableText.h"

namespace morvane {
namespace {

// What the handler reads: per temporary file that exists, pointers into its live hook's
// own strings; null where none. A run holds its outputs' temporaries together until
// every output is complete.
std::atomic<const char*> gTemporary[kMostTemporaries] = {};
std::atomic<const char*> gMessageStart[kMostTemporaries] = {};
// Set while a temporary file appears or is renamed, before the hook knows of it.
std::atomic<bool> gChanging{false};
std::atomic<std::int64_t> gCompiler{0};
static_assert(std::atomic<const char*>::is_always_lock_free, "read in a signal handler");

#ifdef _WIN32

constexpr int kNoEvent = -1;
std::atomic<int> gStopEvent{kNoEvent};
constexpr DWORD kCleanupWaitMs = 4000;  // a closing console ends the program after 5 s

const char* eventName(int event) {
    switch (event) {
        case CTRL_C_EVENT:
            return "Ctrl+C";
        case CTRL_BREAK_EVENT:
            return "Ctrl+Break";
    }
    return "the console closing";
}

bool anyTemporary() {
    for (const auto& temporary : gTemporary) {
        if (temporary.load() != nullptr) return true;
    }
    return false;
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    gStopEvent = static_cast<int>(event);
    // Read in the order the main thread writes them, so that a file that just appeared
    // is not missed; with nothing to remove, the usual end.
    const bool changing = gChanging.load();
    if (!anyTemporary() && !changing) return FALSE;
    // Meanwhile the main thread fails its next write, removes the file and ends.
    Sleep(kCleanupWaitMs);
    return FALSE;
}

bool stderrIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

#else

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

const char* signalName(int number) {
    switch (number) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        case SIGQUIT:
            return "SIGQUIT";
    }
    return "a signal";
}

// Async-signal-safe, as everything the handler calls.
void writeToStderr(const char* text) {
    if (::write(STDERR_FILENO, text, std::strlen(text)) < 0) {
        // nowhere left to say it
    }
}

void onInterrupt(int number) {
    if (const std::int64_t compiler = gCompiler.exchange(0); compiler > 0) {
        kill(static_cast<pid_t>(compiler), SIGKILL);
    }
    for (int slot = 0; slot < kMostTemporaries; ++slot) {
        const char* temporary = gTemporary[slot].exchange(nullptr);
        if (temporary == nullptr) continue;
        unlink(temporary);
        writeToStderr(gMessageStart[slot].load());
        writeToStderr("Interrupted by ");
        writeToStderr(signalName(number));
        writeToStderr("; the file was not written.\n");
    }
    // Ending by the signal itself lets a calling shell see it, so a loop stops at Ctrl+C.
    ::signal(number, SIG_DFL);
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, number);
    sigprocmask(SIG_UNBLOCK, &own, nullptr);
    raise(number);
    _exit(128 + number);
}

bool stderrIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

// Blocks the interrupts, keeping the mask they had in `previous`.
void holdInterrupts(sigset_t& previous) {
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int number : kInterrupts) sigaddset(&interrupts, number);
    pthread_sigmask(SIG_BLOCK, &interrupts, &previous);
}

#endif

}  // namespace

void compilerRunning(std::int64_t process) {
    gCompiler = process;
}

void installInterruptHandlers() {
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    // Past a file-size limit a write then fails with EFBIG ("File too large") instead of
    // the process dying with the temporary file left behind.
    ::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (const int number : kInterrupts) sigaddset(&action.sa_mask, number);
    for (const int number : kInterrupts) {
        struct sigaction previous {};
        if (sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(number, &action, nullptr);
    }
#endif
}

// On a terminal the message starts a line of its own, after a progress bar or "^C".
InterruptCleanup::InterruptCleanup(const std::string& target)
    : messageStart_(std::string(stderrIsTerminal() ? "\n" : "") + kProgramName + ": " +
                    printable(target) + ": ") {}

InterruptCleanup::~InterruptCleanup() {
    if (slot_ < 0) return;
    const char* own = temporary_.c_str();
    gTemporary[slot_].compare_exchange_strong(own, nullptr);
}

void InterruptCleanup::changeStarts() {
    gChanging = true;
#ifndef _WIN32
    holdInterrupts(heldMask_);
#endif
}

// An interrupt that came meanwhile is handled here, with the hook up to date.
void InterruptCleanup::changeEnds() {
#ifndef _WIN32
    pthread_sigmask(SIG_SETMASK, &heldMask_, nullptr);
#endif
    gChanging = false;
}

// Called with the interrupts held, so no handler reads the slot half taken.
void InterruptCleanup::temporaryCreated(const std::string& path) {
    temporary_ = path;
    for (int slot = 0; slot < kMostTemporaries && slot_ < 0; ++slot) {
        if (gTemporary[slot].load() == nullptr) slot_ = slot;
    }
    if (slot_ < 0) return;  // a run has no more outputs than slots
    gMessageStart[slot_] = messageStart_.c_str();
    gTemporary[slot_] = temporary_.c_str();
}

void InterruptCleanup::temporaryGone(bool replacedTarget) {
    if (slot_ >= 0) gTemporary[slot_] = nullptr;
    slot_ = -1;
#ifdef _WIN32
    const int event = gStopEvent.load();
    if (event == kNoEvent) return;
    if (!replacedTarget) {
        std::fprintf(stderr, "%sInterrupted by %s; the file was not written.\n",
                     messageStart_.c_str(), eventName(event));
    }
    std::fflush(stderr);
    // The run removes its other temporaries before it ends.
    if (!anyTemporary()) ExitProcess(STATUS_CONTROL_C_EXIT);
#else
    (void)replacedTarget;
#endif
}

InterruptsHeld::InterruptsHeld() {
#ifndef _WIN32
    holdInterrupts(heldMask_);
#endif
}

InterruptsHeld::~InterruptsHeld() {
#ifndef _WIN32
    pthread_sigmask(SIG_SETMASK, &heldMask_, nullptr);
#endif
}

bool InterruptibleSink::write(const char* data, std::size_t size) {
#ifdef _WIN32
    if (gStopEvent.load() != kNoEvent) return false;
#endif
    return inner_.write(data, size);
}

}  // namespace morvane
