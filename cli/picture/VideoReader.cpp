/*
 * Turns a video into frames and GIF delays by decoding it twice. The VideoReader constructor runs
 * one Decoding, checks every frame's size and keeps just the times, from which it derives the
 * delays. Read decodes again with a second Decoding, held between calls, and converts the frame
 * asked for to RGB at the first frame's size. Within Decoding, Next pulls one frame, feeding
 * packets when the decoder wants them, and Ticks, Size and Rgb speak of that frame until Next is
 * called again. Reading in rising order avoids starting over.
 */
#include "cli/picture/VideoReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

#include "cli/png/FrameSizeCheck.h"
#include "cli/support/CliError.h"
#include "cli/support/InputFile.h"
#include "cli/support/Interrupt.h"

namespace quorlan::cli {
namespace {

constexpr int64_t kMaxGifSide = 65535;
// Delays are in hundredths of a second, which a GIF stores in 16 bits.
constexpr int64_t kLongestDelay = 65535;
// The delay of a last frame whose length nothing tells.
constexpr int64_t kUnknownDelay = 10;

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G'};
constexpr unsigned char kJpegSignature[] = {0xFF, 0xD8, 0xFF};
constexpr unsigned char kGifSignature[] = {'G', 'I', 'F', '8'};

// avio_closep and its like take the address of a pointer so as to null it. The deleters pass the
// address of their own copy, as unique_ptr gives up its pointer itself.
struct IoClose {
    void operator()(AVIOContext* io) const { avio_closep(&io); }
};
struct FormatClose {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecFree {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct SwsFree {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// The libraries' own messages would repeat, less clearly, what the
// refusals say.
void QuietLibraryLog() {
    // A static initialiser, so the level is set once, on the first call; it then holds for the
    // whole process.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    static_cast<void>(quiet);
}

std::string Reason(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool StartsWith(const std::string& start, const unsigned char* signature, size_t length) {
    const auto same = [](unsigned char expected, char read) { return expected == static_cast<unsigned char>(read); };
    return start.size() >= length && std::equal(signature, signature + length, start.begin(), same);
}

bool IsPicture(const std::string& source) {
    std::ifstream in(source, std::ios::binary);
    char start[sizeof kPngSignature] = {};
    in.read(start, sizeof start);
    const std::string read(start, static_cast<size_t>(in.gcount()));
    return StartsWith(read, kPngSignature, sizeof kPngSignature) ||
           StartsWith(read, kJpegSignature, sizeof kJpegSignature) ||
           StartsWith(read, kGifSignature, sizeof kGifSignature);
}

// The container format by the content alone: an empty name keeps the
// extension out of the guess.
const AVInputFormat* ProbeFormat(const std::string& source) {
    AVIOContext* opened = nullptr;
    if (avio_open(&opened, source.c_str(), AVIO_FLAG_READ) < 0) return nullptr;
    const std::unique_ptr<AVIOContext, IoClose> io(opened);
    const AVInputFormat* format = nullptr;
    if (av_probe_input_buffer2(io.get(), &format, "", nullptr, 0, 0) < 0) return nullptr;
    return format;
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

std::string NoFrameIn(const VideoRange& range) {
    if (range.duration) {
        return "holds no video frame from " + Seconds(range.start) + " to " + Seconds(range.start + *range.duration);
    }
    if (range.start > 0) return "holds no video frame from " + Seconds(range.start) + " on";
    return "holds no video frame that can be decoded";
}

}  // namespace

// Pictures are ruled out first, because libavformat knows picture files as formats too and the
// probe could accept them.
bool IsVideo(const std::string& path) {
    const std::string source = InputSource(path);
    if (IsPicture(source)) return false;
    QuietLibraryLog();
    return ProbeFormat(source) != nullptr;
}

// One pass through the frames of the range's start on, in the order they
// are shown.
class VideoReader::Decoding {
public:
    Decoding(const std::string& path, double start) : path_(path) {
        QuietLibraryLog();
        const std::string source = InputSource(path);
        const AVInputFormat* container = ProbeFormat(source);
        if (container == nullptr) throw FileError(path, "is not a video or picture file that can be read");
        AVFormatContext* opened = nullptr;
        int result = avformat_open_input(&opened, source.c_str(), container, nullptr);
        if (result < 0) throw FileError(path, "cannot be opened as a video (" + Reason(result) + ")");
        format_.reset(opened);
        result = avformat_find_stream_info(format_.get(), nullptr);
        if (result < 0) throw FileError(path, "cannot be read as a video (" + Reason(result) + ")");
        const AVCodec* decoder = nullptr;
        stream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream_ == AVERROR_STREAM_NOT_FOUND) throw FileError(path, "holds no video stream");
        if (stream_ < 0) throw FileError(path, "holds a video that cannot be decoded (no decoder for its coding)");
        const AVStream* stream = format_->streams[stream_];
        codec_.reset(avcodec_alloc_context3(decoder));
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        if (codec_ == nullptr || packet_ == nullptr || frame_ == nullptr) throw std::bad_alloc();
        result = avcodec_parameters_to_context(codec_.get(), stream->codecpar);
        if (result >= 0) result = avcodec_open2(codec_.get(), decoder, nullptr);
        if (result < 0) throw FileError(path, "holds a video that cannot be decoded (" + Reason(result) + ")");
        timeBase_ = stream->time_base;
        // A stream's first timestamp need not be 0: startTicks_ adds it to the requested start,
        // and Hundredths takes it off again.
        origin_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        startTicks_ = origin_ + TicksOf(start);
        const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        // The length of one frame in ticks: at 25 frames a second and a time base of 1/12800, 1/25
        // s is 512 ticks. Without a usable rate it stays 0, which the callers take as unknown.
        if (rate.num > 0 && rate.den > 0) interval_ = av_rescale_q(1, av_inv_q(rate), timeBase_);
        // Where the seek fails, decoding from the beginning reaches the start too.
        if (start > 0) av_seek_frame(format_.get(), stream_, startTicks_, AVSEEK_FLAG_BACKWARD);
    }

    // The size the stream declares, before any frame is decoded.
    PictureSize DeclaredSize() const {
        const AVCodecParameters* parameters = format_->streams[stream_]->codecpar;
        return PictureSize{parameters->width, parameters->height};
    }
    // The ticks of the stream's time base in seconds from its beginning.
    int64_t TicksOf(double seconds) const { return std::llround(seconds / av_q2d(timeBase_)); }
    // Between frames on average, in ticks; 0 when the stream does not say.
    int64_t Interval() const { return interval_; }
    // Ticks to hundredths of a second from the stream's beginning, rounded.
    int64_t Hundredths(int64_t ticks) const { return av_rescale_q(ticks - origin_, timeBase_, AVRational{1, 100}); }
    // The frames' estimated number from start to end ticks; 0 if unknown.
    int64_t EstimatedFrames(int64_t startTicks, int64_t endTicks) const {
        return interval_ > 0 ? std::max<int64_t>(1, (endTicks - startTicks) / interval_) : 0;
    }
    int64_t StartTicks() const { return startTicks_; }
    // Serves the progress estimate. Without a declared duration it equals the start, and
    // EstimatedFrames then gives 1 if the interval is known.
    int64_t EndTicks() const {
        const int64_t duration = format_->streams[stream_]->duration;
        return duration != AV_NOPTS_VALUE ? origin_ + duration : startTicks_;
    }

    // Decodes the next frame from the start on; false after the last.
    bool Next() {
        while (true) {
            // Releases the previous frame before the next is asked for. After Next returns false
            // there is thus no frame to convert, while ticks_ still holds the last one's time,
            // which the constructor uses.
            av_frame_unref(frame_.get());
            const int received = avcodec_receive_frame(codec_.get(), frame_.get());
            if (received == 0) {
                ticks_ = frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp
                                                                         : ticks_ + interval_;
                // The seek goes to a key frame at or before the start, as later frames build on
                // it, so decoding may begin early. The frames before the start are decoded but
                // passed over here.
                if (ticks_ >= startTicks_) return true;
                continue;
            }
            // A drained decoder that asks for more has nothing left either.
            if (received == AVERROR_EOF || (draining_ && received == AVERROR(EAGAIN))) return false;
            // EAGAIN means that the decoder needs input before it can give a frame. One packet may
            // not be enough, so the loop asks again after each.
            if (received != AVERROR(EAGAIN)) throw Damaged(received);
            SendPacket();
        }
    }
    // The frame decoded last: its time in ticks, and its size.
    int64_t Ticks() const { return ticks_; }
    PictureSize Size() const { return PictureSize{frame_->width, frame_->height}; }

    // The frame decoded last, in whatever pixel format, as RGB of the given
    // size.
    Picture Rgb(PictureSize size) {
        const AVFrame& frame = *frame_;
        // sws_getCachedContext takes over the released context: it returns the same one while
        // sizes and formats are unchanged, and otherwise frees it and makes another. Without the
        // release, scaler_ would free it a second time.
        scaler_.reset(sws_getCachedContext(scaler_.release(), frame.width, frame.height,
                                           static_cast<AVPixelFormat>(frame.format), static_cast<int>(size.width),
                                           static_cast<int>(size.height), AV_PIX_FMT_RGB24,
                                           SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                                           nullptr));
        if (scaler_ == nullptr) throw FileError(path_, "holds a frame whose pixels cannot be converted to RGB");
        // The frame's own colour coefficients and range, not libswscale's guess.
        const int colourSpace = frame.colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame.colorspace;
        // The output is full-range RGB (the 1), with brightness 0 and with contrast and saturation
        // at 1 << 16, which is 1.0 in 16.16 fixed point, so none of the three alters the picture.
        sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(colourSpace), frame.color_range == AVCOL_RANGE_JPEG,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        // Rows padded for libswscale's vector code, copied into the picture after.
        if (rgb_ == nullptr) {
            // Allocated on the first call and reused, so every call on one Decoding must ask for
            // the same size; Read passes size_ each time.
            rgb_.reset(av_frame_alloc());
            if (rgb_ == nullptr) throw std::bad_alloc();
            rgb_->format = AV_PIX_FMT_RGB24;
            rgb_->width = static_cast<int>(size.width);
            rgb_->height = static_cast<int>(size.height);
            if (av_frame_get_buffer(rgb_.get(), 0) < 0) throw std::bad_alloc();
        }
        sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, rgb_->data, rgb_->linesize);
        Picture picture;
        picture.width = static_cast<int32_t>(size.width);
        picture.height = static_cast<int32_t>(size.height);
        const size_t rowBytes = static_cast<size_t>(size.width) * 3;
        picture.samples.resize(rowBytes * static_cast<size_t>(size.height));
        for (int64_t y = 0; y < size.height; ++y) {
            // A row in rgb_ can be longer than rowBytes, so rows are found by linesize and just
            // their first rowBytes are copied.
            const uint8_t* row = rgb_->data[0] + y * rgb_->linesize[0];
            std::copy(row, row + rowBytes, picture.samples.begin() + static_cast<std::ptrdiff_t>(rowBytes * y));
        }
        return picture;
    }

private:
    // Reads on until one packet of the video stream has gone to the decoder, discarding those of
    // other streams such as sound, or until the file ends. Next calls it only after the decoder
    // answered EAGAIN, so the decoder has room for input and a negative result from sending is a
    // real error.
    void SendPacket() {
        while (true) {
            StopIfInterrupted();
            const int read = av_read_frame(format_.get(), packet_.get());
            if (read == AVERROR_EOF) {
                // Hands over the frames the decoder still holds.
                draining_ = true;
                // The null packet starts the draining; draining_ tells Next that an EAGAIN from
                // now on is the end.
                avcodec_send_packet(codec_.get(), nullptr);
                return;
            }
            if (read < 0) throw Damaged(read);
            const bool ours = packet_->stream_index == stream_;
            const int sent = ours ? avcodec_send_packet(codec_.get(), packet_.get()) : 0;
            // Unreferencing resets the packet, its stream index included, so ours and sent are
            // worked out before it.
            av_packet_unref(packet_.get());
            if (sent < 0) throw Damaged(sent);
            if (ours) return;
        }
    }
    CliError Damaged(int code) const {
        return FileError(path_, "is a damaged video: a frame cannot be decoded (" + Reason(code) + ")");
    }

