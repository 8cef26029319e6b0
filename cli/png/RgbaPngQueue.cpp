/*
 * Hands copied screens to a pool of threads that compress and write them. Write queues a screen,
 * Work takes the oldest and writes it with the lock released, and Finish waits until no bytes are
 * held. One mutex guards the shared state, and one condition variable signals every change to it,
 * both to the workers and to the caller.
 */
#include "cli/png/RgbaPngQueue.h"

#include <algorithm>
#include <system_error>

#include "cli/png/RgbaPngWriter.h"

namespace quorlan::cli {

namespace {

// What the copies may take: a dozen 1920 x 1080 screens.
constexpr size_t kMaxHeldBytes = 96 * 1024 * 1024;
constexpr unsigned kMaxWorkers = 8;

}  // namespace

RgbaPngQueue::RgbaPngQueue() {
    // hardware_concurrency may give 0 when it cannot tell, hence the lower bound of 1.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
    for (unsigned k = 0; k < workers; ++k) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // fewer workers; with none, Write writes each screen itself
        }
    }
}

RgbaPngQueue::~RgbaPngQueue() {
    {
        std::lock_guard<std::mutex> held(lock_);
        // Set under the lock, so that a worker about to wait cannot miss it.
        closing_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void RgbaPngQueue::ThrowAnyFailure() {
    // failure_ is never cleared, so later calls throw it again.
    if (failure_) std::rethrow_exception(failure_);
}

void RgbaPngQueue::Write(const std::string& path, const std::string& displayName, int32_t width, int32_t height,
                         const std::vector<uint8_t>& rgba) {
    std::unique_lock<std::mutex> held(lock_);
    ThrowAnyFailure();
    if (workers_.empty() || rgba.size() > kMaxHeldBytes) {
        // The direct write starts only after the held copies are done, or stops here on their
        // failure.
        changed_.wait(held, [&] { return heldBytes_ == 0 || failure_; });
        ThrowAnyFailure();
        held.unlock();
        WriteRgbaPng(path, displayName, width, height, rgba);
        return;
    }
    // A worker's next screen waits ready; more would only take memory.
    changed_.wait(held, [&] {
        return (heldBytes_ + rgba.size() <= kMaxHeldBytes && waiting_.size() < workers_.size()) || failure_;
    });
    ThrowAnyFailure();
    heldBytes_ += rgba.size();
    waiting_.push_back(Screen{path, displayName, width, height, rgba});
    held.unlock();
    // Caller and workers share the condition variable, so waking just one could wake the wrong
    // side.
    changed_.notify_all();
}

void RgbaPngQueue::Finish() {
    std::unique_lock<std::mutex> held(lock_);
    changed_.wait(held, [&] { return heldBytes_ == 0 || failure_; });
    ThrowAnyFailure();
}

void RgbaPngQueue::Work() {
    std::unique_lock<std::mutex> held(lock_);
    for (;;) {
        changed_.wait(held, [&] { return closing_ || !waiting_.empty(); });
        if (closing_) return;
        Screen screen = std::move(waiting_.front());
        waiting_.pop_front();
        held.unlock();
        std::exception_ptr failed;
        try {
            WriteRgbaPng(screen.path, screen.displayName, screen.width, screen.height, screen.rgba);
        } catch (...) {
            failed = std::current_exception();
        }
        held.lock();
        // Counted until the write ends, so that Finish also waits for screens already taken off
        // the queue.
        heldBytes_ -= screen.rgba.size();
        if (failed && !failure_) {
            failure_ = failed;
            // The command fails with the first reason; the rest would be thrown away.
            for (const Screen& dropped : waiting_) heldBytes_ -= dropped.rgba.size();
            waiting_.clear();
        }
        changed_.notify_all();
    }
}

}  // namespace quorlan::cli
