/*
 * The host's picture and progress objects, as the library calls them, and the
 * codes that the library's functions take and give: image types, palette
 * modes and failure reasons.
 *
 * The library reaches these objects only through their tables of virtual
 * operations, so the position of every operation is part of the interface:
 * each class has exactly one table slot per position, in the order below.
 * The positions the library never calls hold placeholder operations. There is
 * no virtual destructor, because under the GCC ABI it would take two slots and
 * shift every operation; the destructors are protected instead, so nobody
 * deletes a host object through these types.
 *
 * On 32-bit Windows every operation uses the thiscall convention (the object
 * in ECX, the arguments on the stack, the callee removes them), which is what
 * both MSVC and mingw-w64 give member functions; QUORLAN_HOSTCALL says so
 * explicitly, so hosts built with either compiler share one table layout.
 *
 * Image type codes, palette entries and rows:
 *   1  two colours,        2 entries,   1 bit per pixel
 *   2  16 colours,        16 entries,   4 bits per pixel
 *   4  256 colours,      256 entries,   8 bits per pixel
 *   8  256 colours (a second kind, handled exactly like 4)
 *   16 true colour, written only: 3 bytes per pixel, red, green, blue
 * Palette entries are 4 bytes: red, green, blue, then a byte that is 0 in
 * what the library hands out and ignored in what it takes in.
 * Packed rows hold the leftmost pixel in the most significant bits.
 * Row numbers count from the bottom: row 0 is the bottom row of the picture.
 */
#ifndef QUORLAN_HOST_HOSTINTERFACES_H
#define QUORLAN_HOST_HOSTINTERFACES_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define QUORLAN_HOSTCALL __thiscall
#else
#define QUORLAN_HOSTCALL
#endif

enum ImageTypeCode : int32_t {
    kImageTwoColours = 1,
    kImageSixteenColours = 2,
    kImage256Colours = 4,
    kImage256ColoursOtherKind = 8,
    kImageTrueColour = 16,
};

/* How WriteFileHeader and WriteAnimGIFframe make the palette of a true-colour picture. */
enum PaletteMode : int32_t {
    kPaletteOptimised = 0, /* derived from the picture's colour statistics */
    kPaletteFixed = 1,     /* the reducer's fixed 216-colour palette */
    kPaletteSupplied = 2,  /* the 256 entries in suppliedPalette */
};

/* Why the last call on a context that failed did so; every export that takes
 * a context sets it, and a successful call sets kReadWriteOk. The values never
 * change. What a reason knows beyond its code (the system's error number for
 * kReadWriteCannotOpen and kReadWriteCannotWrite; for kReadWriteDamaged the
 * image the file ends in, -1 for its header, and the byte offset) is kept in
 * the context for the library's own use and not reported. */
enum ReadWriteError : int32_t {
    kReadWriteOk = 0,
    kReadWriteCannotOpen = 1,      /* the file cannot be opened or read */
    kReadWriteNotGif = 2,          /* the file does not begin with a GIF signature */
    kReadWriteDamaged = 3,         /* the file ends early, its image data is broken, or a file
                                      to append a frame to does not end in a trailer */
    kReadWriteNoSuchImage = 4,     /* the file holds no image of that index */
    kReadWriteFrameChanged = 5,    /* the file changed since ReadFrameHeader selected the frame */
    kReadWriteInvalidArgument = 6, /* a null or out-of-range argument, or a call out of order */
    kReadWriteHostRefused = 7,     /* the host's progress observer cancelled */
    kReadWriteReducerFailed = 8,   /* the colour reducer made no workspace, palette or map */
    kReadWriteOutOfMemory = 9,     /* an allocation failed */
    kReadWriteCannotWrite = 10,    /* a write failed: the disk is full, or another error */
};

/* The host picture a frame is read into. Every operation takes two leading
 * integers that the library always passes as 0; results are ignored. */
class ImageSink {
public:
    virtual int32_t QUORLAN_HOSTCALL Unused1(int32_t, int32_t) { return 0; }
    virtual int32_t QUORLAN_HOSTCALL Unused2(int32_t, int32_t) { return 0; }
    virtual int32_t QUORLAN_HOSTCALL Unused3(int32_t, int32_t) { return 0; }
    /* The frame's width and height in pixels. */
    virtual int32_t QUORLAN_HOSTCALL SetSize(int32_t, int32_t, int32_t width, int32_t height) = 0;
    /* The image type code: 1, 2 or 4 when reading. */
    virtual int32_t QUORLAN_HOSTCALL SetType(int32_t, int32_t, int32_t type) = 0;
    /* A 1024-byte buffer of which the first byteCount bytes (4 per entry) count. */
    virtual int32_t QUORLAN_HOSTCALL SetPalette(int32_t, int32_t, const uint8_t* entries, int32_t byteCount) = 0;
    virtual int32_t QUORLAN_HOSTCALL Unused7(int32_t, int32_t) { return 0; }
    /* One packed row, ((width + 31) / 32) * 32 bytes, zero after the last pixel.
     * The buffer is valid only during the call. */
    virtual int32_t QUORLAN_HOSTCALL SetRow(int32_t, int32_t, int32_t row, const uint8_t* data) = 0;

protected:
    ~ImageSink() = default;
};

/* The host picture a frame is written from. Every operation takes two leading
 * integers that the library always passes as 0; results are ignored. */
class ImageSource {
public:
    virtual int32_t QUORLAN_HOSTCALL Unused1(int32_t, int32_t) { return 0; }
    virtual int32_t QUORLAN_HOSTCALL Unused2(int32_t, int32_t) { return 0; }
    virtual int32_t QUORLAN_HOSTCALL Unused3(int32_t, int32_t) { return 0; }
    /* Store the picture's width and height in pixels. */
    virtual int32_t QUORLAN_HOSTCALL GetSize(int32_t, int32_t, int32_t* width, int32_t* height) = 0;
    /* Store the picture's image type code. */
    virtual int32_t QUORLAN_HOSTCALL GetType(int32_t, int32_t, int32_t* type) = 0;
    /* Fill the 1024-byte buffer with up to 256 palette entries. */
    virtual int32_t QUORLAN_HOSTCALL GetPalette(int32_t, int32_t, uint8_t* entries) = 0;
    virtual int32_t QUORLAN_HOSTCALL Unused7(int32_t, int32_t) { return 0; }
    /* Fill the buffer with the numbered row, packed in the picture's own
     * layout; the buffer holds ((width * 3 + 31) / 32) * 32 bytes. */
    virtual int32_t QUORLAN_HOSTCALL GetRow(int32_t, int32_t, int32_t row, uint8_t* buffer) = 0;

protected:
    ~ImageSource() = default;
};

/* Hears when row processing begins and ends, and is asked about every row. */
class ProgressObserver {
public:
    virtual int32_t QUORLAN_HOSTCALL Unused1() { return 0; }
    virtual int32_t QUORLAN_HOSTCALL Begin() = 0;
    virtual int32_t QUORLAN_HOSTCALL End() = 0;
    /* index rows are done out of total; return 0 to stop, nonzero to go on. */
    virtual int32_t QUORLAN_HOSTCALL Step(int32_t index, int32_t total) = 0;

protected:
    ~ProgressObserver() = default;
};

#endif
