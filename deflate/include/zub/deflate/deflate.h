// DEFLATE compression (RFC 1951), and the zlib stream that PNG pictures and
// PDF's FlateDecode streams hold (RFC 1950), for builds that have no zlib.
//
// The data is compressed in one piece, in memory: LZ77 matches found through
// hash chains over a 32 KB window, with one step of lazy matching, cut into
// blocks each written with the smallest of its three forms (its own Huffman
// codes, the fixed codes, or stored as it is).  The output is what zlib's
// inflate reads; its size comes within a few per cent of zlib's default
// level on the data this system writes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zub::deflate {

// The raw DEFLATE stream of the bytes (its last block marked final).
std::vector<std::uint8_t> deflate(std::span<const std::uint8_t> bytes);

// The zlib stream of the bytes: a two-byte header (32 KB window, no preset
// dictionary), the DEFLATE stream and the Adler-32 checksum of the bytes.
std::vector<std::uint8_t> zlib_compress(std::span<const std::uint8_t> bytes);

// The Adler-32 checksum of the bytes, continued from `adler` (1 to start).
std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);

}  // namespace zub::deflate
