// The launcher's picture sources: format, and where shapes cut from them must
// agree with each other and with the scenes that draw them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "indexed_png.h"

namespace {

using zub::art::IndexedImage;

const std::string kPictureDir = std::string(ZUB_ASSETS_DIR) + "/pictures";

const std::vector<std::string> kPictures{"zub_shp1", "zub_shp2", "zub_shp3", "zub_shp4", "zub_hse",
                                         "zub_door", "zub_dor2", "zub_ins",  "zub_cert", "zub_cpt",
                                         "chrset"};

const IndexedImage& picture(const std::string& name) {
    static std::map<std::string, IndexedImage> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        IndexedImage image;
        std::string error;
        if (!zub::art::read_indexed_png(kPictureDir + "/" + name + ".png", image, error)) {
            ADD_FAILURE() << error;
            image.width = 320;
            image.height = 200;
            image.pixels.assign(320 * 200, 0);
        }
        it = cache.emplace(name, std::move(image)).first;
    }
    return it->second;
}

// A rectangle the launcher cuts with INIT_SHAPE: x is used as byte column x / 4.
struct Rect {
    std::string picture;
    int x;
    int y;
    int w;
    int h;
    [[nodiscard]] int left() const { return x / 4 * 4; }
    [[nodiscard]] int at(int i, int j) const { return picture_at(left() + i, y + j); }
    [[nodiscard]] int picture_at(int px, int py) const { return zub_at(picture, px, py); }
    static int zub_at(const std::string& pic, int px, int py) {
        const auto& image = ::picture(pic);
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) return 0;
        return image.at(px, py);
    }
};

const std::map<std::string, Rect>& shapes() {
    static const std::map<std::string, Rect> table = [] {
        std::map<std::string, Rect> t{
            {"figure", {"zub_shp1", 0, 0, 104, 152}},   {"second", {"zub_shp1", 228, 0, 92, 142}},
            {"I1", {"zub_shp1", 104, 0, 124, 40}},      {"I2", {"zub_shp1", 104, 87, 128, 40}},
            {"I3", {"zub_shp1", 0, 152, 76, 24}},       {"I5", {"zub_shp1", 284, 164, 16, 8}},
            {"N1", {"zub_shp2", 0, 0, 76, 142}},        {"N2", {"zub_shp2", 192, 0, 116, 40}},
            {"N3", {"zub_shp2", 192, 48, 116, 40}},     {"N4", {"zub_shp2", 192, 96, 116, 40}},
            {"N5", {"zub_shp2", 0, 161, 56, 38}},       {"I4", {"zub_shp2", 64, 146, 220, 53}},
            {"M1", {"zub_shp3", 0, 0, 88, 113}},        {"M2", {"zub_shp3", 88, 0, 88, 113}},
            {"M3", {"zub_shp3", 0, 115, 156, 84}},      {"M4", {"zub_shp3", 178, 115, 60, 31}},
            {"M5", {"zub_shp3", 178, 155, 60, 31}},     {"M7", {"zub_shp4", 0, 0, 88, 112}},
            {"M8", {"zub_shp4", 88, 0, 88, 112}},       {"M9", {"zub_shp4", 0, 125, 100, 53}},
            {"M10", {"zub_shp4", 104, 125, 100, 53}},   {"C9", {"zub_shp4", 208, 125, 100, 53}},
            {"D5", {"zub_dor2", 0, 0, 76, 112}},        {"FM", {"zub_dor2", 84, 0, 104, 152}},
        };
        for (int k = 0; k < 9; ++k) {
            t["L" + std::to_string(k)] = {"zub_shp1", 16 * k, 179, 16, 10};
            t["R" + std::to_string(k)] = {"zub_shp1", 16 * k, 190, 16, 10};
        }
        for (int k = 0; k < 11; ++k) t["T" + std::to_string(k)] = {"zub_shp1", 144 + 16 * k, 179, 16, 10};
        for (int k = 0; k < 3; ++k) t["T" + std::to_string(11 + k)] = {"zub_shp1", 144 + 16 * k, 189, 16, 10};
        return t;
    }();
    return table;
}

const Rect& shape(const std::string& name) { return shapes().at(name); }

bool blank(const Rect& r, int x0, int y0, int x1, int y1) {
    for (int j = y0; j <= y1; ++j)
        for (int i = x0; i <= x1; ++i)
            if (r.at(i, j) != 0) return false;
    return true;
}

int coloured(const Rect& r) {
    int n = 0;
    for (int j = 0; j < r.h; ++j)
        for (int i = 0; i < r.w; ++i) n += r.at(i, j) != 0 ? 1 : 0;
    return n;
}

