/*
 * Hands PNG writing to a small pool of threads while bounding the memory that held frames take.
 * The write methods pack a frame and its arguments into a closure, which Add queues; Work takes
 * closures in order, runs them outside the lock and then gives their bytes back. One mutex guards
 * the queue, the byte count, the closing flag and the first failure, and one condition variable
 * wakes both sides. A failure stays set, so later writes and Finish throw it again.
 */
#include "cli/png/PngQueue.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "cli/png/PngWriter.h"
#include "cli/png/RgbaPngWriter.h"

namespace quorlan::cli {

namespace {

// What the frames held may take: a dozen 1920 x 1080 screens.
constexpr size_t kMaxHeldBytes = 96 * 1024 * 1024;
// A frame is held only when several such fit.
constexpr size_t kMaxFrameBytes = kMaxHeldBytes / 4;
constexpr unsigned kMaxWorkers = 8;

}  // namespace

PngQueue::PngQueue() {
    // hardware_concurrency may give 0 when the number is unknown; the clamp makes that one worker.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
    for (unsigned k = 0; k < workers; ++k) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // fewer workers; with none, every frame is written at once
        }
    }
}

PngQueue::~PngQueue() {
    {
        // Without the lock, a worker that had just tested closing_ could miss the notification and
        // sleep on, and join would never return.
        std::lock_guard<std::mutex> held(lock_);
        closing_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

// A 3840 x 2160 RGBA screen is 33177600 bytes, over the 25165824 allowed, so it is written at
// once.
bool PngQueue::Holds(size_t bytes) const { return !workers_.empty() && bytes <= kMaxFrameBytes; }

void PngQueue::ThrowAnyFailure() {
    if (failure_) std::rethrow_exception(failure_);
}

void PngQueue::WriteRgba(const std::string& path, const std::string& displayName, int32_t width, int32_t height,
                         const std::vector<uint8_t>& rgba) {
    if (!Holds(rgba.size())) {
        // The held frames go first, so a failure among them is thrown before this frame is
        // written.
        Finish();
        WriteRgbaPng(path, displayName, width, height, rgba);
        return;
    }
    Add(Frame{rgba.size(), [=] { WriteRgbaPng(path, displayName, width, height, rgba); }});
}

void PngQueue::WriteIndexed(const std::string& path, const std::string& displayName, IndexedImage image,
                            std::optional<uint8_t> transparentIndex) {
    if (!Holds(image.rows.size())) {
        Finish();
        WriteIndexedPng(path, displayName, image, transparentIndex);
        return;
    }
    // Taken before the move below empties image.
    const size_t bytes = image.rows.size();
    Add(Frame{bytes, [=, image = std::move(image)] { WriteIndexedPng(path, displayName, image, transparentIndex); }});
}

void PngQueue::Add(Frame frame) {
    std::unique_lock<std::mutex> held(lock_);
    ThrowAnyFailure();
    // A worker's next frame waits ready; more would only take memory.
    changed_.wait(held, [&] {
        return (heldBytes_ + frame.bytes <= kMaxHeldBytes && waiting_.size() < workers_.size()) || failure_;
    });
    ThrowAnyFailure();
    heldBytes_ += frame.bytes;
    waiting_.push_back(std::move(frame));
    held.unlock();
    changed_.notify_all();
}

void PngQueue::Finish() {
    std::unique_lock<std::mutex> held(lock_);
    // The count includes frames still being written, which an empty waiting_ would miss.
    changed_.wait(held, [&] { return heldBytes_ == 0 || failure_; });
    ThrowAnyFailure();
}

void PngQueue::Work() {
    std::unique_lock<std::mutex> held(lock_);
    for (;;) {
        changed_.wait(held, [&] { return closing_ || !waiting_.empty(); });
        if (closing_) return;
        Frame frame = std::move(waiting_.front());
        waiting_.pop_front();
        held.unlock();
        std::exception_ptr failed;
        // An exception that left the thread's function would end the whole program, so it is
        // carried to the caller's thread instead.
        try {
            frame.write();
        } catch (...) {
            failed = std::current_exception();
        }
        const size_t bytes = frame.bytes;
        frame = Frame{};  // freed before the bound counts it gone
        held.lock();
        heldBytes_ -= bytes;
        if (failed && !failure_) {
            // Frames that other workers have begun are no longer in waiting_; each gives back its
            // own bytes when it ends.
            failure_ = failed;
            // The command fails with the first reason; the rest would be thrown away.
            for (const Frame& dropped : waiting_) heldBytes_ -= dropped.bytes;
            waiting_.clear();
        }
        changed_.notify_all();
    }
}

}  // namespace quorlan::cli
