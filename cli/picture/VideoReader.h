// Reads the frames of a video through FFmpeg's libraries: libavformat opens
// any container it knows, told by the content and not the name, and
// libavcodec decodes its video one frame at a time, so that a video is
// never held whole. Frames come as true-colour pictures of the first
// frame's size, each shown until the next begins.
#ifndef QUORLAN_CLI_PICTURE_VIDEOREADER_H
#define QUORLAN_CLI_PICTURE_VIDEOREADER_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/image/Picture.h"
#include "cli/picture/PictureSize.h"
#include "cli/support/ProgressBar.h"

namespace quorlan::cli {

// The part of a video read: the frames that begin from start seconds on,
// and before start + duration.
struct VideoRange {
    double start = 0;
    std::optional<double> duration;  // none: to the end
};

// Whether libavformat recognises the file's content, once it starts with
// none of the PNG, JPEG and GIF signatures, which are read as pictures.
// Throws a CliError naming a file that cannot be opened.
bool IsVideo(const std::string& path);

class VideoReader {
public:
    // Decodes the range once, for the frames' number and timing, drawing
    // its progress. Throws a CliError naming the file when libavformat
    // cannot open it, it holds no video stream or no frame in the range,
    // a frame is damaged, or a frame has more than maxPixels pixels or more
    // than a GIF can hold; Interrupted on a stop request.
    VideoReader(const std::string& path, VideoRange range, int64_t maxPixels, ProgressBar& progress);
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    const std::string& Path() const { return path_; }
    // The first frame's size, which every frame is read at.
    PictureSize Size() const { return size_; }
    // One per frame of the range, in hundredths of a second: the times the
    // frames begin, each rounded, taken from one another, so that they add
    // up to the range's length rounded. A GIF holds at most 65535.
    const std::vector<int32_t>& Delays() const { return delays_; }
    // Frame index (from 0) of the range. Frames read in increasing order are
    // decoded once; an earlier one than the last read starts the decoding
    // again from the range's start.
    Picture Read(size_t index);

private:
    class Decoding;

    std::string path_;
    VideoRange range_;
    PictureSize size_;
    std::vector<int32_t> delays_;
    std::unique_ptr<Decoding> decoding_;
    size_t next_ = 0;  // the frame of the range that decoding_ gives next
};

}  // namespace quorlan::cli

#endif