    std::string path_;
    std::unique_ptr<AVFormatContext, FormatClose> format_;
    std::unique_ptr<AVCodecContext, CodecFree> codec_;
    std::unique_ptr<AVPacket, PacketFree> packet_;
    std::unique_ptr<AVFrame, FrameFree> frame_;
    std::unique_ptr<SwsContext, SwsFree> scaler_;
    std::unique_ptr<AVFrame, FrameFree> rgb_;  // of the size every frame is read at
    int stream_ = -1;
    AVRational timeBase_{1, 1};
    int64_t origin_ = 0;      // the stream's first time, in ticks
    int64_t startTicks_ = 0;  // the range's start
    int64_t interval_ = 0;
    int64_t ticks_ = 0;
    bool draining_ = false;
};

namespace {

void CheckFrameSize(const std::string& path, PictureSize size, int64_t maxPixels) {
    if (size.width > kMaxGifSide || size.height > kMaxGifSide) {
        throw FileError(path, std::to_string(size.width) + " x " + std::to_string(size.height) +
                                  " pixels is larger than a GIF can hold (65535 x 65535)");
    }
    CheckPixelLimit(path, size.width, size.height, maxPixels);
}

}  // namespace

VideoReader::VideoReader(const std::string& path, VideoRange range, int64_t maxPixels, ProgressBar& progress)
    : path_(path), range_(range) {
    Decoding decoding(path, range.start);
    const PictureSize declared = decoding.DeclaredSize();
    // Refuses a huge picture before decoding starts. Decoded frames are checked again in the loop,
    // as their size can differ from the declared one.
    CheckFrameSize(path, declared, maxPixels);
    const int64_t end = range.duration ? decoding.TicksOf(range.start + *range.duration)
                                       : std::numeric_limits<int64_t>::max();
    const int64_t estimated =
        decoding.EstimatedFrames(decoding.StartTicks(), range.duration ? end : decoding.EndTicks());
    // When each frame begins, in hundredths of a second, and when the last ends.
    std::vector<int64_t> times;
    int64_t lastEnd = 0;
    while (true) {
        StopIfInterrupted();
        if (!decoding.Next()) {
            const int64_t interval = decoding.Interval();
            // The -1 marks that no interval is known and leaves the last frame's end to the
            // fallback after the loop.
            lastEnd = interval > 0 ? decoding.Hundredths(std::min(decoding.Ticks() + interval, end)) : -1;
            break;
        }
        if (decoding.Ticks() >= end) {
            lastEnd = decoding.Hundredths(end);
            break;
        }
        const PictureSize size = decoding.Size();
        CheckFrameSize(path, size, maxPixels);
        // The first frame's size becomes every frame's: Read scales later frames to it, whatever
        // their own.
        if (times.empty()) size_ = size;
        // The total is at least one above the count, so a low or missing estimate never leaves the
        // frame number past it.
        progress.StartFrame(static_cast<int32_t>(times.size()),
                            static_cast<int32_t>(std::max<int64_t>(estimated, static_cast<int64_t>(times.size()) + 1)));
        // Timestamps out of order show as frames of no length.
        times.push_back(std::max(decoding.Hundredths(decoding.Ticks()), times.empty() ? 0 : times.back()));
    }
    progress.Finish();
    if (times.empty()) throw FileError(path, NoFrameIn(range));
    // Without an interval the last frame lasts as long as the one before it: times 0, 4, 8 give an
    // end of 12. A single frame gets kUnknownDelay.
    if (lastEnd < 0) {
        lastEnd = times.back() + (times.size() > 1 ? times.back() - times[times.size() - 2] : kUnknownDelay);
    }
    // The last end joins the list, so n frames have n + 1 times and n differences. The max keeps
    // the last delay from being negative.
    times.push_back(std::max(lastEnd, times.back()));
    // Delays are differences of times already rounded, so rounding errors do not add up: at 30
    // frames a second the times 0, 3, 7, 10 give delays of 3, 4, 3.
    for (size_t i = 0; i + 1 < times.size(); ++i) {
        delays_.push_back(static_cast<int32_t>(std::min(times[i + 1] - times[i], kLongestDelay)));
    }
}

// Defined here, where Decoding is complete, because destroying decoding_ needs its definition.
VideoReader::~VideoReader() = default;

// next_ counts the frames taken so far. A higher index goes on from there; one already passed, the
// last included, begins a new Decoding. After Read(4), Read(6) takes two more frames, but a second
// Read(4) takes five from the start. The range's end is not tested here, so index must stay below
// the number of delays.
Picture VideoReader::Read(size_t index) {
    if (decoding_ == nullptr || index < next_) {
        // Closes the old decoding before a new one opens. If opening throws, decoding_ is left
        // null and the next call starts over.
        decoding_.reset();
        decoding_ = std::make_unique<Decoding>(path_, range_.start);
        next_ = 0;
    }
    while (next_ <= index) {
        StopIfInterrupted();
        if (!decoding_->Next()) {
            throw FileError(path_, "ended before frame " + std::to_string(index) + " when read again");
        }
        ++next_;
    }
    return decoding_->Rgb(size_);
}

}  // namespace quorlan::cli
