// A host program built as a real one is: it loads the library at run time,
// finds its nine functions by name, reads every GIF below a folder (every
// frame header, frame control, row and palette) and writes a set of GIFs of
// every image type, palette mode and disposal method. It prints one line per
// item with a 64-bit FNV-1a digest, so two builds of the library can be
// compared byte for byte.
//
//   DigestHost LIBRARY CORPUS_FOLDER WORK_FOLDER
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "api/Quorlan.h"

namespace fs = std::filesystem;

namespace {

// The exclusive or comes before the multiplication, which is what makes this the 1a form. With a
// count of 0 the bytes are not touched and the starting value comes back.
uint64_t Fnv1a(const uint8_t* bytes, size_t count) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string Hex(uint64_t value) {
    // Sixteen digits and the closing zero. Leading zeros are kept, so each digest has the same
    // width.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The types are taken from the declarations in the API header, so a changed signature carries over
// here. decltype does not use the functions themselves, so the program need not link against the
// library. The pointers may be called only after Load has returned true.
struct Library {
    decltype(&initReadWrite) init = nullptr;
    decltype(&endReadWrite) end = nullptr;
    decltype(&ReadFileHeader) readFileHeader = nullptr;
    decltype(&ReadFrameHeader) readFrameHeader = nullptr;
    decltype(&ReadAnimGIFframe) readFrame = nullptr;
    decltype(&WriteFileHeader) writeFileHeader = nullptr;
    decltype(&WriteAnimGIFframe) writeFrame = nullptr;
    decltype(&SetFrameDisposal) setFrameDisposal = nullptr;
    decltype(&GetFrameControl) getFrameControl = nullptr;
};

// Looks up one name and stores it as the pointer type of the field passed in. False means the name
// was not found, and the field is then null.
template <typename Function>
bool Find(void* module, const char* name, Function& function) {
#if defined(_WIN32)
    // Through the generic function type, which any function pointer converts to quietly.
    function = reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(module), name)));
#else
    function = reinterpret_cast<Function>(dlsym(module, name));
#endif
    return function != nullptr;
}

bool Load(const char* path, Library& library) {
#if defined(_WIN32)
    void* module = LoadLibraryA(path);
#else
    // RTLD_NOW resolves the library's function references at once, so an unresolved one fails here
    // rather than in the middle of a run.
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
    if (module == nullptr) return false;
    // The chain stops at the first missing name and leaves the later fields null. The module is
    // not closed, since the pointers hold only while it is loaded.
    return Find(module, "initReadWrite", library.init) && Find(module, "endReadWrite", library.end) &&
           Find(module, "ReadFileHeader", library.readFileHeader) &&
           Find(module, "ReadFrameHeader", library.readFrameHeader) &&
           Find(module, "ReadAnimGIFframe", library.readFrame) &&
           Find(module, "WriteFileHeader", library.writeFileHeader) &&
           Find(module, "WriteAnimGIFframe", library.writeFrame) &&
           Find(module, "SetFrameDisposal", library.setFrameDisposal) &&
           Find(module, "GetFrameControl", library.getFrameControl);
}

void Print(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
}

// Each value gets a space in front, so {3, -1} gives " 3 -1" and can be joined straight to a name
// or another list.
std::string Numbers(std::initializer_list<int32_t> values) {
    std::string text;
    for (int32_t value : values) text += " " + std::to_string(value);
    return text;
}

// Prints every palette and row it is given, prefixed by the item's name.
class DigestSink : public ImageSink {
public:
    // Set by ReadOne before each frame, as the callbacks themselves are not told which file they
    // belong to.
    std::string item;

    int32_t QUORLAN_HOSTCALL SetSize(int32_t, int32_t, int32_t width, int32_t height) override {
        // SetRow is given no width, so it relies on the one kept here; the size has to arrive
        // before the rows.
        width_ = width;
        Print(item + " size" + Numbers({width, height}));
        return 1;
    }
    int32_t QUORLAN_HOSTCALL SetType(int32_t, int32_t, int32_t type) override {
        Print(item + " type" + Numbers({type}));
        return 1;
    }
    int32_t QUORLAN_HOSTCALL SetPalette(int32_t, int32_t, const uint8_t* entries, int32_t byteCount) override {
        // Held to 0 to 1024 bytes, that is 256 entries of four. A negative count would turn into a
        // huge size_t in Fnv1a. The line still prints the count as it was received.
        const int32_t counted = byteCount < 0 ? 0 : byteCount > 1024 ? 1024 : byteCount;
        Print(item + " palette" + Numbers({byteCount}) + " " + Hex(Fnv1a(entries, counted)));
        return 1;
    }
    int32_t QUORLAN_HOSTCALL SetRow(int32_t, int32_t, int32_t row, const uint8_t* data) override {
        // Rounds the width up to a multiple of 32 bytes, so 33 gives 64, and the digest takes in
        // the padding after the last pixel. The row handed over must therefore be readable to that
        // length. Before any SetSize the count is 0.
        const int32_t bytes = width_ > 0 ? (width_ + 31) / 32 * 32 : 0;
        Print(item + " row" + Numbers({row}) + " " + Hex(Fnv1a(data, bytes)));
        return 1;
    }

private:
    int32_t width_ = 0;
};