TEST(PictureSources, AreFullScreensInTheCgaColours) {
    for (const auto& name : kPictures) {
        const IndexedImage& image = picture(name);
        EXPECT_EQ(image.width, 320) << name;
        EXPECT_EQ(image.height, 200) << name;
        EXPECT_EQ(zub::art::check_cga_colours(image), "") << name;
    }
    // Every source in the folder is one the launcher reads.
    for (const auto& entry : std::filesystem::directory_iterator(kPictureDir)) {
        if (entry.path().extension() == ".png") {
            EXPECT_NE(std::find(kPictures.begin(), kPictures.end(), entry.path().stem().string()),
                      kPictures.end())
                << entry.path();
        }
    }
}

// MASK_SHAPE draws d = (d AND mask) XOR image: the mask must be colour 3
// (keep the background) or 0, the image 0 wherever the mask keeps the
// background, and the mask 0 under every image pixel.
TEST(PictureMasks, MasksAndImagesAgree) {
    const std::pair<const char*, const char*> pairs[] = {
        {"M1", "M2"}, {"M4", "M5"}, {"M7", "M8"}, {"M9", "M10"}, {"C9", "M10"}, {"figure", "FM"}};
    for (const auto& [image_name, mask_name] : pairs) {
        const Rect& image = shape(image_name);
        const Rect& mask = shape(mask_name);
        int covered = 0;
        for (int j = 0; j < image.h; ++j) {
            for (int i = 0; i < image.w; ++i) {
                const int m = mask.at(i, j);
                const int s = image.at(i, j);
                ASSERT_TRUE(m == 0 || m == 3) << mask_name << " at (" << i << "," << j << ") is " << m;
                if (m == 3) {
                    ASSERT_EQ(s, 0) << image_name << " shows at (" << i << "," << j
                                    << ") where " << mask_name << " is transparent";
                } else {
                    ++covered;
                }
                if (s != 0) {
                    ASSERT_EQ(m, 0) << mask_name << " lets the background through image pixel ("
                                    << i << "," << j << ") of " << image_name;
                }
            }
        }
        EXPECT_GT(coloured(image), 0) << image_name;
        EXPECT_LT(covered, image.w * image.h) << mask_name << " hides the whole rectangle";
    }
}

// The figure's mask is the figure's own outline: no part of the mask's solid
// area lies more than two pixels from a coloured pixel of the figure, so the
// doorway does not show a dark halo or another pose's shape.
TEST(PictureMasks, FigureMaskHugsTheFigure) {
    for (const auto& [image_name, mask_name] :
         {std::pair{"figure", "FM"}, std::pair{"M1", "M2"}, std::pair{"M7", "M8"}}) {
        const Rect& image = shape(image_name);
        const Rect& mask = shape(mask_name);
        int stray = 0;
        std::string first;
        for (int j = 0; j < image.h; ++j) {
            for (int i = 0; i < image.w; ++i) {
                if (mask.at(i, j) != 0 || image.at(i, j) != 0) continue;
                bool near = false;
                for (int dj = -2; dj <= 2 && !near; ++dj)
                    for (int di = -2; di <= 2 && !near; ++di) {
                        const int x = i + di;
                        const int y = j + dj;
                        near = x >= 0 && y >= 0 && x < image.w && y < image.h && image.at(x, y) != 0;
                    }
                if (!near) {
                    // an enclosed gap (between arm and coat) may be solid: it
                    // must not be reachable from the edge through transparent
                    // mask pixels, which it is not when every neighbour is solid
                    bool edge_open = false;
                    for (const auto& [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        const int x = i + di;
                        const int y = j + dj;
                        if (x < 0 || y < 0 || x >= image.w || y >= image.h || mask.at(x, y) == 3)
                            edge_open = true;
                    }
                    if (edge_open && stray++ == 0) {
                        first = "(" + std::to_string(i) + "," + std::to_string(j) + ")";
                    }
                }
            }
        }
        EXPECT_EQ(stray, 0) << mask_name << " is solid away from " << image_name << ", first at " << first;
    }
}

// I5 is drawn at (52, 32) over the second figure standing at (0, 24): it
// replaces the figure's pixels from (52, 8) and must line up with them.
TEST(IntroPictures, BrowPatchLinesUpWithTheFace) {
    const Rect& patch = shape("I5");
    const Rect& second = shape("second");
    int differing = 0;
    int edge_differing = 0;
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 16; ++i) {
            if (patch.at(i, j) != second.at(52 + i, 8 + j)) {
                ++differing;
                if (i == 0 || i == 15) ++edge_differing;
            }
        }
    }
    EXPECT_GT(differing, 0) << "the patch changes nothing";
    EXPECT_LT(differing, 40) << "the patch is not a small change of the face";
    EXPECT_EQ(edge_differing, 0) << "the patch's side columns do not match the face";
    EXPECT_GT(coloured(patch), 30) << "the patch must show the face";
}

