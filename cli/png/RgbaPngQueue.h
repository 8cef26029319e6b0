// Writes composited screens as RGBA PNGs on worker threads. Deflate takes
// nearly all of a screen's time, so several screens are compressed at once
// while the next ones are composited.
#ifndef QUORLAN_CLI_PNG_RGBAPNGQUEUE_H
#define QUORLAN_CLI_PNG_RGBAPNGQUEUE_H

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorlan::cli {

class RgbaPngQueue {
public:
    RgbaPngQueue();
    // Drops the screens not yet begun and waits for those being written.
    ~RgbaPngQueue();
    RgbaPngQueue(const RgbaPngQueue&) = delete;
    RgbaPngQueue& operator=(const RgbaPngQueue&) = delete;

    // Copies the screen (4 bytes a pixel) and writes it to the path later,
    // waiting first while the copies held would pass their bound; a screen
    // above the bound alone, or any when no thread could be started, is
    // written at once, uncopied. Throws the CliError of the first screen that
    // could not be written, if any was.
    void Write(const std::string& path, const std::string& displayName, int32_t width, int32_t height,
               const std::vector<uint8_t>& rgba);
    // Waits until every screen is written; throws as Write does.
    void Finish();

private:
    struct Screen {
        std::string path;
        std::string displayName;
        int32_t width;
        int32_t height;
        std::vector<uint8_t> rgba;
    };

    void Work();
    // With the lock held.
    void ThrowAnyFailure();

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Screen> waiting_;
    size_t heldBytes_ = 0;  // in the screens waiting or being written
    bool closing_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> workers_;
};

}  // namespace quorlan::cli

#endif
