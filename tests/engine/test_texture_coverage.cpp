/*
 * Checks TextureCoverage::Measure, which finds two boxes in an image: one around every texel that
 * is at least half seen, and the largest one that holds nothing but opaque texels. Each case draws
 * its image as rows of characters, which Picture turns into texels, and gives the two boxes
 * expected. Box corners are inclusive, so a 3 by 2 opaque picture gives {0, 0, 2, 1}.
 */
#include "engine/render/TextureCoverage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A picture from rows of characters: '.' clear, '+' half seen, '#' opaque.
Image Picture(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row and none may be shorter than
    // the first.
    Image image(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            char c = rows[y][x];
            // The colour is the same for all characters, so only alpha can tell the texels apart.
            image.At(x, y) = {10, 20, 30, uint8_t(c == '#' ? 255 : c == '+' ? 128 : 0)};
        }
    return image;
}

}  // namespace

TEST(TextureCoverage, FindsTheSeenBoxAndTheLargestOpaqueBox) {
    using Box = TextureCoverage::Box;
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Box visible, opaque;
    };
    const Box none;
    // In the L the two bottom rows hold 6 x 2 = 12 texels against 1 x 5 = 5 in the column. Around
    // the hole the left block holds 3 x 3 = 9 against 7 in a full row; the right block also holds
    // 9, and the left one is expected.
    for (const Case& c : {
             Case{"all clear", {"....", "...."}, none, none},
             Case{"all opaque", {"###", "###"}, {0, 0, 2, 1}, {0, 0, 2, 1}},
             Case{"half seen only", {"....", ".++.", "...."}, {1, 1, 2, 1}, none},
             Case{"opaque middle, soft rim",
                  {"......", ".++++.", ".+##+.", ".+##+.", ".++++.", "......"},
                  {1, 1, 4, 4},
                  {2, 2, 3, 3}},
             // The widest box beats the tallest when it holds more texels.
             Case{"an L", {"#.....", "#.....", "#.....", "######", "######"}, {0, 0, 5, 4}, {0, 3, 5, 4}},
             Case{"a hole splits it", {"#######", "###.###", "#######"}, {0, 0, 6, 2}, {0, 0, 2, 2}},
         }) {
        SCOPED_TRACE(c.name);
        TextureCoverage coverage = TextureCoverage::Measure(Picture(c.rows));
        for (auto [got, expected] : {std::pair{coverage.visible, c.visible}, std::pair{coverage.opaque, c.opaque}}) {
            // For an empty box only the emptiness is compared, not the corners.
            EXPECT_EQ(got.Empty(), expected.Empty());
            if (!expected.Empty()) {
                EXPECT_EQ(got.x0, expected.x0);
                EXPECT_EQ(got.y0, expected.y0);
                EXPECT_EQ(got.x1, expected.x1);
                EXPECT_EQ(got.y1, expected.y1);
            }
        }
    }
    EXPECT_TRUE(TextureCoverage::Measure(Image()).visible.Empty());
}
