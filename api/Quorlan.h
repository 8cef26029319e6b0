/*
 * Quorlan: reading and writing animated GIF files (GIF89a) for a host program.
 *
 * The host makes one context with initReadWrite, drives either the reading
 * sequence (ReadFileHeader, then ReadFrameHeader and ReadAnimGIFframe for each
 * wanted frame, in any order) or the writing sequence (WriteFileHeader, then
 * WriteAnimGIFframe once per frame), and destroys the context with
 * endReadWrite. Every call opens the named file, does its work and closes the
 * file before it returns. Every function but initReadWrite, endReadWrite,
 * GetReadWriteError and DescribeReadWriteError returns 1 for success and 0
 * for failure; GetReadWriteError then tells why.
 *
 * Contexts share nothing: different contexts may be used on different threads
 * at the same time. A context takes one call at a time; its calls may come
 * from different threads, one after another.
 *
 * Whatever a reading call reports comes from one version of the file. The
 * file's identity (volume, file number, size and modification times, as the
 * system keeps them) tells a call whether the file is still the one the
 * context read, so a file changed between calls, another one renamed over it
 * included, is never mixed with the one before: ReadFrameHeader reads the
 * file header again first, and ReadAnimGIFframe returns 0 without a host call
 * when the file changed after ReadFrameHeader selected the frame (the host
 * selects it again).
 *
 * A null path, sink or output fails a reading call: it returns 0, writes no
 * output (ReadFileHeader still sets a given imageCount to -1) and calls no
 * host object.
 *
 * All exported functions use C linkage and the C calling convention.
 */
#ifndef QUORLAN_API_QUORLAN_H
#define QUORLAN_API_QUORLAN_H

#include <stdint.h>

/* The host objects, and the codes the functions take and give: image types,
 * palette modes and failure reasons. */
#include "../host/HostInterfaces.h"

#if defined(_WIN32)
#define QUORLAN_CALL __cdecl
#if defined(QUORLAN_BUILDING_LIBRARY)
#define QUORLAN_API __declspec(dllexport)
#else
#define QUORLAN_API __declspec(dllimport)
#endif
#else
#define QUORLAN_CALL
#define QUORLAN_API __attribute__((visibility("default")))
#endif

/* Opaque to the host. */
class ReadWriteContext;

