#include "mesh/Parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <queue>
#include <system_error>
#include <thread>

namespace morvane::mesh {
namespace {

// Helpers that are joined however the work on the calling thread ends: a thread left
// joinable would end the program in its destructor.
class Helpers {
  public:
    Helpers() = default;
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;
    ~Helpers() {
        for (std::thread& helper : threads_) helper.join();
    }

    // Up to `count` threads running work(); fewer when no more can be made (no memory
    // for a stack or a thread's state): the work does not need them.
    void start(std::size_t count, const std::function<void()>& work) {
        try {
            threads_.reserve(count);
            for (std::size_t t = 0; t < count; ++t) threads_.emplace_back(work);
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
    }

  private:
    std::vector<std::thread> threads_;
};

// Runs work() on `threads` threads, this one among them; fewer when no more can be made.
void runOnThreads(std::size_t threads, const std::function<void()>& work) {
    Helpers helpers;
    if (threads > 1) helpers.start(threads - 1, work);
    work();
}

std::size_t threadsFor(std::size_t steps, unsigned threads) {
    return std::min<std::size_t>(steps, std::max(threads, 1u));
}

// The steps of forEachInParallelAfter: which may start, and the first failure.
class StepQueue {
  public:
    // Every step's place in the queue is reserved here, so that no push can fail for
    // memory while steps run.
    explicit StepQueue(const std::vector<std::vector<std::size_t>>& after)
        : waiting_(after.size()),
          next_(after.size()),
          free_(std::greater<>(), reserved(after.size())) {
        for (std::size_t i = 0; i < after.size(); ++i) {
            waiting_[i] = after[i].size();
            for (const std::size_t before : after[i]) next_[before].push_back(i);
            if (after[i].empty()) free_.push(i);
        }
    }

    // Steps until none is left or one failed.
    void work(const std::function<void(std::size_t)>& step) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return !free_.empty() || done() || failure_; });
            if (done() || failure_) return;
            const std::size_t i = free_.top();
            free_.pop();
            ++running_;
            lock.unlock();
            std::exception_ptr failure;
            try {
                step(i);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            --running_;
            ++ended_;
            if (failure && !failure_) failure_ = failure;
            for (const std::size_t later : next_[i]) {
                if (--waiting_[later] == 0) free_.push(later);
            }
            changed_.notify_all();
        }
    }

    void rethrowFailure() const {
        if (failure_) std::rethrow_exception(failure_);
    }

  private:
    static std::vector<std::size_t> reserved(std::size_t count) {
        std::vector<std::size_t> steps;
        steps.reserve(count);
        return steps;
    }

    bool done() const { return ended_ == waiting_.size() || (free_.empty() && running_ == 0); }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::size_t> waiting_;            // per step, the steps it still waits for
    std::vector<std::vector<std::size_t>> next_;  // per step, the steps waiting for it
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> free_;
    std::size_t running_ = 0, ended_ = 0;
    std::exception_ptr failure_;
};

}  // namespace

void forEachInParallel(std::size_t count, unsigned threads,
                       const std::function<void(std::size_t)>& step) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    runOnThreads(threadsFor(count, threads), [&] {
        try {
            for (std::size_t i = next++; i < count; i = next++) step(i);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) failure = std::current_exception();
            next = count;
        }
    });
    if (failure) std::rethrow_exception(failure);
}

void forEachInParallelAfter(const std::vector<std::vector<std::size_t>>& after, unsigned threads,
                            const std::function<void(std::size_t)>& step) {
    StepQueue steps(after);
    runOnThreads(threadsFor(after.size(), threads), [&] { steps.work(step); });
    steps.rethrowFailure();
}

}  // namespace morvane::mesh
