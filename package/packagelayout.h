// The package appended behind the installer program: its byte layout, shared
// by the installer's reader and kxpack's writer.
//
// From the package's end backwards: a 144-byte trailer {inflated manifest
// length, manifest block length, 128-byte title field, 8 magic bytes}; before
// it the manifest block {inflated length, zlib stream of the UTF-16LE
// "fileinfo.ini"}; before that, from the end of the stub on, one record per
// file {chunk count, then per chunk: source length (2 bytes), block length
// (2 bytes), block {inflated length, zlib stream}}. All little-endian; every
// offset is absolute from the file's first byte.
//
// The package ends at the file's end, unless the installer was signed: then
// the certificate table follows it (see packagefile.h).
#pragma once

enum {
    PACKAGE_TRAILER_SIZE = 144,
    PACKAGE_TITLE_SIZE = 128,
    PACKAGE_TITLE_FROM_END = 136,  // the title field starts 136 bytes before the end
    PACKAGE_MAGIC_SIZE = 8,
    PACKAGE_CHUNK_SIZE = 32768,    // output capacity for one chunk
    PACKAGE_BLOCK_BUFFER = 65536,  // input buffer: a block length is 16 bits
    PACKAGE_CHUNK_HEAD = 4,
    // Smallest chunk: its head and a block of a length field and a stream byte.
    PACKAGE_MIN_CHUNK = PACKAGE_CHUNK_HEAD + 5,
    // Deflate never inflates by more than 1032:1, so a longer manifest text
    // cannot come out of the block.
    PACKAGE_MAX_INFLATE_RATIO = 1032,
};

// Written by kxpack, never read by the installer. Its last byte is not 0,
// which tells the package's end from a signer's alignment zeros.
#define PACKAGE_MAGIC "AABBCCDD"