// A picture made up from its size and a formula of the row and column.
class PatternSource : public ImageSource {
public:
    int32_t type = kImage256Colours;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t palette[1024] = {};
    // Must be set before GetRow is called, since calling an empty std::function throws. Component
    // is 0 to 2 for true colour and 0 for the indexed types.
    std::function<uint8_t(int32_t column, int32_t row, int32_t component)> pixel;

    int32_t QUORLAN_HOSTCALL GetSize(int32_t, int32_t, int32_t* w, int32_t* h) override {
        *w = width;
        *h = height;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL GetType(int32_t, int32_t, int32_t* t) override {
        *t = type;
        return 1;
    }
    int32_t QUORLAN_HOSTCALL GetPalette(int32_t, int32_t, uint8_t* entries) override {
        // The whole 1024 bytes are copied whatever the type, so the receiving buffer needs room
        // for 256 entries even for a picture of two colours.
        std::copy(std::begin(palette), std::end(palette), entries);
        return 1;
    }
    int32_t QUORLAN_HOSTCALL GetRow(int32_t, int32_t, int32_t row, uint8_t* buffer) override {
        if (type == kImageTrueColour) {
            for (int32_t x = 0; x < width; ++x)
                for (int32_t c = 0; c < 3; ++c) buffer[x * 3 + c] = pixel(x, row, c);
            return 1;
        }
        const int32_t bits = type == kImageTwoColours ? 1 : type == kImageSixteenColours ? 4 : 8;
        // Rounded up to whole bytes: 37 pixels of 1 bit take (37 + 7) / 8 = 5 bytes, and 33 of 4
        // bits take 139 / 8 = 17.
        const int32_t bytes = (width * bits + 7) / 8;
        // The indices are or-ed in below, so bits left from an earlier row would otherwise mix
        // with them.
        std::fill(buffer, buffer + bytes, uint8_t{0});
        for (int32_t x = 0; x < width; ++x) {
            const int32_t bit = x * bits;
            const uint8_t index = static_cast<uint8_t>(pixel(x, row, 0) & ((1 << bits) - 1));
            // The leftmost pixel lands in the highest bits. At 4 bits, column 1 starts at bit 4
            // and shifts by 8 - 4 - 4 = 0; at 1 bit, column 10 goes to byte 1 shifted by 8 - 1 - 2
            // = 5.
            buffer[bit / 8] |= static_cast<uint8_t>(index << (8 - bits - bit % 8));
        }
        return 1;
    }
};

// Counts the steps so that the number of progress calls is compared between builds too. Step
// answers with the new count, 1 for the first call.
class CountingProgress : public ProgressObserver {
public:
    int32_t steps = 0;
    int32_t QUORLAN_HOSTCALL Begin() override { return 1; }
    int32_t QUORLAN_HOSTCALL End() override { return 1; }
    int32_t QUORLAN_HOSTCALL Step(int32_t, int32_t) override { return ++steps; }
};

// Fills each output variable before its first use, so a value the library did not write prints as
// -7777 instead of an indeterminate one.
constexpr int32_t kUnset = -7777;
constexpr int32_t kMostFramesRead = 10000;

// Follows the reading order of the API with one context for the whole file: file header, then for
// each frame its header, its control values and its pixels. The results of failed calls are
// printed as well, so builds are also compared in how they refuse a file.
void ReadOne(const Library& library, const fs::path& file, const std::string& name) {
    ReadWriteContext* ctx = library.init();
    if (ctx == nullptr) {
        Print(name + " no context");
        return;
    }
    const std::string path = file.string();
    int32_t width = kUnset, height = kUnset, imageCount = kUnset, loopCount = kUnset;
    const int32_t header = library.readFileHeader(path.c_str(), &width, &height, &imageCount, &loopCount, ctx);
    Print(name + " header" + Numbers({header, width, height, imageCount, loopCount}));
    // Declared outside the loop, unlike left and top below: if getFrameControl writes nothing, the
    // line repeats the previous frame's values rather than kUnset.
    int32_t disposal = kUnset, transparency = kUnset, hasControl = kUnset, interlaced = kUnset;
    // No frames are read after a failed header, nor from a file of 10000 images or more; such a
    // file contributes its header line alone.
    const int32_t frames = header == 1 && imageCount < kMostFramesRead ? imageCount : 0;
    DigestSink sink;
    CountingProgress progress;
    for (int32_t frame = 0; frame < frames; ++frame) {
        sink.item = name + " frame " + std::to_string(frame);
        int32_t left = kUnset, top = kUnset, transparent = kUnset, delay = kUnset;
        const int32_t found =
            library.readFrameHeader(path.c_str(), frame, &sink, &left, &top, &transparent, &delay, ctx);
        Print(sink.item + " header" + Numbers({found, left, top, transparent, delay}));
        const int32_t control = library.getFrameControl(&disposal, &transparency, &hasControl, &interlaced, ctx);
        Print(sink.item + " control" + Numbers({control, disposal, transparency, hasControl, interlaced}));
        // A frame whose header fails has no pixels read, but the frames after it are still tried.
        if (found != 1) continue;
        progress.steps = 0;
        // readFrame takes no frame number, so it has to come after readFrameHeader for the same
        // frame with the same context.
        const int32_t read = library.readFrame(path.c_str(), &sink, &progress, ctx);
        Print(sink.item + " pixels" + Numbers({read, progress.steps}));
    }
    library.end(ctx);
}

// A file that cannot be opened gives no bytes, so WriteOne reports size 0 and the digest's
// starting value.
std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// FilesToWrite fills these by position and they share one type, so a reordered field would compile
// and quietly change the output.
struct FrameToWrite {
    int32_t width, height, useGlobalPalette, left, top, delay, transparentIndex, paletteMode;
};

struct FileToWrite {
    std::string name;
    int32_t type, width, height, paletteMode, loopCount, writeLoopExtension;
    std::vector<FrameToWrite> frames;
    int32_t disposal = kUnset;  // given to SetFrameDisposal before the frames; kUnset: never called
};

// Palettes and pictures that differ from frame to frame and type to type.
void Paint(PatternSource& source, int32_t type, int32_t variant) {
    // Sums are cut to 8 bits. Entry 1 of variant 1 is 7 + 31 = 38, then 255 - 1 + 17 = 271, kept
    // as 15, then 1 + 1 = 2.
    source.type = type;
    for (int32_t i = 0; i < 256; ++i) {
        source.palette[i * 4 + 0] = static_cast<uint8_t>(i * 7 + variant * 31);
        source.palette[i * 4 + 1] = static_cast<uint8_t>(255 - i + variant * 17);
        source.palette[i * 4 + 2] = static_cast<uint8_t>(i * i + variant);
        source.palette[i * 4 + 3] = 0xA5;  // ignored by the library
    }
    // variant is captured by value because the function is called after Paint has returned. At
    // column 2, row 1, component 0 of variant 0 the result is 6 + 5 = 11, which GetRow masks to 1
    // for two colours and leaves at 11 for sixteen.
    source.pixel = [variant](int32_t x, int32_t y, int32_t c) {
        return static_cast<uint8_t>(x * (c + 1) * 3 + y * (5 - c) + ((x ^ y) & 0x10) * c + variant * 13);
    };
}

// Writes one file through a single context: header, disposal if one is given, then the frames. The
// header sees the picture as variant 0 and the frames count on from 1, so each has its own palette
// and pixels. The results of the calls are gathered into one line, and a failed call does not stop
// the later ones.
void WriteOne(const Library& library, const fs::path& folder, const FileToWrite& file,
              const uint8_t* suppliedPalette) {
    const std::string path = (folder / file.name).string();
    ReadWriteContext* ctx = library.init();
    if (ctx == nullptr) {
        Print(file.name + " no context");
        return;
    }
    PatternSource source;
    Paint(source, file.type, 0);
    source.width = file.width;
    source.height = file.height;
    std::string results = Numbers({library.writeFileHeader(path.c_str(), &source, file.loopCount, file.paletteMode,
                                                           suppliedPalette, file.writeLoopExtension, ctx)});
    if (file.disposal != kUnset) results += Numbers({library.setFrameDisposal(file.disposal, ctx)});
    int32_t number = 0;
    for (const FrameToWrite& frame : file.frames) {
        Paint(source, file.type, ++number);
        source.width = frame.width;
        source.height = frame.height;
        CountingProgress progress;
        // A braced list is evaluated from left to right, so progress.steps is read after
        // writeFrame has done its counting. As ordinary function arguments the two would have no
        // fixed order.
        results += Numbers({library.writeFrame(path.c_str(), &source, frame.useGlobalPalette, frame.left, frame.top,
                                               frame.delay, frame.transparentIndex, frame.paletteMode,
                                               suppliedPalette, &progress, ctx),
                            progress.steps});
    }
    // Ended before the file is read back, so the digest covers whatever this call may still write.
    library.end(ctx);
    const std::vector<uint8_t> bytes = FileBytes(path);
    Print("write " + file.name + results + " bytes " + std::to_string(bytes.size()) + " " +
          Hex(Fnv1a(bytes.data(), bytes.size())));
}

// The table mixes plain frames with values at the edges: transparent indices of -1, 255, 256 and
// 300, a delay and a loop count of 65535, and frames that touch the screen's border, such as 31
// wide at left 33 on a screen of 64. The true-colour files give no disposal, so setFrameDisposal
// is not called for them. Changing any number changes the printed digests, so compared builds must
// be run with the same table.
std::vector<FileToWrite> FilesToWrite() {
    return {
        {"two-colours.gif", kImageTwoColours, 37, 21, 0, 0, 1,
         {{37, 21, 1, 0, 0, 10, -1, 0}, {20, 9, 0, 5, 7, 65535, 1, 0}}, 1},
        {"sixteen-colours.gif", kImageSixteenColours, 33, 17, 0, 3, 1,
         {{33, 17, 0, 0, 0, 4, 300, 0}, {32, 16, 1, 1, 1, 7, 15, 0}}, 2},
        {"256-colours.gif", kImage256Colours, 64, 48, 0, 1, 0,
         {{64, 48, 1, 0, 0, 0, 0, 0}, {31, 47, 0, 33, 1, 2, 255, 0}, {64, 1, 1, 0, 47, 9, 256, 0}}, 0},
        {"256-colours-other-kind.gif", kImage256ColoursOtherKind, 40, 40, 0, 65535, 1,
         {{40, 40, 0, 0, 0, 12, 3, 0}}, 4},
        {"true-colour-optimised.gif", kImageTrueColour, 97, 61, kPaletteOptimised, 0, 1,
         {{97, 61, 1, 0, 0, 8, -1, 0}, {50, 30, 0, 10, 20, 8, 7, kPaletteOptimised}}},
        {"true-colour-fixed.gif", kImageTrueColour, 80, 45, kPaletteFixed, 2, 1,
         {{80, 45, 1, 0, 0, 5, -1, 0}, {79, 44, 0, 1, 1, 5, 100, kPaletteFixed}}},
        {"true-colour-supplied.gif", kImageTrueColour, 70, 35, kPaletteSupplied, 0, 0,
         {{70, 35, 1, 0, 0, 6, -1, 0}, {35, 35, 0, 35, 0, 6, 0, kPaletteSupplied},
          {70, 10, 0, 0, 25, 6, -1, kPaletteOptimised}}},
    };
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);  // the same line ends as elsewhere
#endif
    // Wrong usage returns 2 and a library that cannot be loaded returns 1, so a script can tell
    // them apart.
    if (argc != 4) {
        std::fputs("usage: DigestHost LIBRARY CORPUS_FOLDER WORK_FOLDER\n", stderr);
        return 2;
    }
    Library library;
    if (!Load(argv[1], library)) {
        std::fprintf(stderr, "cannot load the nine functions from %s\n", argv[1]);
        return 1;
    }
    const fs::path corpus = argv[2];
    std::vector<fs::path> gifs;
    // The extension is compared with its case, so a file ending in .GIF is passed over.
    for (const auto& entry : fs::recursive_directory_iterator(corpus))
        if (entry.is_regular_file() && entry.path().extension() == ".gif") gifs.push_back(entry.path());
    // Directory order is unspecified. Sorting and naming by the path relative to the corpus, with
    // forward slashes, keeps the output the same wherever the folder lies and on either platform.
    std::sort(gifs.begin(), gifs.end(), [&](const fs::path& a, const fs::path& b) {
        return a.lexically_relative(corpus).generic_string() < b.lexically_relative(corpus).generic_string();
    });
    for (const fs::path& gif : gifs) ReadOne(library, gif, gif.lexically_relative(corpus).generic_string());

    const fs::path work = argv[3];
    std::error_code error;
    fs::create_directories(work, error);
    uint8_t suppliedPalette[1024];
    // 37 * i alone repeats after 256 bytes, which is 64 entries. Adding the entry number i / 4
    // breaks that: byte 0 is 0 but byte 256 is 64.
    for (int32_t i = 0; i < 1024; ++i) suppliedPalette[i] = static_cast<uint8_t>(i * 37 + i / 4);
    for (const FileToWrite& file : FilesToWrite()) WriteOne(library, work, file, suppliedPalette);
    return 0;
}