extern "C" {

/* A new context, or null when it cannot be made. */
QUORLAN_API ReadWriteContext* QUORLAN_CALL initReadWrite(void);

/* Destroy a context; null does nothing. The context is gone afterwards:
 * passing it to any function again, endReadWrite included, is an error of
 * the host that the library cannot detect, since telling an ended context
 * from a live one would mean reading memory that is no longer the library's. */
QUORLAN_API void QUORLAN_CALL endReadWrite(ReadWriteContext* ctx);

/* Logical screen size, number of images (-1 when the file cannot be opened or
 * is not a GIF, set also on failure) and looping count (1 without a looping
 * extension). */
QUORLAN_API int32_t QUORLAN_CALL ReadFileHeader(const char* path, int32_t* width, int32_t* height,
                                                int32_t* imageCount, int32_t* loopCount,
                                                ReadWriteContext* ctx);

/* Select frame frameIndex: report its position, transparent index and delay
 * (0 and 5 without a graphic control extension) and give the sink its type,
 * size and palette. */
QUORLAN_API int32_t QUORLAN_CALL ReadFrameHeader(const char* path, int32_t frameIndex, ImageSink* image,
                                                 int32_t* left, int32_t* top, int32_t* transparentIndex,
                                                 int32_t* delay, ReadWriteContext* ctx);

/* Deliver the rows of the selected frame to the sink; progress may be null. */
QUORLAN_API int32_t QUORLAN_CALL ReadAnimGIFframe(const char* path, ImageSink* image,
                                                  ProgressObserver* progress, ReadWriteContext* ctx);

/* Create the file: signature, logical screen, global colour table and, when
 * writeLoopExtension is nonzero, the looping extension with loopCount.
 * suppliedPalette holds 256 entries of 4 bytes and is read only for a
 * true-colour picture in kPaletteSupplied, which fails without it. A null
 * path or image fails; nothing is created or changed. */
QUORLAN_API int32_t QUORLAN_CALL WriteFileHeader(const char* path, ImageSource* image, int32_t loopCount,
                                                 int32_t paletteMode, const uint8_t* suppliedPalette,
                                                 int32_t writeLoopExtension, ReadWriteContext* ctx);

/* Append one frame. transparentIndex outside 0 to 255 means none; delay is in
 * hundredths of a second; progress may be null. No colour of a true-colour
 * frame is mapped onto its transparent index: an optimised local table then
 * holds at most 255 colours besides it, and on the fixed, a supplied or the
 * global table that entry is never chosen. A frame after the first goes
 * over the trailer that the previous one left, so a file whose last byte is
 * not a trailer (0x3B) gets no frame. A null path or image fails, and so
 * does a true-colour frame with a local table in kPaletteSupplied without
 * suppliedPalette. The file is a complete GIF after every successful call,
 * and unchanged after a failed one. */
QUORLAN_API int32_t QUORLAN_CALL WriteAnimGIFframe(const char* path, ImageSource* image,
                                                   int32_t useGlobalPalette, int32_t left, int32_t top,
                                                   int32_t delay, int32_t transparentIndex, int32_t paletteMode,
                                                   const uint8_t* suppliedPalette, ProgressObserver* progress,
                                                   ReadWriteContext* ctx);

/* Frame disposal and frame facts, added after the seven. */

/* Disposal method (0-3) written in the graphic control extension of every
 * frame that WriteAnimGIFframe writes on this context from now on; a new
 * context writes 3. Returns 1, or 0 (nothing changed) for a method outside
 * 0-3 or a null context. */
QUORLAN_API int32_t QUORLAN_CALL SetFrameDisposal(int32_t disposalMethod, ReadWriteContext* ctx);

/* Facts of the frame that the last successful ReadFrameHeader on this context
 * selected: the disposal method and the transparency flag of the graphic
 * control extension that stands between the previous image (or the screen
 * descriptor) and this image (the last one, if several; 0 and 0 without
 * one), whether there is one, and the descriptor's interlace flag (0 or 1).
 * Returns 1; returns 0 and writes nothing when no frame is selected (a new
 * context, after ReadFileHeader or WriteFileHeader, after a failed
 * ReadFrameHeader) or for a null context or null output. */
QUORLAN_API int32_t QUORLAN_CALL GetFrameControl(int32_t* disposalMethod, int32_t* transparencyFlag,
                                                 int32_t* hasControlExtension, int32_t* interlaced,
                                                 ReadWriteContext* ctx);

/* Failure reasons, added after the nine. */

/* The reason (a ReadWriteError, declared with the host interfaces) of the
 * context's last failed call, 0 after a success; kReadWriteInvalidArgument
 * for a null context. */
QUORLAN_API int32_t QUORLAN_CALL GetReadWriteError(ReadWriteContext* ctx);

/* A fixed English sentence for a reason code, and one for an unknown code;
 * never null. */
QUORLAN_API const char* QUORLAN_CALL DescribeReadWriteError(int32_t code);

/* How a file ends and a frame's colour table, added after the eleven. */

/* How the file whose header this context read last (by ReadFileHeader, or by
 * a ReadFrameHeader that found the file changed) ends, as the walk that
 * counts its images found it; also after a ReadFileHeader that failed
 * because the file is damaged. headerWhole: the signature, the screen
 * descriptor and the global colour table are all there. imagesStarted: the
 * complete images, plus 1 when the file ends inside an image whose 9-byte
 * descriptor is whole. trailer: a trailer byte (0x3B) stands at a block
 * boundary somewhere after the header. The walk goes on past a trailer and
 * counts the images after it, so trailer says the file has one, not that it
 * is its last byte; an image cut short after the trailer still makes
 * imagesStarted one more than imageCount.
 * Returns 1; returns 0 and writes nothing when no walk reached the end of a
 * file (a new context; the last ReadFileHeader could not open or read the
 * file, or found it not a GIF) or for a null context or null output. */
QUORLAN_API int32_t QUORLAN_CALL GetFileEnding(int32_t* headerWhole, int32_t* imagesStarted, int32_t* trailer,
                                               ReadWriteContext* ctx);

/* Whether the frame that the last successful ReadFrameHeader on this context
 * selected has a local colour table (localTable, 0 or 1), and whether that
 * table is another than the global one (otherThanGlobal: 1 when its size or
 * any entry differs, 0 without a local table). Returns 1; returns 0 and
 * writes nothing when no frame is selected (as for GetFrameControl) or for a
 * null context or null output. */
QUORLAN_API int32_t QUORLAN_CALL GetFrameColourTable(int32_t* localTable, int32_t* otherThanGlobal,
                                                     ReadWriteContext* ctx);
}

#endif
