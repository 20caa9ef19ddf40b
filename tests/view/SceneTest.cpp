#include "view/Scene.h"
#include "Builders.h"
#include "Picture.h"
#include "view/Projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qfa {
namespace {

using test::At;
using test::OneFrame;

using test::Picture;

// Twenty points on a circle, 23 pixels apart, clear of the ground and the border.
Frame Circle(size_t count = 20) {
    Frame frame;
    for (size_t i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * static_cast<double>(i) / count;
        frame.push_back(At(static_cast<float>(3 * std::cos(angle)),
                           static_cast<float>(4 + 3 * std::sin(angle))));
    }
    return frame;
}

// A point this far out lies off the view (x = 20 is drawn at column -363).
const threeval kOffView = At(20, 0);

struct Scene {
    ViewState view;
    GestureState gesture;
    Selection selected;
};

Canvas Paint(const Document& d, Scene scene = {}) {
    PaintScene(scene.view, d, scene.gesture, scene.selected);
    return scene.view.sceneBitmap;
}

Canvas Paint(const Document& d, Selection selected) {
    Scene scene;
    scene.selected = std::move(selected);
    return Paint(d, scene);
}

size_t Count(const Canvas& c, Color color) {
    return static_cast<size_t>(std::count(c.pixels.begin(), c.pixels.end(), color));
}

TEST(PaintScene, EmptyDocumentShowsTheBorderAndTheGroundLineOverIt) {
    const Canvas c = Paint(Document{});
    ASSERT_EQ(c.width, 257);
    ASSERT_EQ(c.height, 241);
    EXPECT_EQ(Picture(c, 0, 0, 3, 3), "KKK\n"
                                      "K..\n"
                                      "K..\n");
    EXPECT_EQ(Picture(c, 254, 238, 3, 3), "..K\n"
                                          "..K\n"
                                          "KKK\n");
    // Row 201 is the ground, blue from the first column to the last.
    EXPECT_EQ(Picture(c, 0, 199, 3, 4), "K..\n"
                                        "K..\n"
                                        "BBB\n"
                                        "K..\n");
    EXPECT_EQ(Picture(c, 254, 199, 3, 4), "..K\n"
                                          "..K\n"
                                          "BBB\n"
                                          "..K\n");
    EXPECT_EQ(Count(c, clBlue), 257u);
    EXPECT_EQ(Count(c, clBlack), 2u * 257 + 2 * 239 - 2);
}

// Limb mode's core: a ring one pixel clear of each flagged square, under
// every square, and nothing at all without flags.
TEST(PaintScene, RingsTheFlaggedPointsUnderEverySquare) {
    // Point 0 at (112, 151); point 1 at (116, 151), its square over the
    // ring's right edge; point 2 at (162, 151), not flagged.
    const Document d = OneFrame({At(1, 2), At(0.875f, 2), At(-1, 2)});
    Scene scene;
    const Canvas plain = Paint(d, scene);
    for (const Selection& none : {Selection{}, Selection{false, false, false}}) {
        PaintScene(scene.view, d, scene.gesture, {}, OnionSkin{}, none);
        EXPECT_EQ(scene.view.sceneBitmap.pixels, plain.pixels) << "no flags, no rings";
    }

    PaintScene(scene.view, d, scene.gesture, {}, OnionSkin{}, {true});
    const Canvas& c = scene.view.sceneBitmap;
    EXPECT_EQ(Picture(c, 106, 145, 14, 12), "..............\n"
                                            ".VVVVVVVVVV...\n"
                                            ".V........V...\n"
                                            ".V.KKKKKKKKKK.\n"
                                            ".V.KRRRKRRRRK.\n"
                                            ".V.KRRRKRRRRK.\n"
                                            ".V.KRRRKRRRRK.\n"
                                            ".V.KRRRKRRRRK.\n"
                                            ".V.KKKKKKKKKK.\n"
                                            ".V........V...\n"
                                            ".VVVVVVVVVV...\n"
                                            "..............\n");
    EXPECT_EQ(Count(c, clCoreRing), 36u - 6) << "only point 0's ring, partly hidden";

    // At a pixel ratio of 2 the ring is 20 device pixels across, one wide.
    scene.view.pixelRatio = 2;
    PaintScene(scene.view, d, scene.gesture, {}, OnionSkin{}, {true, false, false});
    EXPECT_EQ(Picture(scene.view.sceneBitmap, 212, 292, 24, 2), "..VVVVVVVVVVVVVVVVVVVV..\n"
                                                                "..V..................V..\n");
}

TEST(PaintScene, GivesTheSceneBitmapTheViewSize) {
    Scene scene;
    scene.view.width = 40;
    scene.view.height = 50;
    scene.view.sceneBitmap.resize(3, 3);
    const Canvas c = Paint(Document{}, scene);
    EXPECT_EQ(c.width, 40);
    EXPECT_EQ(c.height, 50);
    EXPECT_EQ(Picture(c, 0, 9, 3, 3), "K..\nBBB\nK..\n"); // the ground 40 rows above the bottom
}

TEST(PaintScene, PointsAreRedBelowSixteenGreenFromSixteenYellowWhenSelected) {
    Frame frame(17, kOffView);
    frame[0] = At(1, 2);   // drawn at (112, 151)
    frame[16] = At(-1, 2); // drawn at (162, 151)
    const Document d = OneFrame(frame);
    const char* red = "........\n"
                      ".KKKKKK.\n"
                      ".KRRRRK.\n"
                      ".KRRRRK.\n"
                      ".KRRRRK.\n"
                      ".KRRRRK.\n"
                      ".KKKKKK.\n"
                      "........\n";
    const char* green = "........\n"
                        ".KKKKKK.\n"
                        ".KGGGGK.\n"
                        ".KGGGGK.\n"
                        ".KGGGGK.\n"
                        ".KGGGGK.\n"
                        ".KKKKKK.\n"
                        "........\n";
    const char* yellow = "........\n"
                         ".KKKKKK.\n"
                         ".KYYYYK.\n"
                         ".KYYYYK.\n"
                         ".KYYYYK.\n"
                         ".KYYYYK.\n"
                         ".KKKKKK.\n"
                         "........\n";
    struct Case {
        Selection selected;
        const char* first;
        const char* last;
    } cases[] = {
        {{}, red, green},
        {Selection(17, false), red, green},
        {{true}, yellow, green}, // entries past the selection count as unselected
        {Selection(17, true), yellow, yellow},
        {{false, true, true, true, true, true, true, true, true, true, true, true, true, true, true,
          true, true},
         red,
         yellow},
    };
    for (const Case& c : cases) {
        const Canvas canvas = Paint(d, c.selected);
        EXPECT_EQ(Picture(canvas, 108, 147, 8, 8), c.first);
        EXPECT_EQ(Picture(canvas, 158, 147, 8, 8), c.last);
    }
}

TEST(PaintScene, TwentyPointsDrawSixteenRedAndFourGreenSquares) {
    const Document d = OneFrame(Circle());
    const Canvas plain = Paint(d);
    EXPECT_EQ(Count(plain, clRed), 16u * 16);
    EXPECT_EQ(Count(plain, clGreen), 4u * 16);
    EXPECT_EQ(Count(plain, clYellow), 0u);

    Selection selected(20, false);
    selected[3] = true;
    const Canvas marked = Paint(d, selected);
    EXPECT_EQ(Count(marked, clRed), 15u * 16);
    EXPECT_EQ(Count(marked, clYellow), 16u);
    // Nothing but point 3's inside changed.
    const ScreenPoint p3 = FramePointToScreen(d, ViewState{}, 3);
    for (int32_t y = 0; y < plain.height; ++y)
        for (int32_t x = 0; x < plain.width; ++x)
            if (plain.pixel(x, y) != marked.pixel(x, y)) {
                EXPECT_TRUE(x > p3.X - 3 && x < p3.X + 2 && y > p3.Y - 3 && y < p3.Y + 2)
                    << x << ", " << y;
            }
}

TEST(PaintScene, LaterPointsCoverEarlierOnes) {
    Frame frame = {At(1, 2), At(0.961f, 2)}; // (112, 151) and (113, 151)
    const Canvas c = Paint(OneFrame(frame), Selection{false, true});
    EXPECT_EQ(Picture(c, 108, 147, 9, 8), ".........\n"
                                          ".KKKKKKK.\n"
                                          ".KKYYYYK.\n"
                                          ".KKYYYYK.\n"
                                          ".KKYYYYK.\n"
                                          ".KKYYYYK.\n"
                                          ".KKKKKKK.\n"
                                          ".........\n");
}

TEST(PaintScene, BonesAreBlackLinesUnderThePoints) {
    Document d = OneFrame({At(1, 2), At(-1, 2)}); // (112, 151) and (162, 151)
    d.fileConstraints = {1, 2};
    const Canvas c = Paint(d);
    // Between the squares (columns 109..114 and 159..164) the bone is row 151.
    for (int32_t x = 115; x <= 158; ++x) {
        EXPECT_EQ(Picture(c, x, 150, 1, 3), ".\nK\n.\n") << x;
    }
    // Under the squares the points' fill wins.
    EXPECT_EQ(Picture(c, 112, 150, 4, 3), "RRK.\n"
                                          "RRKK\n"
                                          "RRK.\n");
}

TEST(PaintScene, BoneListsAreReadAsPairsOfPointNumbersOfTheCurrentFrame) {
    // Same pictures mean the same bones; the circle keeps every bone apart.
    auto paint = [](std::vector<int32_t> file, std::vector<int32_t> skeleton) {
        Document d = OneFrame(Circle());
        d.fileConstraints = std::move(file);
        d.skeletonConstraints = std::move(skeleton);
        return Picture(Paint(d));
    };
    const std::string none = paint({}, {});
    const std::string bone12 = paint({1, 2}, {});
    const std::string bone13 = paint({1, 3}, {});
    const std::string bone20to1 = paint({20, 1}, {});
    ASSERT_NE(bone12, none);
    ASSERT_NE(bone13, none);
    ASSERT_NE(bone12, bone13);
    ASSERT_NE(bone20to1, none);

    struct Case {
        const char* what;
        std::vector<int32_t> file, skeleton;
        const std::string& expected;
    } cases[] = {
        {"the file's bones, not the skeleton's", {1, 2}, {1, 3}, bone12},
        {"the skeleton's when the file has none", {}, {1, 3}, bone13},
        {"the two lists are not combined", {1, 2}, {1, 3, 1, 2}, bone12},
        {"a pair naming point 21 of 20 is skipped", {}, {3, 21, 20, 1}, bone20to1},
        {"so is point 0 or a negative number", {0, 1, 2, -1, 20, 1}, {}, bone20to1},
        {"and the largest number", {INT32_MAX, 1, 20, 1}, {}, bone20to1},
        {"an odd last number forms no bone", {1, 2, 3}, {}, bone12},
        {"a single number forms none", {1}, {1, 3}, none},
        {"a bone from a point to itself is nothing", {2, 2}, {}, none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paint(c.file, c.skeleton), c.expected) << c.what;

    // A bone to point 21 is drawn once the frame has it.
    Document d = OneFrame(Circle(21));
    d.skeletonConstraints = {3, 21};
    const std::string with21 = Picture(Paint(d));
    d.skeletonConstraints = {};
    EXPECT_NE(with21, Picture(Paint(d)));
}

TEST(PaintScene, GroundLineIsDrawnOverThePoints) {
    const Document d = OneFrame({At(0, 0)}); // on the ground, at (137, 201)
    const char* expected = "........\n"
                           ".KKKKKK.\n"
                           ".KYYYYK.\n"
                           ".KYYYYK.\n"
                           "BBBBBBBB\n"
                           ".KYYYYK.\n"
                           ".KKKKKK.\n"
                           "........\n";
    Scene scene;
    scene.selected = {true};
    PaintScene(scene.view, d, scene.gesture, scene.selected);
    EXPECT_EQ(Picture(scene.view.sceneBitmap, 133, 197, 8, 8), expected);

    // The selection overlay on the shown picture goes over the ground line.
    Canvas shown;
    CopyCanvas(scene.view.sceneBitmap, shown);
    PaintSelectionOverlay(shown, d, scene.view, scene.selected);
    EXPECT_EQ(Picture(shown, 133, 197, 8, 8), "........\n"
                                              ".KKKKKK.\n"
                                              ".KYYYYK.\n"
                                              ".KYYYYK.\n"
                                              "BKYYYYKB\n"
                                              ".KYYYYK.\n"
                                              ".KKKKKK.\n"
                                              "........\n");
}

TEST(PaintScene, OffsetsMoveThePointsAndTheGround) {
    Scene scene;
    scene.view.viewOffsetX = 10;
    scene.view.viewOffsetY = 10;
    const Canvas c = Paint(OneFrame({At(0, 0)}), scene); // at (147, 191)
    EXPECT_EQ(Picture(c, 143, 187, 8, 8), "........\n"
                                          ".KKKKKK.\n"
                                          ".KRRRRK.\n"
                                          ".KRRRRK.\n"
                                          "BBBBBBBB\n"
                                          ".KRRRRK.\n"
                                          ".KKKKKK.\n"
                                          "........\n");
    EXPECT_EQ(Picture(c, 0, 200, 3, 3), "K..\nK..\nK..\n"); // no ground at row 201 now
}

TEST(PaintScene, RotationCrossMarksThePressPointOverEverything) {
    Scene scene;
    scene.gesture.rotateMode = true;
    scene.gesture.pressPoint = {50, 60};
    const Canvas c = Paint(Document{}, scene);
    EXPECT_EQ(Picture(c, 44, 54, 12, 12), "............\n"
                                          "......F.....\n"
                                          "......F.....\n"
                                          "......F.....\n"
                                          "......F.....\n"
                                          "......F.....\n"
                                          ".FFFFFFFFFF.\n"
                                          "......F.....\n"
                                          "......F.....\n"
                                          "......F.....\n"
                                          "......F.....\n"
                                          "............\n");

    // Over a point on the ground and over the ground line.
    scene.gesture.pressPoint = {137, 201};
    const Canvas onGround = Paint(OneFrame({At(0, 0)}), scene);
    EXPECT_EQ(Picture(onGround, 131, 200, 12, 3), "...KRRFRK...\n"
                                                  "BFFFFFFFFFFB\n"
                                                  "...KRRFRK...\n");
    scene.gesture.rotateMode = false;
    EXPECT_EQ(Count(Paint(Document{}, scene), clFuchsia), 0u);
}

TEST(PaintScene, RaggedFramesDrawOnlyTheirOwnPoints) {
    Document d;
    d.frames = {Circle(20), {At(1, 2), At(-1, 2), At(0, 4)}};
    d.currentFrame = 1;
    d.fileConstraints = {1, 2, 1, 20};
    const Selection all(20, true);
    const Canvas c = Paint(d, all);
    EXPECT_EQ(Count(c, clYellow), 3u * 16);
    EXPECT_EQ(Count(c, clRed), 0u);
    EXPECT_EQ(Picture(c, 115, 150, 3, 3), "...\nKKK\n...\n"); // bone 1-2; 1-20 skipped

    Canvas shown;
    CopyCanvas(c, shown);
    PaintSelectionOverlay(shown, d, ViewState{}, all);
    EXPECT_EQ(Picture(shown), Picture(c));

    // The window may still name a frame the document no longer has.
    d.currentFrame = 7;
    const Canvas gone = Paint(d, all);
    EXPECT_EQ(Picture(gone), Picture(Paint(Document{})));
    PaintSelectionOverlay(shown, d, ViewState{}, all);
}

TEST(PaintScene, OnionSkinDrawsThePreviousFrameInGreyUnderTheCurrentOne) {
    // Frame 1: points at (112, 151) and (162, 151) with a bone between them;
    // frame 2: the first point moved 2 pixels right and 3 down (1.92 lies a hair
    // below its pixel row), the second 5 up.
    Document d;
    d.frames = {{At(1, 2), At(-1, 2)}, {At(0.92f, 1.92f), At(-1, 2.2f)}};
    d.fileConstraints = {1, 2};
    const auto paint = [&](int32_t frame, bool onion) {
        d.currentFrame = frame;
        Scene scene;
        PaintScene(scene.view, d, scene.gesture, scene.selected, onion);
        return scene.view.sceneBitmap;
    };
    // No previous frame at frame 1: the same picture as without the skin.
    EXPECT_EQ(paint(0, true).pixels, paint(0, false).pixels);

    const Canvas plain = paint(1, false);
    const Canvas c = paint(1, true);
    // The ghost of frame 1's first point, its outline grey too, partly under
    // frame 2's red square, which covers it; right of them the two bones.
    EXPECT_EQ(Picture(c, 108, 147, 10, 10), "..........\n"
                                            ".OOOOOO...\n"
                                            ".OOOOOO...\n"
                                            ".OOOOOO...\n"
                                            ".OOKKKKKKO\n"
                                            ".OOKRRRRK.\n"
                                            ".OOKRRRRKK\n"
                                            "...KRRRRK.\n"
                                            "...KRRRRK.\n"
                                            "...KKKKKK.\n");
    // The ghost's bone, grey, on row 151; frame 2's own bone (black, leaving the
    // red square on row 153) is drawn over the ghost.
    EXPECT_EQ(Picture(c, 150, 150, 3, 3), "...\nOOO\n...\n");
    // Everything that is not grey is the plain picture.
    for (size_t i = 0; i < c.pixels.size(); ++i) {
        if (c.pixels[i] != clOnion) {
            ASSERT_EQ(c.pixels[i], plain.pixels[i]) << i;
        }
    }
    EXPECT_EQ(std::count(plain.pixels.begin(), plain.pixels.end(), clOnion), 0);
}

TEST(PaintScene, OnionSkinShowsUpToThreeFramesEachWayTheNextOnesInBlue) {
    // Seven frames of one point each, 10 pixels apart on row 151: frame k at
    // column 167 - 10 k. Frame 4 (index 3) is current, at column 137.
    Document d;
    d.frames.clear();
    for (int k = 0; k < 7; ++k)
        d.frames.push_back({At(0.4f * static_cast<float>(k - 3), 2)});
    d.currentFrame = 3;
    const auto paint = [&](const OnionSkin& onion) {
        Scene scene;
        PaintScene(scene.view, d, scene.gesture, scene.selected, onion);
        return scene.view.sceneBitmap;
    };
    const auto colours = [&](const Canvas& c) {
        std::string shown;
        for (int k = 0; k < 7; ++k) {
            const Color at = c.pixels[static_cast<size_t>(151 * c.width + 137 - 10 * (k - 3))];
            shown += at == clOnion ? 'O' : at == clOnionNext ? 'B' : at == clRed ? 'R' : '.';
        }
        return shown;
    };
    struct Case {
        OnionSkin onion;
        const char* colours; // frames 1 to 7
    };
    const Case cases[] = {
        {{0, 0}, "...R..."}, {{1, 0}, "..OR..."}, {{0, 1}, "...RB.."},
        {{2, 1}, ".OORB.."}, {{3, 3}, "OOORBBB"}, {{9, 9}, "OOORBBB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.onion.before) + " " + std::to_string(c.onion.after));
        EXPECT_EQ(colours(paint(c.onion)), c.colours);
    }
    // The old switch draws what one frame before draws, and no skin what none does.
    Scene scene;
    PaintScene(scene.view, d, scene.gesture, scene.selected, true);
    EXPECT_EQ(scene.view.sceneBitmap.pixels, paint({1, 0}).pixels);
    PaintScene(scene.view, d, scene.gesture, scene.selected, false);
    EXPECT_EQ(scene.view.sceneBitmap.pixels, paint({}).pixels);

    // Near the ends only the frames that exist show.
    d.currentFrame = 0;
    EXPECT_EQ(colours(paint({3, 3})), "RBBB...");
    d.currentFrame = 6;
    EXPECT_EQ(colours(paint({3, 3})), "...OOOR");

    // On one spot, the nearer ghost lies over the farther, and at the same
    // distance the frame after lies over the frame before.
    d.frames = {{At(0, 2)}, {At(0, 2)}, {At(1, 2)}, {At(0, 2)}, {At(0, 2)}};
    d.currentFrame = 2;
    const Canvas c = paint({2, 2});
    EXPECT_EQ(c.pixels[static_cast<size_t>(151 * c.width + 137)], clOnionNext);
    d.frames[3][0] = At(-1, 2); // the frame just after elsewhere: the one just before
    EXPECT_EQ(paint({2, 2}).pixels[static_cast<size_t>(151 * c.width + 137)], clOnion);
}

// Each plane draws its two coordinates, with its own origin: a point at x 2,
// y -1, z 1 and one at the origin, a bone between them, frame 1 a unit lower
// (z) and a unit further right on screen in the front view (y) as the
// onion's ghost.
TEST(PaintScene, EachPlaneDrawsItsCoordinatesAndTheGroundOnlyWhereHeightShows) {
    Document d;
    d.frames = {{At(2, 0, -2), At(0, 0)}, {At(2, 1, -1), At(0, 0)}};
    d.currentFrame = 1;
    d.fileConstraints = {1, 2};
    struct Case {
        Plane plane;
        ScreenPoint point, origin, ghost;
        size_t blue; // the ground line's pixels
    } cases[] = {
        // Side: origin (137, 201), x to the left, z up.
        {Plane::Side, {87, 176}, {137, 201}, {87, 201}, 257},
        // Front: origin (128, 201), y to the left, z up.
        {Plane::Front, {153, 176}, {128, 201}, {178, 201}, 257},
        // Top: origin (137, 120), x to the left, y down.
        {Plane::Top, {87, 95}, {137, 120}, {87, 70}, 0},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.view.plane = c.plane;
        scene.selected = {false, true};
        PaintScene(scene.view, d, scene.gesture, scene.selected, OnionSkin{1, 0});
        const Canvas& pic = scene.view.sceneBitmap;
        const int plane = static_cast<int>(c.plane);
        // A red square round the point, a yellow one round the origin (the
        // selected point 2), the ghost of frame 1 in grey.
        EXPECT_EQ(Picture(pic, c.point.X - 3, c.point.Y - 3, 6, 6), "KKKKKK\n"
                                                                    "KRRRRK\n"
                                                                    "KRRRRK\n"
                                                                    "KRRRRK\n"
                                                                    "KRRRRK\n"
                                                                    "KKKKKK\n")
            << plane;
        // One row up: in the side and front views the ground covers row 201.
        EXPECT_EQ(pic.pixel(c.origin.X, c.origin.Y - 1), clYellow) << plane;
        EXPECT_EQ(pic.pixel(c.ghost.X, c.ghost.Y - 1), clOnion) << plane;
        EXPECT_EQ(Count(pic, clBlue), c.blue) << plane;
        if (c.blue != 0) {
            EXPECT_EQ(pic.pixel(5, 201), clBlue) << plane;
        }

        // The overlay marks the selected point where this plane draws it.
        Canvas shown = test::WhiteCanvas(257, 241);
        PaintSelectionOverlay(shown, d, scene.view, scene.selected);
        EXPECT_EQ(shown.pixel(c.origin.X, c.origin.Y), clYellow) << plane;
        EXPECT_EQ(Count(shown, clYellow), 16u) << plane;
    }
}

TEST(PaintSelectionOverlay, DrawsOnlyTheSelectedSquares) {
    const Document d = OneFrame({At(1, 2), At(-1, 2)});
    Canvas picture = test::WhiteCanvas(257, 241);
    PaintSelectionOverlay(picture, d, ViewState{}, {false, true});
    EXPECT_EQ(Count(picture, clYellow), 16u);
    EXPECT_EQ(Count(picture, clBlack), 20u);
    EXPECT_EQ(Picture(picture, 159, 148, 6, 6), "KKKKKK\n"
                                                "KYYYYK\n"
                                                "KYYYYK\n"
                                                "KYYYYK\n"
                                                "KYYYYK\n"
                                                "KKKKKK\n");
    Canvas untouched = test::WhiteCanvas(257, 241);
    PaintSelectionOverlay(untouched, d, ViewState{}, {});
    EXPECT_EQ(Count(untouched, clWhite), 257u * 241);
}

TEST(PaintScene, KeepsEverySizeInPixelsAtEveryZoom) {
    const Document d = OneFrame({At(0.1f, 1)});
    for (int32_t step : {kMinZoomStep, -3, 0, 5, kMaxZoomStep}) {
        Scene scene;
        scene.view.width = 600;
        scene.view.height = 600;
        scene.view.zoomStep = step;
        const Canvas c = Paint(d, scene);
        EXPECT_EQ(Count(c, clRed), 16u) << step;                           // a 6 x 6 square
        EXPECT_EQ(Count(c, clBlack), 2u * 600 + 2 * 598 - 2 + 20) << step; // border and outline
        EXPECT_EQ(Count(c, clBlue), 600u) << step;                         // one row of ground
    }
}

// At a pixel ratio of 2 the picture holds the device's pixels: a view pixel is
// 2 x 2, but lines and outlines are one device pixel wide, not the doubled
// lines of a picture made at 1 and scaled up.
TEST(PaintScene, AtAPixelRatioOfTwoDrawsAtDeviceResolution) {
    Document d = OneFrame({At(1, 2), At(-1, 2)}); // view pixels (112, 151) and (162, 151)
    d.fileConstraints = {1, 2};
    Scene scene;
    scene.view.pixelRatio = 2;
    scene.gesture.rotateMode = true;
    scene.gesture.pressPoint = {50, 50};
    const Canvas c = Paint(d, scene);
    ASSERT_EQ(c.width, 514);
    ASSERT_EQ(c.height, 482);
    EXPECT_EQ(Picture(c, 0, 0, 3, 3), "KKK\n"
                                      "K..\n"
                                      "K..\n");
    EXPECT_EQ(Picture(c, 511, 479, 3, 3), "..K\n"
                                          "..K\n"
                                          "KKK\n");
    // The ground: device row 402 alone.
    EXPECT_EQ(Picture(c, 0, 401, 3, 3), "K..\n"
                                        "BBB\n"
                                        "K..\n");
    EXPECT_EQ(Count(c, clBlue), 514u);
    // A 12 x 12 square about device pixel (224, 302), its outline one pixel wide.
    EXPECT_EQ(Picture(c, 217, 295, 13, 14), ".............\n"
                                            ".KKKKKKKKKKKK\n"
                                            ".KRRRRRRRRRRK\n"
                                            ".KRRRRRRRRRRK\n"
                                            ".KRRRRRRRRRRK\n"
                                            ".KRRRRRRRRRRK\n"
                                            ".KRRRRRRRRRRK\n"
                                            ".KRRRRRRRRRRK\n"
                                            ".KRRRRRRRRRRK\n"
                                            ".KRRRRRRRRRRK\n"
                                            ".KRRRRRRRRRRK\n"
                                            ".KRRRRRRRRRRK\n"
                                            ".KKKKKKKKKKKK\n"
                                            ".............\n");
    EXPECT_EQ(Count(c, clRed), 2u * 100);
    // The bone between the squares: one device row.
    EXPECT_EQ(Picture(c, 240, 300, 3, 5), "...\n"
                                          "...\n"
                                          "KKK\n"
                                          "...\n"
                                          "...\n");
    // The cross's arms are 5 view pixels: device pixels 90 to 109 of column 100.
    std::string arm = ".\n";
    for (int i = 0; i < 20; ++i)
        arm += "F\n";
    EXPECT_EQ(Picture(c, 100, 89, 1, 22), arm + ".\n");
    EXPECT_EQ(Picture(c, 89, 99, 22, 3), "...........F..........\n"
                                         ".FFFFFFFFFFFFFFFFFFFF.\n"
                                         "...........F..........\n");
}

TEST(PaintBox, OutlinesTheViewPixelsBetweenItsCornersAndLeavesTheInside) {
    ViewState view;
    Canvas c = test::WhiteCanvas(9, 7);
    c.pixels.assign(c.pixels.size(), clRed);
    PaintBox(c, view, {5, 4}, {2, 1});
    EXPECT_EQ(Picture(c), "RRRRRRRRR\n"
                          "RR????RRR\n"
                          "RR?RR?RRR\n"
                          "RR?RR?RRR\n"
                          "RR????RRR\n"
                          "RRRRRRRRR\n"
                          "RRRRRRRRR\n");
    EXPECT_EQ(Count(c, clBox), 12u);
    // At a ratio of 2, around the same view pixels, one device pixel wide.
    view.pixelRatio = 2;
    Canvas d = test::WhiteCanvas(14, 12);
    PaintBox(d, view, {2, 1}, {5, 4});
    EXPECT_EQ(Picture(d, 3, 1, 10, 2), "..........\n"
                                       ".????????.\n");
    EXPECT_EQ(Picture(d, 3, 8, 10, 2), ".?......?.\n"
                                       ".????????.\n");
}

TEST(PaintBlank, IsWhiteWithABlackBorder) {
    Canvas c = test::WhiteCanvas(5, 4);
    c.pixels.assign(c.pixels.size(), clRed);
    PaintBlank(c);
    EXPECT_EQ(Picture(c), "KKKKK\n"
                          "K...K\n"
                          "K...K\n"
                          "KKKKK\n");
}

} // namespace
} // namespace qfa
