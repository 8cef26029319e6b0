// Writes frames as PNGs on worker threads. Deflate takes nearly all of a
// frame's time, so several frames are compressed at once while the next ones
// are read.
#ifndef QUORLAN_CLI_PNG_PNGQUEUE_H
#define QUORLAN_CLI_PNG_PNGQUEUE_H

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/image/IndexedImage.h"

namespace quorlan::cli {

class PngQueue {
public:
    PngQueue();
    // Drops the frames not yet begun and waits for those being written.
    ~PngQueue();
    PngQueue(const PngQueue&) = delete;
    PngQueue& operator=(const PngQueue&) = delete;

    // Whether a frame of this many bytes is held for the workers; a larger
    // one is better written at once, without a copy.
    bool Holds(size_t bytes) const;

    // Both write the frame to the path later, waiting first while the frames
    // held would pass their bound, and throw the CliError of the first frame
    // that could not be written, if any was. A frame the queue does not hold,
    // or any when no thread could be started, is written at once.
    //
    // The screen, 4 bytes a pixel, is copied; as WriteRgbaPng.
    void WriteRgba(const std::string& path, const std::string& displayName, int32_t width, int32_t height,
                   const std::vector<uint8_t>& rgba);
    // As WriteIndexedPng.
    void WriteIndexed(const std::string& path, const std::string& displayName, IndexedImage image,
                      std::optional<uint8_t> transparentIndex);

    // Waits until every frame is written; throws as the writes do.
    void Finish();

private:
    struct Frame {
        size_t bytes;
        std::function<void()> write;
    };

    void Add(Frame frame);
    void Work();
    // With the lock held.
    void ThrowAnyFailure();

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Frame> waiting_;
    size_t heldBytes_ = 0;  // in the frames waiting or being written
    bool closing_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> workers_;
};

}  // namespace quorlan::cli

#endif
