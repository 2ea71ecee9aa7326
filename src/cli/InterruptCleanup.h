// The command line stopped part-way through a file: SIGINT, SIGTERM, SIGHUP and SIGQUIT
// (on Windows Ctrl+C, Ctrl+Break and closing the console) remove the temporary file,
// say which file was not written and end the process; a file-size limit fails the write.
#pragma once

#include <string>
#ifndef _WIN32
#include <signal.h>
#endif

#include "mapfile/AtomicFileOutput.h"
#include "mapfile/ByteSink.h"

namespace morvane {

// The temporary files that may exist at once: the map's and the preview picture's.
constexpr int kMostTemporaries = 2;

// Once, before anything is written. Signals that were ignored on entry (nohup, a
// background job's SIGINT) stay ignored.
void installInterruptHandlers();

// The hook for one output: while its temporary file exists, an interrupt removes it
// and names `target` in its message. On POSIX the handler does that and ends the process
// by the same signal (a shell sees 128 + its number). A Windows console handler runs
// beside the write and cannot remove a file that is still open, so there the write is
// failed (InterruptibleSink), and the process ends here once the file is gone.
class InterruptCleanup final : public TemporaryFileHook {
  public:
    explicit InterruptCleanup(const std::string& target);
    ~InterruptCleanup() override;
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;

    // The interrupts wait (blocked on POSIX) until the change is done and told.
    void changeStarts() override;
    void changeEnds() override;
    void temporaryCreated(const std::string& path) override;
    void temporaryGone(bool replacedTarget) override;

  private:
    std::string messageStart_;  // "morvane-cli: TARGET: "
    std::string temporary_;
    int slot_ = -1;  // where the handler finds the temporary, while it exists
#ifndef _WIN32
    sigset_t heldMask_{};  // the signal mask before changeStarts()
#endif
};

// The compiler's process while it runs (0: none): an interrupt ends it too, since it may
// not share the terminal's process group with this one (a signal to this process alone).
void compilerRunning(std::int64_t process);

// Holds the interrupts back for its scope, so that the files a run puts in place one after
// the other are all new or all old: an interrupt meanwhile comes once the scope ends. On
// Windows the console handler already waits while temporary files remain.
class InterruptsHeld {
  public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

  private:
#ifndef _WIN32
    sigset_t heldMask_{};  // the signal mask before
#endif
};

// Hands the writes on, but fails them once an interrupt is waiting for the write to stop.
class InterruptibleSink final : public ByteSink {
  public:
    explicit InterruptibleSink(ByteSink& inner) : inner_(inner) {}
    bool write(const char* data, std::size_t size) override;

  private:
    ByteSink& inner_;
};

}  // namespace morvane
