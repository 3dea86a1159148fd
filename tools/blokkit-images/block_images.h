// Blokkit's block images (unit cube, ten rod, hundred flat): which PNG
// sources there are, the rules each must keep, and the list of values made
// from them.  The pixels are packed as the activities' image arrays hold
// them (tools/kit-images).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "indexed_png.h"

namespace zub::art::blokkit {

struct BlockSpec {
    std::string name;  // source file name without ".png"
    int cells_across;  // unit cells
    int cells_down;
    int width;         // pixels
    int height;        // rows
    int value_count;   // values this image takes in the built-in list
};

// A cell is 4 x 4 pixels of face and one frame or groove line: a block of
// n x m cells is 5n + 1 by 5m + 1 pixels.
inline constexpr int kCell = 5;
inline constexpr std::uint8_t kFrameColour = 3;

// The three blocks in list order: unit cube, ten rod, hundred flat.
const std::vector<BlockSpec>& block_list();

// Total number of values of the list (the heights and pixel words of all three).
inline constexpr int kTotalBlockValues = 7 + 52 + 333;

// Every rule that the source of one block breaks, as readable messages
// (empty when the source is fine).  `unit` is the unit cube's source: the
// cells of the rod and the flat must show its face.  The rules:
//  - the size of its cells, the CGA colours, and no black pixel: the blocks
//    are put with the copy action so that they cover each other where they
//    meet, and black would cut holes into a neighbour;
//  - a brown frame all round: units (and rods) closed up one frame line over
//    the next look like separate pieces;
//  - every cell's face is the unit's face;
//  - the lines between the cells of a rod or a flat are grooves of one
//    colour that is not the frame's, so that the join shows.
std::vector<std::string> check_block(const BlockSpec& spec, const IndexedImage& image,
                                     const IndexedImage& unit);

// The block's values in the built-in list: the height, then the pixel data as
// little-endian 16-bit words (as signed numbers).
std::vector<std::int16_t> block_values(const BlockSpec& spec, const IndexedImage& image);

// Reads the three sources from a directory and checks them.  Returns the
// whole value list, or an empty list with every fault described in 'errors'.
std::vector<std::int16_t> build_block_values(const std::string& directory,
                                             std::vector<std::string>& errors);

}  // namespace zub::art::blokkit
