// Memory of reading one very large frame: writes a 16000 x 16000 GIF of a few
// flat colours with giflib (in a child process, so its memory stays out of
// the figures), then reads it through the exports and prints the process's
// resident memory before the read and at its peak. The library holds a row
// at a time, so the peak should stay within a few MiB of the baseline.
#include <gif_lib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "api/Quorlan.h"

namespace {

constexpr int kSide = 16000;

bool WriteLargeFrame(const std::string& path) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr) return false;
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    bool ok = map != nullptr && EGifPutScreenDesc(gif, kSide, kSide, 2, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, kSide, kSide, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(kSide);
    for (int y = 0; ok && y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) line[x] = static_cast<GifPixelType>((x / 1000 + y / 1000) % 4);
        ok = EGifPutLine(gif, line.data(), kSide) == GIF_OK;
    }
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    return ok;
}

// The resident set now, in KiB.
long ResidentKib() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = -1;
    std::fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakResidentKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Reads every byte of each row, as a host copying it would.
class TouchingSink : public ImageSink {
public:
    int32_t QUORLAN_HOSTCALL SetSize(int32_t, int32_t, int32_t width, int32_t) override {
        width_ = width;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL SetType(int32_t, int32_t, int32_t) override { return 1; }
    int32_t QUORLAN_HOSTCALL SetPalette(int32_t, int32_t, const uint8_t*, int32_t) override { return 1; }
    int32_t QUORLAN_HOSTCALL SetRow(int32_t, int32_t, int32_t, const uint8_t* data) override {
        for (int32_t i = 0; i < width_; ++i) sum += data[i];
        ++rows;
        return 1;
    }
    uint64_t sum = 0;
    int32_t rows = 0;

private:
    int32_t width_ = 0;
};

}  // namespace

int main() {
    const std::string path = (std::filesystem::temp_directory_path() / "quorlan-large-frame.gif").string();
    const pid_t child = fork();
    if (child == 0) _exit(WriteLargeFrame(path) ? 0 : 1);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    ReadWriteContext* ctx = initReadWrite();
    const long baseline = ResidentKib();
    int32_t width = 0, height = 0, count = 0, loop = 0;
    TouchingSink sink;
    int32_t left = 0, top = 0, transparentIndex = 0, delay = 0;
    const bool ok = ctx != nullptr && ReadFileHeader(path.c_str(), &width, &height, &count, &loop, ctx) == 1 &&
                    ReadFrameHeader(path.c_str(), 0, &sink, &left, &top, &transparentIndex, &delay, ctx) == 1 &&
                    ReadAnimGIFframe(path.c_str(), &sink, nullptr, ctx) == 1;
    const long peak = PeakResidentKib();
    endReadWrite(ctx);
    const uintmax_t bytes = std::filesystem::file_size(path);
    std::filesystem::remove(path);
    if (!ok || sink.rows != kSide) {
        std::fprintf(stderr, "the read failed\n");
        return 1;
    }
    std::printf("%d x %d frame, %lld bytes: resident %ld KiB before reading, peak %ld KiB, %ld KiB above "
                "(checksum %llu)\n",
                width, height, static_cast<long long>(bytes), baseline, peak, peak - baseline,
                static_cast<unsigned long long>(sink.sum));
    return 0;
}
