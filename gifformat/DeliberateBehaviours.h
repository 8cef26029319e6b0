// The behaviours the library keeps on purpose where a GIF file or a host
// call leaves room for another answer. The code near each one names its entry
// here; each entry says what the library does, why, and which test shows it
// (suite.test, with the case where the test is a table).
#ifndef QUORLAN_GIFFORMAT_DELIBERATEBEHAVIOURS_H
#define QUORLAN_GIFFORMAT_DELIBERATEBEHAVIOURS_H

// Reading
//
// DelayWithoutControlExtension
//   Does: a frame with no graphic control extension before it anywhere in
//   the file reports a delay of 5 (kDefaultDelay, gifread/ImageHeaderReader.h).
//   Why: a frame that says nothing of its timing gets a short pause rather
//   than none; `quorlan info` shows the value as the library reports it.
//   Test: FrameHeaderTest.TransparentIndexAndDelayComeFromTheLastGraphicControlBefore
//   ("none: frame 0", "none: frame 1").
//
// TransparentIndexOfEveryFrame
//   Does: every frame reports a transparent index, whether the extension's
//   transparency flag is set or not; 0 (kDefaultTransparentIndex,
//   gifread/ImageHeaderReader.h) when no graphic control extension precedes
//   it.
//   Why: the flag is a fact of its own (GetFrameControl), so a host decides
//   what the index means; `quorlan extract` writes a tRNS chunk only when
//   asked to.
//   Test: FrameHeaderTest.TransparentIndexAndDelayComeFromTheLastGraphicControlBefore
//   ("transparency flag clear", "none: frame 0");
//   LocateImageFromTheStart.FindsTheImageWithTheLastGraphicControlBeforeIt
//   ("transparency flag clear still reports the index").
//
// ControlValuesCarriedOver
//   Does: a frame without an extension of its own reports the delay and
//   transparent index of the last graphic control extension before it, even
//   one before an earlier image; its disposal method and transparency flag
//   are not carried over.
//   Why: the delay and index are the values the walk to the image last met;
//   the frame control facts describe the frame's own extension only.
//   Test: FrameHeaderTest.TransparentIndexAndDelayComeFromTheLastGraphicControlBefore
//   ("earlier image's");
//   LocateImageFromTheStart.ReportsTheControlFactsOfTheExtensionSinceThePreviousImage
//   ("not carried over to the next image").
//
// EmptyFirstSubBlockEnds
//   Does: an application extension or a graphic control extension whose
//   first sub-block size is 0 ends at that byte, read as its terminator; such
//   a graphic control extension counts as met, with delay, index, disposal
//   and flag all 0.
//   Why: the 0 is a terminator wherever it stands, so the walk goes on at the
//   next block as it does after any extension.
//   Test: FileHeaderTest.LoopCountComesFromTheExtensionsBeforeTheFirstImage
//   ("after an application extension with no sub-blocks");
//   CountImagesIn.CountsCompleteImagesOfEveryShape ("graphic control of
//   size 0, its terminator");
//   LocateImageFromTheStart.FindsTheImageWithTheLastGraphicControlBeforeIt
//   ("graphic control of size 0: the next block follows").
//
// LoopCountFromSubBlockSizes
//   Does: an application extension whose sub-blocks are 11 and 3 bytes long
//   gives the looping count, whatever its identifier and sub-block number;
//   the last such extension before the first image wins, and a file without
//   one reads as 1.
//   Why: the sizes alone tell the looping extension, under any of the
//   identifiers writers use.
//   Test: FileHeaderTest.LoopCountComesFromTheExtensionsBeforeTheFirstImage
//   ("another identifier", "the last of two", "no application extension").
//
// SignatureIsGif8
//   Does: a file is a GIF when it begins with "GIF8"; the version bytes after
//   it are not examined.
//   Why: a file of an unknown version still reads as far as its blocks go.
//   Test: CountImagesIn.CountsCompleteImagesOfEveryShape ("version bytes not
//   examined", "fourth byte not 8").
//
// ImagesAfterTheTrailer
//   Does: the walk over the blocks does not stop at a trailer byte, nor at
//   any other byte that starts neither an extension nor an image: images
//   after a trailer are counted and read.
//   Why: the count, the frames and the frame directory follow the one walk,
//   so what is counted can be read (CountedFramesReadable).
//   Test: CountImagesIn.CountsCompleteImagesOfEveryShape ("image after the
//   trailer", "stray bytes between blocks");
//   FileHeaderTest.SucceedsOnceABlockOtherThanAnExtensionFollows ("image
//   after the trailer").
//
// OneTypeForEveryFrame
//   Does: the image type of a file is deep enough for every colour table it
//   holds, global and local, and every frame goes out under it.
//   Why: a frame whose local table is larger than the global one would
//   otherwise lose the high bits of its indices.
//   Test: FileHeaderTest.TypeIsDeepEnoughForEveryColourTable;
//   OddFilesAgainstGiflib.EveryFrameHasTheTypeOfTheDeepestTable.
//
// CountedFramesReadable
//   Does: counting and locating walk every block by the same rule (the
//   extensions between a local table and the minimum code size included),
//   so frame k is the k-th image counted and every counted frame is found.
//   Why: a host that reads the frames the count promises never meets one
//   that is not there.
//   Test: OddFilesAgainstGiflib.CountAndFramesAreTheImagesGiflibSees;
//   LocateImageFrom.FindsWhatTheWalkFromTheStartFinds.
//
// FrameCutShortFails
//   Does: image data that ends before the frame's last pixel, by an end
//   code, the block terminator or the end of the file, fails the frame
//   wherever it ends, after the complete rows before it; the row it cuts
//   short is never delivered.
//   Why: no row carries another row's pixels, and a host never takes a
//   damaged frame for a whole one.
//   Test: FrameReaderTest.DataEndingBeforeTheLastPixelFailsWhereverItEnds.
//
// OneVersionOfTheFile
//   Does: ReadFrameHeader reads the file header again when the file changed
//   since it was read, and ReadAnimGIFframe refuses (kReadWriteFrameChanged)
//   the pixels of a frame selected before the file changed.
//   Why: whatever a reading call reports comes from one version of the file.
//   Test: ChangedFile.PixelsOfAFrameSelectedBeforeTheFileChangedAreRefused;
//   ChangedFile.EveryFrameReadsAsAFreshContextReadsIt.
//
// Reading and writing
//
// NullArgumentsFail
//   Does: a null path, picture, output, or supplied palette that the palette
//   mode reads fails the call (kReadWriteInvalidArgument) with nothing
//   written; a failed reading call calls no host object, and ReadFileHeader
//   still reports -1 images.
//   Why: the library never writes through a pointer it was not given.
//   Test: ReadingNullArguments.FileHeaderRefusesAMissingPathOrOutput,
//   ReadingNullArguments.FrameHeaderRefusesAMissingPathSinkOrOutput,
//   ReadingNullArguments.PixelsRefuseAMissingPathOrSink;
//   NullInHeader.FailsBeforeTheFileOrLeavesNothingOut;
//   NullInFrame.FailsBeforeTheFileOrWritesTheFrame.
//
// Writing
//
// DisposalRestoreToPrevious
//   Does: a frame is written with disposal method 3, restore to previous
//   (kDisposalRestoreToPrevious, context/ReadWriteContext.h), until
//   SetFrameDisposal says otherwise; a new file header keeps the method set.
//   Why: hosts that never call SetFrameDisposal get the files they always
//   got.
//   Test: WriterTest.DisposalThreeIsTheDefaultAndOutlivesANewFileHeader.
//
// TransparentEntryKeptFree
//   Does: no colour of a true-colour frame is mapped onto its transparent
//   index: an optimised local table holds at most 255 colours besides it,
//   and on the fixed, a supplied or the global table that entry is never
//   chosen.
//   Why: an opaque pixel would otherwise show as a hole.
//   Test: TransparentEntry.NoOpaquePixelIsMappedOntoIt.
//
// AppendOverTheTrailerOnly
//   Does: a frame after the first replaces the trailer that the previous one
//   left; a file whose last byte is not a trailer gets no frame
//   (kReadWriteDamaged) and stays as it was.
//   Why: a frame after other bytes would be lost to readers, and a file that
//   ends otherwise is not the one this context wrote.
//   Test: NotEndingInTrailer.RefusesTheFrameAndLeavesTheFile (every case of
//   Endings).

#endif
