#include "Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace qfa {
namespace {

using test::Picture;
using test::WhiteCanvas;

TEST(Canvas, ResizeGivesAWhiteCanvasOfThatSize) {
    Canvas c;
    c.resize(3, 2);
    EXPECT_EQ(Picture(c), "...\n...\n");
    c.resize(-4, 5); // a collapsed view has no pixels
    EXPECT_EQ(c.width, 0);
    EXPECT_EQ(c.height, 5);
    EXPECT_TRUE(c.pixels.empty());
}

TEST(DrawRectangle, OutlinesAndFillsWithoutTheRightAndBottomEdges) {
    Canvas c = WhiteCanvas(8, 8);
    DrawRectangle(c, 1, 1, 7, 7, clBlack, clRed);
    EXPECT_EQ(Picture(c), "........\n"
                          ".KKKKKK.\n"
                          ".KRRRRK.\n"
                          ".KRRRRK.\n"
                          ".KRRRRK.\n"
                          ".KRRRRK.\n"
                          ".KKKKKK.\n"
                          "........\n");
}

TEST(DrawRectangle, NarrowAndEmptyRectangles) {
    struct Case {
        int32_t x1, y1, x2, y2;
        const char* picture;
    } cases[] = {
        {1, 1, 2, 4, ".....\n.K...\n.K...\n.K...\n"}, // one column: all outline
        {1, 1, 3, 4, ".....\n.KK..\n.KK..\n.KK..\n"}, // two columns: no inside
        {0, 2, 5, 3, ".....\n.....\nKKKKK\n.....\n"}, // one row
        {1, 0, 4, 3, ".KKK.\n.KYK.\n.KKK.\n.....\n"}, // one pixel inside
        {3, 1, 3, 4, ".....\n.....\n.....\n.....\n"}, // x2 == x1: nothing
        {3, 3, 1, 1, ".....\n.....\n.....\n.....\n"}, // reversed corners: nothing
    };
    for (const Case& c : cases) {
        Canvas canvas = WhiteCanvas(5, 4);
        DrawRectangle(canvas, c.x1, c.y1, c.x2, c.y2, clBlack, clYellow);
        EXPECT_EQ(Picture(canvas), c.picture) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
}

TEST(DrawRectangle, ClipsToTheCanvas) {
    struct Case {
        int32_t x1, y1, x2, y2;
        const char* picture;
    } cases[] = {
        // Top-left corner cut off: only the right and bottom outline remain.
        {-2, -2, 3, 3,
         "YYK..\n"
         "YYK..\n"
         "KKK..\n"
         ".....\n"
         ".....\n"},
        // Bottom-right cut off: only the top and left outline remain.
        {3, 3, 9, 9,
         ".....\n"
         ".....\n"
         ".....\n"
         "...KK\n"
         "...KY\n"},
        // Larger than the canvas: all fill.
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, "YYYYY\nYYYYY\nYYYYY\nYYYYY\nYYYYY\n"},
        // The outline exactly on the canvas edge.
        {0, 0, 5, 5, "KKKKK\nKYYYK\nKYYYK\nKYYYK\nKKKKK\n"},
        // Wholly outside.
        {5, 0, 9, 5, ".....\n.....\n.....\n.....\n.....\n"},
        {-9, -9, 0, 0, ".....\n.....\n.....\n.....\n.....\n"},
    };
    for (const Case& c : cases) {
        Canvas canvas = WhiteCanvas(5, 5);
        DrawRectangle(canvas, c.x1, c.y1, c.x2, c.y2, clBlack, clYellow);
        EXPECT_EQ(Picture(canvas), c.picture) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
}

TEST(DrawLine, DrawsEveryOctantAndLeavesOutTheEndPixel) {
    struct Case {
        int32_t x1, y1, x2, y2;
        const char* picture;
    } cases[] = {
        {0, 1, 5, 1,
         "......\n"
         "KKKKK.\n"
         "......\n"
         "......\n"},
        {5, 1, 0, 1,
         "......\n"
         ".KKKKK\n"
         "......\n"
         "......\n"},
        {2, 0, 2, 3,
         "..K...\n"
         "..K...\n"
         "..K...\n"
         "......\n"},
        {0, 0, 3, 3,
         "K.....\n"
         ".K....\n"
         "..K...\n"
         "......\n"},
        // Shallow: the walk splits the ties away from its start, so the two
        // directions of one line differ.
        {0, 0, 5, 2,
         "KK....\n"
         "..KK..\n"
         "....K.\n"
         "......\n"},
        {5, 2, 0, 0,
         ".K....\n"
         "..KK..\n"
         "....KK\n"
         "......\n"},
        {0, 3, 5, 1,
         "......\n"
         "....K.\n"
         "..KK..\n"
         "KK....\n"},
        // Steep.
        {1, 0, 3, 4,
         ".K....\n"
         "..K...\n"
         "..K...\n"
         "...K..\n"},
        {3, 3, 2, 0,
         "......\n"
         "..K...\n"
         "...K..\n"
         "...K..\n"},
        {2, 2, 2, 2,
         "......\n"
         "......\n"
         "......\n"
         "......\n"}, // no length: nothing
        // Clipped at both ends.
        {-3, 2, 9, 2,
         "......\n"
         "......\n"
         "KKKKKK\n"
         "......\n"},
        {4, -2, 0, 6,
         "...K..\n"
         "..K...\n"
         "..K...\n"
         ".K....\n"},
    };
    for (const Case& c : cases) {
        Canvas canvas = WhiteCanvas(6, 4);
        DrawLine(canvas, c.x1, c.y1, c.x2, c.y2, clBlack);
        EXPECT_EQ(Picture(canvas), c.picture)
            << "(" << c.x1 << "," << c.y1 << ")->(" << c.x2 << "," << c.y2 << ")";
    }
}

// The textbook integer walk, pixel by pixel, clipped pixel by pixel.
void ReferenceLine(Canvas& canvas, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Color pen) {
    const int64_t dx = std::llabs(x1 - x0);
    const int64_t dy = -std::llabs(y1 - y0);
    const int64_t sx = x0 < x1 ? 1 : -1;
    const int64_t sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        if (x0 >= 0 && y0 >= 0 && x0 < canvas.width && y0 < canvas.height)
            canvas.pixels[static_cast<size_t>(y0 * canvas.width + x0)] = pen;
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void ExpectSameAsTheWalk(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Canvas drawn = WhiteCanvas(10, 7);
    Canvas walked = WhiteCanvas(10, 7);
    DrawLine(drawn, x1, y1, x2, y2, clBlack);
    ReferenceLine(walked, x1, y1, x2, y2, clBlack);
    ASSERT_EQ(Picture(drawn), Picture(walked))
        << "(" << x1 << "," << y1 << ")->(" << x2 << "," << y2 << ")";
}

// DrawLine starts a long line at its first pixel on the canvas instead of
// walking to it; it must still land on exactly the walk's pixels.
TEST(DrawLine, MatchesThePixelWalkForEveryShortLineAroundTheCanvas) {
    for (int32_t x1 = -4; x1 <= 13; ++x1)
        for (int32_t y1 = -4; y1 <= 10; ++y1)
            for (int32_t x2 = -4; x2 <= 13; x2 += 1)
                for (int32_t y2 = -4; y2 <= 10; y2 += 2)
                    ExpectSameAsTheWalk(x1, y1, x2, y2);
}

TEST(DrawLine, MatchesThePixelWalkForLongLinesFromFarOff) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int32_t> far(-300000, 300000);
    std::uniform_int_distribution<int32_t> near(-3, 12);
    for (int i = 0; i < 300; ++i) {
        // One end near the canvas so that the line crosses it most of the time.
        ExpectSameAsTheWalk(far(random), far(random), near(random), near(random));
        ExpectSameAsTheWalk(near(random), near(random), far(random), far(random));
    }
    ExpectSameAsTheWalk(-1000000, -500000, 1000000, 500000);
    ExpectSameAsTheWalk(1000000, 500001, -1000000, -499999);
}

TEST(DrawLine, HandlesTheWholeIntegerRange) {
    Canvas c = WhiteCanvas(6, 4);
    DrawLine(c, INT32_MIN, 2, INT32_MAX, 2, clBlue);
    DrawLine(c, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, clRed); // the diagonal
    DrawLine(c, 5, INT32_MAX, 5, INT32_MIN, clGreen);
    EXPECT_EQ(Picture(c), "R....G\n"
                          ".R...G\n"
                          "BBRBBG\n"
                          "...R.G\n");
}

TEST(CopyCanvas, CopiesEveryPixelAndTheSize) {
    Canvas from = WhiteCanvas(3, 2);
    DrawLine(from, 0, 0, 3, 2, clRed);
    Canvas to = WhiteCanvas(3, 2);
    to.pixels.assign(to.pixels.size(), clGreen);
    const Color* buffer = to.pixels.data();
    CopyCanvas(from, to);
    EXPECT_EQ(Picture(to), Picture(from));
    EXPECT_EQ(to.pixels.data(), buffer); // the shown picture keeps its memory

    Canvas other = WhiteCanvas(1, 1);
    CopyCanvas(from, other);
    EXPECT_EQ(other.width, 3);
    EXPECT_EQ(Picture(other), Picture(from));
}

} // namespace
} // namespace qfa