// In the intro the logo I4 is dissolved over the figure and the figure is
// then erased by exclusive-or; then the second figure is copied over part of
// the logo, and the logo is erased by exclusive-or.  Both come out clean only
// where the other is blank.
TEST(IntroPictures, FigureAndLogoLeaveNoTraces) {
    // I4 at (88, 20) covers x 88..103 of the figure at (0, 24) down to row 72.
    EXPECT_TRUE(blank(shape("figure"), 88, 0, 103, 72 - 24)) << "figure under the logo";
    // The second figure at (0, 24) is 92 wide: it covers I4's first 4 columns.
    EXPECT_TRUE(blank(shape("I4"), 0, 4, 3, 52)) << "logo under the second figure";
    // I2 and the second figure share four columns of zub_shp1.
    const Rect& i2 = shape("I2");
    EXPECT_TRUE(blank(i2, 124, 0, 127, i2.h - 1)) << "I2's columns inside the second figure's rectangle";
}

// The name entry draws the second figure and N1 at (12, 10) where it draws
// the figure at (0, 0), and the intro swaps the figure for the second figure
// in place: the host keeps his size (his shoes, side by side, as wide) and
// in the name entry his feet stay on one row.
TEST(IntroPictures, HostKeepsHisSizeAndHisFeetInEveryPose) {
    struct Pose {
        const char* name;
        int x, y;      // where the name entry draws it
        int first_x;  // leftmost column of the feet (the figure's cane stands left of it)
    };
    const Pose poses[] = {{"figure", 0, 0, 24}, {"second", 12, 10, 0}, {"N1", 12, 10, 0}};
    int feet_row = -1;
    int shoes_width = -1;
    for (const auto& pose : poses) {
        const Rect& r = shape(pose.name);
        int bottom = -1;
        for (int j = 0; j < r.h; ++j)
            for (int i = pose.first_x; i < r.w; ++i)
                if (r.at(i, j) != 0) bottom = j;
        ASSERT_GE(bottom, 0) << pose.name;
        // the two shoes, two rows above the soles
        int left = r.w;
        int right = -1;
        for (int i = pose.first_x; i < r.w; ++i)
            if (r.at(i, bottom - 2) != 0) {
                left = std::min(left, i);
                right = std::max(right, i);
            }
        if (feet_row < 0) {
            feet_row = pose.y + bottom;
            shoes_width = right - left + 1;
            continue;
        }
        EXPECT_EQ(pose.y + bottom, feet_row) << pose.name << "'s feet are not on the figure's row";
        EXPECT_EQ(right - left + 1, shoes_width) << pose.name << " is not drawn at the figure's size";
    }
}

TEST(IntroPictures, WalkersAndTilesFillTheirCells) {
    for (int k = 0; k < 9; ++k) {
        EXPECT_GT(coloured(shape("L" + std::to_string(k))), 15) << "L" << k;
        EXPECT_GT(coloured(shape("R" + std::to_string(k))), 15) << "R" << k;
    }
    // The three frames of a walk cycle differ from each other.
    for (const char side : {'L', 'R'}) {
        for (int cycle = 0; cycle < 3; ++cycle) {
            for (int f = 0; f < 3; ++f) {
                const Rect& a = shape(std::string(1, side) + std::to_string(cycle * 3 + f));
                const Rect& b = shape(std::string(1, side) + std::to_string(cycle * 3 + (f + 1) % 3));
                bool same = true;
                for (int j = 0; j < 10 && same; ++j)
                    for (int i = 0; i < 16 && same; ++i) same = a.at(i, j) == b.at(i, j);
                EXPECT_FALSE(same) << side << " cycle " << cycle << " frames " << f << " and " << (f + 1) % 3;
            }
        }
    }
    // A tile is drawn by copy over a standing walker: it must cover the cell.
    for (int k = 0; k < 14; ++k) {
        EXPECT_GT(coloured(shape("T" + std::to_string(k))), 16 * 10 / 2) << "T" << k;
    }
    // The tiles spell ADD AND SUBTRACT: a letter repeated in one word is the
    // same tile (D D of ADD, T ... T of SUBTRACT).
    const auto same_tile = [](const std::string& a, const std::string& b) {
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 16; ++i)
                if (shape(a).at(i, j) != shape(b).at(i, j)) return false;
        return true;
    };
    EXPECT_TRUE(same_tile("T1", "T2"));
    EXPECT_TRUE(same_tile("T9", "T13"));
    EXPECT_FALSE(same_tile("T0", "T1"));
}

