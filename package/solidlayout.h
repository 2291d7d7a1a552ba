// The solid form of the package: the files' bytes, in manifest order, as one
// sequence cut into segments of `Segment` bytes; segment j goes to LZMA
// stream j mod `Streams`, and the streams decode side by side on as many
// cores while the files are still written in order. kxpack makes one
// segment per stream, each stream a contiguous share of the bytes (which
// compresses best); readers take any length of 64 KB or more. Each stream is
// the 5 LZMA property bytes followed by the LZMA data, without end mark. The
// streams lie one after the other from the stub's end to the manifest block.
// `Filter`, when present and not empty, names a filter the bytes went
// through before compression: this reader knows none and refuses the package.
//
// The manifest keeps its sections and adds one, [Solid]: Streams, Segment,
// (Filter,) then per stream k StreamkPos (absolute offset), StreamkLen (its
// bytes, properties included) and StreamkSize (its decoded bytes). Every
// entry's `filepos` is -1: a reader that does not know the form finds no
// record there and refuses the package before it creates any file.
#pragma once

// ASCII names: kxpack writes them, the reader widens them.
#define SOLID_SECTION "Solid"
#define SOLID_KEY_STREAMS "Streams"
#define SOLID_KEY_SEGMENT "Segment"
#define SOLID_KEY_FILTER "Filter"
#define SOLID_KEY_STREAM "Stream"  // + k + one of the three below
#define SOLID_KEY_POS "Pos"
#define SOLID_KEY_LEN "Len"
#define SOLID_KEY_SIZE "Size"

enum {
    SOLID_FILEPOS = -1,
    SOLID_PROPS_SIZE = 5,
    SOLID_MAX_STREAMS = 8,
    // A reader allocates one dictionary per stream, whatever the package
    // says: a stream's dictionary is its output buffer too.
    SOLID_MIN_SEGMENT = 65536,
    SOLID_MAX_DICTIONARY = 32 << 20,
};
