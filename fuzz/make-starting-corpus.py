#!/usr/bin/env python3
"""Builds the fuzz targets' starting corpora from the GIF corpus (tests/corpus).

    make-starting-corpus.py CORPUS_DIR OUT_DIR

OUT_DIR/read gets every GIF as it is. OUT_DIR/lzw gets the image data of
each GIF's first frame (minimum code size byte and sub-blocks, as in the
file) and each .giflzw stream, behind the LZW target's four control bytes.
OUT_DIR/write gets the smaller GIFs, whose bytes the write target takes as
host choices. Nothing here is kept in the repository.
"""
import pathlib
import sys

# Framing 255 keeps the sub-blocks as they stand; the .giflzw streams have
# none, so they get 255-byte sub-blocks (framing 0).
RAW_FRAMING = bytes([255, 0, 0, 0])
FULL_SUB_BLOCKS = bytes([0, 0, 0, 0])
WRITE_INPUT_LIMIT = 16384


def first_image_data(gif: bytes):
    """The bytes from the first image's minimum code size byte on, or None."""
    if len(gif) < 13 or gif[:4] != b"GIF8":
        return None
    pos = 13
    if gif[10] & 0x80:
        pos += 3 << ((gif[10] & 7) + 1)
    while pos < len(gif):
        block = gif[pos]
        if block == 0x21:
            pos += 2
            while pos < len(gif) and gif[pos] != 0:
                pos += gif[pos] + 1
            pos += 1
        elif block == 0x2C:
            if pos + 10 > len(gif):
                return None
            packed = gif[pos + 9]
            pos += 10
            if packed & 0x80:
                pos += 3 << ((packed & 7) + 1)
            return gif[pos:] if pos < len(gif) else None
        else:
            pos += 1
    return None


def main():
    corpus, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    for target in ("read", "lzw", "write"):
        (out / target).mkdir(parents=True, exist_ok=True)
    for gif_path in sorted(corpus.rglob("*.gif")):
        name = "-".join(gif_path.relative_to(corpus).parts)
        gif = gif_path.read_bytes()
        (out / "read" / name).write_bytes(gif)
        data = first_image_data(gif)
        if data:
            (out / "lzw" / name).write_bytes(RAW_FRAMING + data)
        if len(gif) <= WRITE_INPUT_LIMIT:
            (out / "write" / name).write_bytes(gif)
    for stream in sorted(corpus.rglob("*.giflzw")):
        (out / "lzw" / stream.name).write_bytes(FULL_SUB_BLOCKS + stream.read_bytes())


if __name__ == "__main__":
    main()
