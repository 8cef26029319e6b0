/*
 * The host's picture and progress objects, as the library calls them.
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