// The panel M3 is drawn at (8, 80) and the highlight boxes are exclusive-ored
// over it: each entry's lettering lies inside its box, nothing else of the
// list area does, and each box holds lettering.
TEST(MenuPictures, PanelEntriesLieInsideTheirHighlightBoxes) {
    struct Box {
        int x, y, w, h;  // screen pixels
    };
    const Box boxes[] = {{12, 87, 88, 10}, {12, 97, 148, 9}, {12, 107, 100, 9}, {12, 117, 92, 9}, {12, 127, 32, 9}};
    const Rect& panel = shape("M3");
    const auto in_box = [&](int sx, int sy) {
        for (const auto& b : boxes)
            if (sx >= b.x && sx < b.x + b.w && sy >= b.y && sy < b.y + b.h) return true;
        return false;
    };
    // the list area: from the first box's top to the last box's bottom, inside the frame
    for (int sy = 84; sy <= 137; ++sy) {
        for (int sx = 12; sx < 160; ++sx) {
            if (panel.at(sx - 8, sy - 80) != 0) {
                EXPECT_TRUE(in_box(sx, sy)) << "panel pixel at screen (" << sx << "," << sy << ") outside every box";
            }
        }
    }
    for (const auto& b : boxes) {
        int ink = 0;
        for (int sy = b.y; sy < b.y + b.h; ++sy)
            for (int sx = b.x; sx < b.x + b.w; ++sx) ink += panel.at(sx - 8, sy - 80) != 0 ? 1 : 0;
        EXPECT_GT(ink, 20) << "box at row " << b.y << " holds no entry";
    }
}

// The large sprites are drawn at (180, 88): 113 rows reach one row past the
// screen's last, so that row must draw nothing.
TEST(MenuPictures, SpritesKeepOffTheRowBelowTheScreen) {
    for (const auto& [image_name, mask_name] : {std::pair{"M1", "M2"}, std::pair{"M7", "M8"}}) {
        const Rect& image = shape(image_name);
        const Rect& mask = shape(mask_name);
        const int last = 199 - 88;
        for (int j = last + 1; j < image.h; ++j)
            for (int i = 0; i < image.w; ++i) {
                EXPECT_EQ(image.at(i, j), 0) << image_name;
                EXPECT_EQ(mask.at(i, j), 3) << mask_name;
            }
    }
}

TEST(MenuPictures, BubbleAndItsCertificateTwinShareTheMask) {
    // Same silhouette: both are coloured exactly where M10 is solid, apart
    // from black lettering inside.
    const Rect& mask = shape("M10");
    for (const char* name : {"M9", "C9"}) {
        const Rect& b = shape(name);
        int solid = 0, shown = 0;
        for (int j = 0; j < b.h; ++j)
            for (int i = 0; i < b.w; ++i)
                if (mask.at(i, j) == 0) {
                    ++solid;
                    shown += b.at(i, j) != 0 ? 1 : 0;
                }
        EXPECT_GT(shown, solid * 3 / 4) << name << " does not fill the silhouette of M10";
    }
}

// The font's characters are drawn cell by cell from chrset: every printable
// character other than the blank has pixels in the bands the launcher uses.
TEST(FontPicture, PrintableCellsAreDrawn) {
    for (int band : {0, 2}) {
        for (int c = 33; c <= 126; ++c) {
            const int x0 = (c % 40) * 8;
            const int y0 = (c / 40) * 8 + 32 * band;
            int ink = 0;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i) ink += Rect::zub_at("chrset", x0 + i, y0 + j) != 0 ? 1 : 0;
            EXPECT_GT(ink, 0) << "character " << c << " in band " << band;
        }
    }
}

// Characters are drawn cell after cell, 8 pixels apart: the last column of
// every cell stays clear, band 2's shadow included, so that no glyph touches
// the next one.
TEST(FontPicture, LastColumnOfEveryCellStaysClear) {
    for (int band : {0, 1, 2}) {
        for (int c = 32; c <= 126; ++c) {
            const int x = (c % 40) * 8 + 7;
            const int y0 = (c / 40) * 8 + 32 * band;
            for (int j = 0; j < 8; ++j) {
                EXPECT_EQ(Rect::zub_at("chrset", x, y0 + j), 0)
                    << "character '" << static_cast<char>(c) << "' in band " << band << " touches the next cell at row " << j;
            }
        }
    }
}

}  // namespace
