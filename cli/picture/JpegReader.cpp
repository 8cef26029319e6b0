#include "cli/picture/JpegReader.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "cli/support/CliError.h"
#include "cli/support/InputFile.h"

namespace quorlan::cli {
namespace {

// A progressive JPEG may hold any number of scans, each decoded over the
// whole picture: a few bytes of them can keep the decoder busy for hours.
// Real encoders write about ten.
constexpr int kMaxScans = 500;

// libjpeg's errors, and its warnings of corrupt data, keep their message and
// go back by a long jump to the setjmp of the function that made the failing
// call. Those functions hold no objects with destructors, so the jump skips
// nothing.
struct JpegErrors {
    jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it points to the whole
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnJpegError(j_common_ptr jpeg) {
    auto* errors = reinterpret_cast<JpegErrors*>(jpeg->err);
    (*jpeg->err->format_message)(jpeg, errors->text);
    std::longjmp(errors->jump, 1);
}

// Level -1 is a warning: the data is corrupt, and libjpeg would go on with
// pixels of its own making. Higher levels are traces, left unsaid.
void OnJpegMessage(j_common_ptr jpeg, int level) {
    if (level < 0) OnJpegError(jpeg);
}

void LimitScans(j_common_ptr jpeg) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(jpeg);
    if (decompress->input_scan_number <= kMaxScans) return;
    auto* errors = reinterpret_cast<JpegErrors*>(jpeg->err);
    std::snprintf(errors->text, sizeof errors->text, "more than %d progressive scans", kMaxScans);
    std::longjmp(errors->jump, 1);
}

struct JpegFile {
    std::FILE* file = nullptr;
    jpeg_decompress_struct jpeg{};
    JpegErrors errors{};
    jpeg_progress_mgr progress{};
    bool created = false;

    ~JpegFile() {
        if (created) jpeg_destroy_decompress(&jpeg);
        if (file != nullptr) std::fclose(file);
    }
};

bool ReadHeader(JpegFile& f) {
    if (setjmp(f.errors.jump)) return false;
    jpeg_create_decompress(&f.jpeg);
    f.created = true;
    f.progress.progress_monitor = LimitScans;
    f.jpeg.progress = &f.progress;
    jpeg_stdio_src(&f.jpeg, f.file);
    jpeg_read_header(&f.jpeg, TRUE);
    return true;
}

CliError Unreadable(const std::string& path, const JpegFile& f) {
    return FileError(path, std::string("unreadable JPEG (") + f.errors.text + ")");
}

void OpenAndReadHeader(JpegFile& f, const std::string& path) {
    f.file = std::fopen(InputSource(path).c_str(), "rb");
    if (f.file == nullptr) throw FileError(path, std::string("cannot open (") + std::strerror(errno) + ")");
    f.jpeg.err = jpeg_std_error(&f.errors.manager);
    f.errors.manager.error_exit = OnJpegError;
    f.errors.manager.emit_message = OnJpegMessage;
    if (!ReadHeader(f)) throw Unreadable(path, f);
    if (f.jpeg.jpeg_color_space == JCS_CMYK || f.jpeg.jpeg_color_space == JCS_YCCK) {
        throw FileError(path, "is a CMYK JPEG; only colour (RGB) and greyscale JPEGs can be frames");
    }
}

bool StartDecompress(JpegFile& f) {
    if (setjmp(f.errors.jump)) return false;
    f.jpeg.out_color_space = JCS_RGB;
    jpeg_start_decompress(&f.jpeg);
    return true;
}

bool ReadRow(JpegFile& f, JSAMPROW row) {
    if (setjmp(f.errors.jump)) return false;
    // The file is read as it comes, never suspended, so every call gives its row.
    jpeg_read_scanlines(&f.jpeg, &row, 1);
    return true;
}

bool FinishDecompress(JpegFile& f) {
    if (setjmp(f.errors.jump)) return false;
    jpeg_finish_decompress(&f.jpeg);
    return true;
}

// Row by row, so memory grows only with the rows the file really holds.
void ReadSamples(JpegFile& f, const std::string& path, Picture& picture) {
    if (!StartDecompress(f)) throw Unreadable(path, f);
    std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3);
    for (int32_t y = 0; y < picture.height; ++y) {
        if (!ReadRow(f, row.data())) throw Unreadable(path, f);
        picture.samples.insert(picture.samples.end(), row.begin(), row.end());
    }
    if (!FinishDecompress(f)) throw Unreadable(path, f);
}

}  // namespace

PictureSize ReadJpegSize(const std::string& path) {
    JpegFile f;
    OpenAndReadHeader(f, path);
    return PictureSize{f.jpeg.image_width, f.jpeg.image_height};
}

Picture ReadJpeg(const std::string& path) {
    JpegFile f;
    OpenAndReadHeader(f, path);
    Picture picture;
    picture.width = static_cast<int32_t>(f.jpeg.image_width);
    picture.height = static_cast<int32_t>(f.jpeg.image_height);
    try {
        ReadSamples(f, path, picture);
    } catch (const std::bad_alloc&) {
        throw FileError(path, std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                                  " pixels do not fit in memory");
    }
    return picture;
}

}  // namespace quorlan::cli
