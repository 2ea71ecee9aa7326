#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "process/ProgramRunner.h"

namespace morvane {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(10);

// The child's side, between fork and exec: only calls that are safe there.
[[noreturn]] void becomeProgram(const ProgramCall& call, char* const* argv, int log, int report) {
    // It stays in the caller's process group: an interrupt at the terminal ends it too.
    const int input = open("/dev/null", O_RDONLY);
    if (input >= 0) dup2(input, STDIN_FILENO);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    if (chdir(call.folder.c_str()) == 0) execv(call.program.c_str(), argv);
    const int error = errno;
    ssize_t written = write(report, &error, sizeof error);
    (void)written;
    _exit(127);
}

ProgramEnd notStarted(int error) {
    ProgramEnd end;
    end.problem = std::strerror(error);
    return end;
}

// The errno the child reported before exec failed; 0 once exec closed the pipe.
int startError(int report) {
    int error = 0;
    ssize_t got;
    do {
        got = read(report, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got == ssize_t(sizeof error) ? error : 0;
}

ProgramEnd waitFor(pid_t child, const ProgramCall& call) {
    const auto start = std::chrono::steady_clock::now();
    ProgramEnd end;
    bool stopped = false;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (stopped) return end;
            if (WIFSIGNALED(status)) {
                end.how = ProgramEnd::How::Crashed;
                end.status = WTERMSIG(status);
                end.problem = strsignal(WTERMSIG(status));
            } else {
                end.how = ProgramEnd::How::Exited;
                end.status = WEXITSTATUS(status);
            }
            return end;
        }
        if (done < 0 && errno != EINTR) return notStarted(errno);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool cancelled = call.cancel != nullptr && call.cancel->load();
        if (!stopped && (cancelled || seconds > call.timeLimit)) {
            kill(child, SIGKILL);
            stopped = true;
            end.how = cancelled ? ProgramEnd::How::Cancelled : ProgramEnd::How::TimedOut;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

}  // namespace

ProgramEnd runProgram(const ProgramCall& call) {
    std::vector<std::string> words{call.program};
    words.insert(words.end(), call.arguments.begin(), call.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int log = open(call.logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0) return notStarted(errno);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        const int error = errno;
        close(log);
        return notStarted(error);
    }
    const pid_t child = fork();
    if (child == 0) becomeProgram(call, argv.data(), log, report[1]);
    const int forkError = errno;
    close(log);
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return notStarted(forkError);
    }
    const int error = startError(report[0]);
    close(report[0]);
    if (error != 0) {
        waitpid(child, nullptr, 0);
        return notStarted(error);
    }
    if (call.running) call.running(child);
    ProgramEnd end = waitFor(child, call);
    if (call.running) call.running(0);
    return end;
}

}  // namespace morvane
