// A capture put onto the game's figure: the joint map over naming schemes and
// map files, and a synthetic walk imported whole: bone lengths kept in every
// frame, the ground, the facing, the rate, the root's path and the refusals.

#include "document/MotionImport.h"
#include "document/NameTables.h"
#include "platform/Errors.h"
#include "support/BoneLengths.h"
#include "support/MotionCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qfa {
namespace {

using test::BoneLength;
using test::CaptureShape;
using test::JointNames;
using test::LengthRounding;
using test::SyntheticCapture;
using test::TempDir;

Figure TestFigure() {
    Figure figure;
    for (const auto& p : test::kFigurePoints) {
        threeval point;
        point.x = p[0];
        point.y = p[1];
        point.z = p[2];
        figure.pose.push_back(point);
    }
    figure.bones = test::kFigureBones;
    return figure;
}

// A hierarchy of the given joint names, every joint a child of the first;
// "*" is an End Site of the joint before it.
BvhHierarchy Named(const std::vector<std::string>& names) {
    BvhHierarchy hierarchy;
    for (const std::string& name : names) {
        BvhJoint joint;
        if (name == "*") {
            joint.endSite = true;
            // An End Site takes the index of the joint pushed just before it as its parent, so a
            // "*" right after "Head" becomes Head's End Site; a "*" given first would get parent
            // -1.
            joint.parent = static_cast<int32_t>(hierarchy.joints.size()) - 1;
        } else {
            joint.name = name;
            // Only names matter for matching, so the tree is kept flat: the first joint is the
            // root (-1) and every later named joint hangs from index 0.
            joint.parent = hierarchy.joints.empty() ? -1 : 0;
        }
        hierarchy.joints.push_back(joint);
    }
    return hierarchy;
}

// The joint a point follows, by its name; "End Site of X" for an End Site.
std::string FollowedBy(const BvhHierarchy& hierarchy, const JointMap& map, int32_t point) {
    // The map holds, for each figure point, the index of the hierarchy joint it follows, or a
    // negative value when no joint was assigned, which is printed as "-".
    const int32_t j = map[static_cast<size_t>(point)];
    if (j < 0)
        return "-";
    const BvhJoint& joint = hierarchy.joints[static_cast<size_t>(j)];
    // An End Site carries no name, so it is reported through its parent's name.
    return joint.endSite ? "End Site of " + hierarchy.joints[static_cast<size_t>(joint.parent)].name
                         : joint.name;
}

// Each case gives a capture's joints in file order and, with no map file, the joint each body
// point should follow; "-" marks the two torso sides, which take no joint. In the last case
// LeftKnee comes before LeftLeg in the file, yet Left leg lower must follow LeftLeg, and RightShin
// wins over RightKnee, so the table's order decides.
TEST(JointMap, MatchesEveryNamingSchemeOfTheTable) {
    struct Case {
        const char* scheme;
        std::vector<std::string> joints;
        // By point: Left foot, Right foot, Right leg lower, Left leg lower,
        // Left leg upper, Right leg upper, (torso sides), Neck-bottom, Left
        // shoulder, Right shoulder, Head, Left arm, Right arm, Right hand,
        // Left hand.
        std::vector<std::string> followed;
    } cases[] = {
        {"motion capture lab",
         {"Hips",        "LHipJoint",  "LeftUpLeg",     "LeftLeg",   "LeftFoot",     "LeftToeBase",
          "RHipJoint",   "RightUpLeg", "RightLeg",      "RightFoot", "LowerBack",    "Spine",
          "Neck",        "Neck1",      "Head",          "*",         "LeftShoulder", "LeftArm",
          "LeftForeArm", "LeftHand",   "RightShoulder", "RightArm",  "RightForeArm", "RightHand"},
         {"LeftFoot", "RightFoot", "RightLeg", "LeftLeg", "LeftUpLeg", "RightUpLeg", "-", "-",
          "Neck", "LeftArm", "RightArm", "End Site of Head", "LeftForeArm", "RightForeArm",
          "RightHand", "LeftHand"}},
        {"prefixed, with a head-top joint",
         {"mixamorig:Hips", "mixamorig:LeftUpLeg", "mixamorig:LeftLeg", "mixamorig:LeftFoot",
          "mixamorig:RightUpLeg", "mixamorig:RightLeg", "mixamorig:RightFoot", "mixamorig:Neck",
          "mixamorig:Head", "mixamorig:HeadTop_End", "*", "mixamorig:LeftShoulder",
          "mixamorig:LeftArm", "mixamorig:LeftForeArm", "mixamorig:LeftHand",
          "mixamorig:RightShoulder", "mixamorig:RightArm", "mixamorig:RightForeArm",
          "mixamorig:RightHand"},
         {"mixamorig:LeftFoot", "mixamorig:RightFoot", "mixamorig:RightLeg", "mixamorig:LeftLeg",
          "mixamorig:LeftUpLeg", "mixamorig:RightUpLeg", "-", "-", "mixamorig:Neck",
          "mixamorig:LeftArm", "mixamorig:RightArm", "mixamorig:Head", "mixamorig:LeftForeArm",
          "mixamorig:RightForeArm", "mixamorig:RightHand", "mixamorig:LeftHand"}},
        {"a single letter for the side",
         {"hip",    "abdomen",  "chest", "neck",    "head",   "*",        "lCollar",
          "lShldr", "lForeArm", "lHand", "rCollar", "rShldr", "rForeArm", "rHand",
          "lThigh", "lShin",    "lFoot", "rThigh",  "rShin",  "rFoot"},
         {"lFoot", "rFoot", "rShin", "lShin", "lThigh", "rThigh", "-", "-", "neck", "lShldr",
          "rShldr", "End Site of head", "lForeArm", "rForeArm", "rHand", "lHand"}},
        {"underscores and capitals",
         {"ROOT", "L_HIP", "L_KNEE", "l_foot", "Right_Hip", "Right_Knee", "RIGHT_FOOT", "NECK",
          "HEAD", "Left_UpperArm", "L_LowerArm", "l_hand", "R_UPPERARM", "Right_LowerArm",
          "r_Hand"},
         {"l_foot", "RIGHT_FOOT", "Right_Knee", "L_KNEE", "L_HIP", "Right_Hip", "-", "-", "NECK",
          "Left_UpperArm", "R_UPPERARM", "HEAD", "L_LowerArm", "Right_LowerArm", "r_Hand",
          "l_hand"}},
        {"the table's first name wins over the file's order",
         {"Hips",       "LeftKnee",      "LeftLeg",    "LeftHip",   "LeftUpLeg",     "LeftFoot",
          "RightShin",  "RightKnee",     "RightThigh", "RightFoot", "Neck",          "Head",
          "LeftElbow",  "LeftForeArm",   "LeftArm",    "LeftHand",  "RightLowerArm", "RightElbow",
          "RightShldr", "RightUpperArm", "RightHand"},
         {"LeftFoot", "RightFoot", "RightShin", "LeftLeg", "LeftUpLeg", "RightThigh", "-", "-",
          "Neck", "LeftArm", "RightShldr", "Head", "LeftForeArm", "RightElbow", "RightHand",
          "LeftHand"}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the scheme's label to every failure in this iteration, and the
        // streamed point name says which point went wrong.
        SCOPED_TRACE(c.scheme);
        const BvhHierarchy hierarchy = Named(c.joints);
        // With no rows, every point is matched from the name table alone.
        const JointMap map = MatchJoints(hierarchy, {});
        for (int32_t point = 0; point < kBodyPoints; ++point)
            EXPECT_EQ(FollowedBy(hierarchy, map, point), c.followed[static_cast<size_t>(point)])
                << pointNames[static_cast<size_t>(point)];
    }
}

TEST(JointMap, AnUnmatchedPointIsNamedWithTheCapturesJoints) {
    // A collar bone is not a shoulder, and nothing here is a left hand.
    const BvhHierarchy hierarchy = Named({"Hips", "LeftUpLeg", "LeftLeg", "LeftFoot", "RightUpLeg",
                                          "RightLeg", "RightFoot", "Neck", "Head", "LeftShoulder",
                                          "LeftForeArm", "RightArm", "RightForeArm", "RightHand"});
    // The expected text names each unmatched point with the names the table accepts, in point
    // order, then every joint of the capture in file order; LeftShoulder is not among the Left
    // shoulder names, and no Left hand name appears.
    try {
        MatchJoints(hierarchy, {});
        // FAIL() ends the test at once, so reaching it means MatchJoints accepted the capture.
        FAIL() << "matched";
    } catch (const ImportError& error) {
        EXPECT_EQ(error.text(),
                  "no joint for Left shoulder (LeftArm, LeftShldr or LeftUpperArm), Left hand "
                  "(LeftHand or LeftWrist); L, Left_ and L_ may stand for Left, R, Right_ and R_ "
                  "for Right, in any letter case, after any prefix such as mixamorig:. The "
                  "capture's joints: Hips, LeftUpLeg, LeftLeg, LeftFoot, RightUpLeg, RightLeg, "
                  "RightFoot, Neck, Head, LeftShoulder, LeftForeArm, RightArm, RightForeArm, "
                  "RightHand");
    }
}

TEST(JointMap, AMapFileOverridesRowsAndIsCheckedLineByLine) {
    TempDir dir;
    const BvhHierarchy hierarchy = Named({"Hips",
                                          "LeftUpLeg",
                                          "LeftLeg",
                                          "LeftFoot",
                                          "RightUpLeg",
                                          "RightLeg",
                                          "RightFoot",
                                          "Neck",
                                          "Neck1",
                                          "Head",
                                          "*",
                                          "LeftShoulder",
                                          "LeftArm",
                                          "LeftForeArm",
                                          "LeftHand",
                                          "LeftHandMiddle1",
                                          "RightCollar",
                                          "RightArm",
                                          "RightForeArm",
                                          "RightHand"});
    // The file has CRLF endings, a '#' comment, a blank line, mixed case in point names, spaces
    // around '=' and a lower-case joint name; only the three assignment lines become rows.
    const std::vector<JointMapRow> rows = ReadJointMap(
        dir.write("map.txt", "# my rig\r\n\r\nleft HAND = LeftHandMiddle1\r\n"
                             "  Head=neck1  \r\nRight shoulder = mixamorig:RightCollar\r\n"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].line, 3);
    const JointMap map = MatchJoints(hierarchy, rows);
    // Point 15 is Left hand; its row moves it from LeftHand to LeftHandMiddle1.
    EXPECT_EQ(FollowedBy(hierarchy, map, 15), "LeftHandMiddle1");
    // Point 11 is Head; the row's "neck1" still finds Neck1 despite the letter case.
    EXPECT_EQ(FollowedBy(hierarchy, map, 11), "Neck1") << "a joint without an End Site";
    // Point 10 is Right shoulder, given here with a prefix the hierarchy's names lack.
    EXPECT_EQ(FollowedBy(hierarchy, map, 10), "RightCollar") << "the prefix may be given";
    EXPECT_EQ(FollowedBy(hierarchy, map, 14), "RightHand") << "rows not given follow the table";

    // Each case is a whole map file, the 1-based line its error must report, and the exact
    // message.
    struct Case {
        const char* text;
        long long line;
        std::string message;
    } cases[] = {
        {"Left hand LeftHand\n", 1,
         "expected 'Point name = joint name', found 'Left hand LeftHand'"},
        {"\nLeft hand =\n", 2, "expected 'Point name = joint name', found 'Left hand ='"},
        {"Left paw = LeftHand\n", 1,
         "'Left paw' is not a point of the figure that takes a joint: Left foot, Right foot, "
         "Right leg lower, Left leg lower, Left leg upper, Right leg upper, Neck-bottom, Left "
         "shoulder, Right shoulder, Head, Left arm, Right arm, Right hand, Left hand"},
        {"Left torso = Spine\n", 1,
         "Left torso is placed from the upper legs along the spine and takes no joint"},
        {"Right ground point = RightToe\n", 1,
         "Right ground point is placed from its foot and "
         "takes no joint"},
        {"Left special = LeftThumb\n", 1,
         "Left special is placed from its hand and takes no joint"},
        {"Head = Head\nhead = Neck\n", 2, "Head is given twice (first on line 1)"},
    };
    for (const Case& c : cases) {
        try {
            // Every case is written to the same bad.txt, replacing the previous case's file.
            ReadJointMap(dir.write("bad.txt", c.text));
            ADD_FAILURE() << c.text << " was read";
        } catch (const JointMapError& error) {
            EXPECT_EQ(error.line(), c.line) << c.text;
            EXPECT_EQ(error.text(), c.message) << c.text;
        }
    }
    // ReadJointMap checks only the file's own form; a joint the capture lacks is found when
    // MatchJoints applies the rows, and the error still carries that row's line, 2 here.
    try {
        MatchJoints(hierarchy, ReadJointMap(dir.write("typo.txt", "Head = Head\nLeft hand = "
                                                                  "LeftHnad\n")));
        ADD_FAILURE() << "a joint the capture lacks was taken";
    } catch (const JointMapError& error) {
        EXPECT_EQ(error.line(), 2);
        EXPECT_EQ(error.text(), "the capture has no joint 'LeftHnad'");
    }
    // path() names a file that was never written, so reading it fails as a file error, not a map
    // error.
    EXPECT_THROW(ReadJointMap(dir.path("none.txt")), FileError);
}

// The synthetic walk imported onto the test figure.
std::vector<Frame> Import(const TempDir& dir, const CaptureShape& shape,
                          const MotionImportOptions& options = {},
                          const Figure& figure = TestFigure()) {
    // Every call writes the capture to the same walk.bvh in dir, so each import reads the shape
    // just given.
    BvhReader reader;
    EXPECT_TRUE(reader.open(dir.write("walk.bvh", SyntheticCapture(shape))));
    const std::optional<std::vector<Frame>> frames = ImportMotion(reader, figure, options);
    EXPECT_TRUE(frames.has_value());
    // On a failed open or import the EXPECTs record the failure and an empty list comes back, so
    // callers' size checks fail instead of indexing nothing.
    return frames.value_or(std::vector<Frame>{});
}

// Widens a point's float coordinates to double for vector arithmetic.
glm::dvec3 At(const threeval& p) {
    return {p.x, p.y, p.z};
}

glm::dvec3 HipsOf(const Frame& frame) {
    // Midpoint of points 4 and 5, Left leg upper and Right leg upper, which these tests treat as
    // the hips.
    return (At(frame[4]) + At(frame[5])) * 0.5;
}

void ExpectSameFrames(const std::vector<Frame>& a, const std::vector<Frame>& b, double within,
                      const std::string& what) {
    // ASSERT_EQ returns from this helper only, skipping the point checks when the counts differ; a
    // tolerance of 0 demands exactly equal coordinates.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t f = 0; f < a.size(); ++f)
        for (size_t i = 0; i < a[f].size(); ++i) {
            EXPECT_NEAR(a[f][i].x, b[f][i].x, within) << what << ": frame " << f << " point " << i;
            EXPECT_NEAR(a[f][i].y, b[f][i].y, within) << what << ": frame " << f << " point " << i;
            EXPECT_NEAR(a[f][i].z, b[f][i].z, within) << what << ": frame " << f << " point " << i;
        }
}

TEST(MotionImport, EveryBoneKeepsItsLengthAndTheFigureStandsOnTheGround) {
    TempDir dir;
    CaptureShape shape;
    shape.frames = 241; // 2 s at 120 a second
    // 241 captured frames span 240 intervals of 1/120 s, and sampling the default 20 a second from
    // 0 to 2 s inclusive gives 2 × 20 + 1 = 41 frames.
    const std::vector<Frame> frames = Import(dir, shape);
    ASSERT_EQ(frames.size(), 41u) << "2 s at 20 frames a second";
    const Frame& pose = TestFigure().pose;
    for (size_t f = 0; f < frames.size(); ++f) {
        const Frame& frame = frames[f];
        ASSERT_EQ(frame.size(), 20u);
        // Bones are read two entries at a time; the table's numbers are 1-based, hence the -1.
        for (size_t b = 0; b + 1 < test::kFigureBones.size(); b += 2) {
            const size_t i = static_cast<size_t>(test::kFigureBones[b] - 1);
            const size_t j = static_cast<size_t>(test::kFigureBones[b + 1] - 1);
            // Each bone must keep its pose length, allowing LengthRounding of the imported pair
            // plus that of the pose pair.
            EXPECT_NEAR(BoneLength(frame[i], frame[j]), BoneLength(pose[i], pose[j]),
                        LengthRounding(frame[i], frame[j]) + LengthRounding(pose[i], pose[j]))
                << "frame " << f << ", bone " << pointNames[i] << " - " << pointNames[j];
        }
        // Points 16 and 17 may never drop below the ground, z = 0, in any frame.
        EXPECT_GE(frame[16].z, 0.0f) << "frame " << f;
        EXPECT_GE(frame[17].z, 0.0f) << "frame " << f;
        // Every imported point's origin fields must equal its position.
        for (const threeval& p : frame)
            EXPECT_TRUE(p.originX == p.x && p.originY == p.y && p.originZ == p.z);
    }
    // The ground is set so the lower foot of the first frame sits exactly at z 0 while the other
    // is lifted.
    EXPECT_EQ(std::min(frames[0][0].z, frames[0][1].z), 0.0f) << "the lower foot on the ground";
    EXPECT_GT(std::max(frames[0][0].z, frames[0][1].z), 0.0f);
    const glm::dvec3 start = HipsOf(frames[0]);
    EXPECT_NEAR(start.x, 0, 1e-6) << "the hips start over the skeleton's";
    EXPECT_NEAR(start.y, 0, 1e-6);
    EXPECT_GT(frames[0][16].x, frames[0][0].x) << "the toes point ahead, along +x";
    EXPECT_GT(frames[0][4].y, frames[0][5].y) << "the left side at +y";
}

TEST(MotionImport, TheRootFollowsTheCapturesPathScaledToTheFigure) {
    TempDir dir;
    CaptureShape shape;
    shape.frames = 241;
    // The performer's height in the first frame, from the capture's own
    // joints: ankles to the top of the head.
    BvhReader reader;
    ASSERT_TRUE(reader.open(dir.write("walk.bvh", SyntheticCapture(shape))));
    // The header must be read before frames; nextFrame loads the first frame's values, which
    // BvhJointPositions turns into joint positions in hierarchy order.
    reader.readHeader();
    ASSERT_TRUE(reader.nextFrame());
    std::vector<glm::dvec3> joints;
    BvhJointPositions(reader.hierarchy(), reader.values().data(), joints);
    const JointMap map = MatchJoints(reader.hierarchy(), {});
    double low = INFINITY, high = -INFINITY;
    // Only joints the map assigns count, and the capture's height is taken along its y axis; low
    // and high start at ±infinity so the first mapped joint sets both.
    for (const int32_t j : map)
        if (j >= 0) {
            low = std::min(low, joints[static_cast<size_t>(j)].y);
            high = std::max(high, joints[static_cast<size_t>(j)].y);
        }
    // The floats are widened as written, so the figure's height matches its float coordinates; the
    // ratio turns capture units into figure units.
    const double scale = (double{5.32f} - double{0.28f}) / (high - low); // the figure: feet to head

    const std::vector<Frame> frames = Import(dir, shape);
    // After 1 s and 2 s the walk is where it began but 120 cm and 240 cm on.
    for (size_t f : {20u, 40u}) {
        const glm::dvec3 moved = HipsOf(frames[f]) - HipsOf(frames[0]);
        // Frame 20 is 1 s at 20 a second, so the expected x is scale × 120 × 20 / 20 = scale ×
        // 120, and frame 40 gives scale × 240; the walk must run along +x, level and without
        // sideways drift.
        EXPECT_NEAR(moved.x, scale * 120 * static_cast<double>(f) / 20, 1e-5) << f;
        EXPECT_NEAR(moved.y, 0, 1e-5) << f;
        EXPECT_NEAR(moved.z, 0, 1e-5) << f;
    }
}

TEST(MotionImport, TheFiguresFramesDoNotDependOnTheCapturesWayOrSizeOrNames) {
    TempDir dir;
    CaptureShape shape;
    const std::vector<Frame> plain = Import(dir, shape);
    // The figure's frames must stay the same, within 2e-5, whichever way the performer heads.
    for (double heading : {90.0, -135.0, 180.0}) {
        CaptureShape turned = shape;
        turned.heading = heading;
        ExpectSameFrames(Import(dir, turned), plain, 2e-5, "heading " + std::to_string(heading));
    }
    CaptureShape giant = shape;
    giant.size = 2.5;
    // Scaling the performer must cancel against the height-based scale, within the same rounding.
    ExpectSameFrames(Import(dir, giant), plain, 2e-5, "a performer 2.5 times the size");
    CaptureShape prefixed = shape;
    prefixed.prefix = "mixamorig:";
    // Only names change here, so the frames must be identical, with tolerance 0.
    ExpectSameFrames(Import(dir, prefixed), plain, 0, "prefixed names");
    CaptureShape poser = shape;
    poser.names = JointNames::Poser;
    ExpectSameFrames(Import(dir, poser), plain, 0, "another naming scheme");
}

// Every point of `got` is the point of `plain` with x and y times sx and sy.
void ExpectMirrored(const std::vector<Frame>& got, const std::vector<Frame>& plain, float sx,
                    float sy, const std::string& what) {
    // z is always compared unchanged; only x and y take the signs.
    ASSERT_EQ(got.size(), plain.size()) << what;
    for (size_t f = 0; f < plain.size(); ++f)
        for (size_t i = 0; i < 20; ++i) {
            EXPECT_NEAR(got[f][i].x, sx * plain[f][i].x, 1e-5) << what << ": " << f << " " << i;
            EXPECT_NEAR(got[f][i].y, sy * plain[f][i].y, 1e-5) << what << ": " << f << " " << i;
            EXPECT_NEAR(got[f][i].z, plain[f][i].z, 1e-5) << what << ": " << f << " " << i;
        }
}

TEST(MotionImport, AFacingTheOtherWayTurnsTheFigureRound) {
    TempDir dir;
    CaptureShape shape;
    const std::vector<Frame> plain = Import(dir, shape);
    MotionImportOptions options;
    options.facing = Facing::MinusX;
    // Turned half round about the vertical through the hips' start.
    ExpectMirrored(Import(dir, shape, options), plain, -1, -1, "facing -x");
    options.facing = Facing::PlusX;
    // Asking for +x must give exactly the default result.
    ExpectSameFrames(Import(dir, shape, options), plain, 0, "+x as the skeleton faces");

    // A skeleton whose toes point along -x, its left side still at +y, faces
    // -x unless told otherwise: the figure mirrored, as the skeleton is.
    Figure mirrored = TestFigure();
    // Only x of each pose point is negated, so the toes point along -x while the left side stays
    // at +y.
    for (threeval& p : mirrored.pose)
        p.x = -p.x;
    // With default options the facing follows the skeleton, so the frames come out with x negated
    // and y kept.
    ExpectMirrored(Import(dir, shape, {}, mirrored), plain, -1, 1, "a skeleton facing -x");
}

TEST(MotionImport, FramesAreSampledAtTheRateAskedFor) {
    TempDir dir;
    CaptureShape shape;
    shape.frames = 241;
    MotionImportOptions options;
    options.framesPerSecond = 120;
    const std::vector<Frame> every = Import(dir, shape, options);
    // At the capture's own rate, each captured frame gives one frame: 241.
    ASSERT_EQ(every.size(), 241u);
    const std::vector<Frame> twenty = Import(dir, shape);
    for (size_t k = 0; k < twenty.size(); ++k)
        ExpectSameFrames({twenty[k]}, {every[6 * k]}, 0, "frame " + std::to_string(k));
    // Between two captured frames the joints blend straight: the hips too.
    options.framesPerSecond = 240;
    const std::vector<Frame> doubled = Import(dir, shape, options);
    // 240 a second over 2 s gives 2 × 240 + 1 = 481 frames, the odd ones halfway between captured
    // frames.
    ASSERT_EQ(doubled.size(), 481u);
    for (size_t k = 0; k + 2 < doubled.size(); k += 2) {
        const glm::dvec3 middle = (HipsOf(doubled[k]) + HipsOf(doubled[k + 2])) * 0.5;
        const glm::dvec3 hips = HipsOf(doubled[k + 1]);
        // Only x and z of the hips are checked against the midpoint of their even neighbours.
        EXPECT_NEAR(hips.x, middle.x, 1e-5) << k;
        EXPECT_NEAR(hips.z, middle.z, 1e-5) << k;
    }
    options.framesPerSecond = 7;
    // 2 s is exactly 14/7 s, so the end counts: times k/7 for k = 0 to 14.
    EXPECT_EQ(Import(dir, shape, options).size(), 15u) << "0, 1/7, ... 2 s";
}

TEST(MotionImport, APartIsTakenByItsSecondsAndStandsOnTheGround) {
    TempDir dir;
    CaptureShape shape;
    shape.frames = 241;
    MotionImportOptions options;
    options.from = 0.5;
    options.to = 1.5;
    const std::vector<Frame> part = Import(dir, shape, options);
    // From 0.5 to 1.5 s at 20 a second: 1 s × 20 + 1 = 21 frames.
    ASSERT_EQ(part.size(), 21u);
    // The ground is set from the part's first frame, not the capture's.
    EXPECT_EQ(std::min(part[0][0].z, part[0][1].z), 0.0f);
    options.to = 0.5;
    // A part that starts and ends at 0.5 s still gives its single frame.
    EXPECT_EQ(Import(dir, shape, options).size(), 1u);

    struct Case {
        std::optional<double> from, to;
        int32_t rate;
        std::string message;
    } cases[] = {
        {3, {}, 20, "the part starts at 3 s, but the capture runs from 0 to 2 s"},
        {-0.5, {}, 20, "the part starts at -0.5 s, but the capture runs from 0 to 2 s"},
        {{}, 2.5, 20, "the part ends at 2.5 s, but the capture runs from 0 to 2 s"},
        {1.5, 0.5, 20, "the part ends at 0.5 s, before it starts at 1.5 s"},
        {{}, {}, 0, "the rate must be 1 to 1000 frames a second, not 0"},
    };
    for (const Case& c : cases) {
        BvhReader reader;
        // Each case opens its own reader on a freshly written file.
        ASSERT_TRUE(reader.open(dir.write("walk.bvh", SyntheticCapture(shape))));
        MotionImportOptions bad;
        bad.from = c.from;
        bad.to = c.to;
        // Rate 0 lies outside 1 to 1000.
        bad.framesPerSecond = c.rate;
        try {
            ImportMotion(reader, TestFigure(), bad);
            ADD_FAILURE() << c.message;
        } catch (const ImportError& error) {
            EXPECT_EQ(error.text(), c.message);
        }
    }
}

TEST(MotionImport, ReadsToTheEndEvenForAPartAndStopsWhenTold) {
    TempDir dir;
    CaptureShape shape;
    std::string text = SyntheticCapture(shape);
    // rfind from size() - 2 steps past the text's final newline and finds the one before the last
    // line, so the replaced character opens the last frame.
    text.replace(text.rfind("\n", text.size() - 2) + 1, 1, "x"); // the last frame's first value
    // Counting newlines gives the last line's 1-based number, as the text ends with one.
    const long long lastLine = std::count(text.begin(), text.end(), '\n');
    MotionImportOptions options;
    // Though 0.1 s needs only the first frames, the import must still read to the end and report
    // the damaged line.
    options.to = 0.1;
    BvhReader reader;
    ASSERT_TRUE(reader.open(dir.write("damaged.bvh", text)));
    try {
        ImportMotion(reader, TestFigure(), options);
        ADD_FAILURE() << "a damaged last line was taken";
    } catch (const LoadError& error) {
        EXPECT_EQ(error.line(), lastLine);
        EXPECT_EQ(error.text(), "'x' is not a valid floating point value");
    }

    const std::vector<Frame> whole = Import(dir, shape);
    BvhReader first;
    ASSERT_TRUE(first.open(dir.write("walk.bvh", SyntheticCapture(shape))));
    // The fifth argument set to true asks for the first frame alone, which must equal the whole
    // import's frame 0 exactly.
    const auto preview = ImportMotion(first, TestFigure(), {}, {}, true);
    ASSERT_TRUE(preview.has_value());
    ExpectSameFrames(*preview, {whole[0]}, 0, "the first frame alone");

    std::vector<std::pair<int64_t, int64_t>> told;
    BvhReader stopped;
    ASSERT_TRUE(stopped.open(dir.write("walk.bvh", SyntheticCapture(shape))));
    // The callback gets the frames read so far and the capture's frame count; returning false
    // before any frame is read stops the import, which then returns no value.
    EXPECT_FALSE(ImportMotion(stopped, TestFigure(), {}, [&](int64_t read, int64_t frames) {
                     told.emplace_back(read, frames);
                     return false;
                 }).has_value());
    // It was called exactly once, with 0 of 121 read.
    EXPECT_EQ(told, (std::vector<std::pair<int64_t, int64_t>>{{0, 121}}));
    told.clear();
    BvhReader watched;
    ASSERT_TRUE(watched.open(dir.write("walk.bvh", SyntheticCapture(shape))));
    EXPECT_TRUE(ImportMotion(watched, TestFigure(), {}, [&](int64_t read, int64_t frames) {
                    told.emplace_back(read, frames);
                    return true;
                }).has_value());
    // While the callback keeps returning true, the reports run from 0 read to all 121 read.
    EXPECT_EQ(told.front(), std::make_pair(int64_t{0}, int64_t{121}));
    EXPECT_EQ(told.back(), std::make_pair(int64_t{121}, int64_t{121}));
}

TEST(MotionImport, ASkeletonThatCannotCarryACaptureIsRefused) {
    // Three ways a skeleton can fail CheckFigure: one point short, no bones, and every point at
    // the origin, which leaves no spine direction.
    Figure few = TestFigure();
    few.pose.resize(19);
    Figure boneless = TestFigure();
    boneless.bones.clear();
    Figure flat = TestFigure();
    for (threeval& p : flat.pose)
        p = threeval{};
    struct Case {
        // The cases hold references, so the three figures above must outlive the loop.
        const Figure& figure;
        std::string message;
    } cases[] = {
        {few, "the skeleton's first frame holds 19 points; the game's figure has 20"},
        {boneless, "the skeleton has no bones (CONSTRAINTS) to keep the lengths of"},
        {flat, "the skeleton's upper legs and neck give the figure no spine to turn"},
    };
    for (const Case& c : cases) {
        try {
            CheckFigure(c.figure);
            ADD_FAILURE() << c.message;
        } catch (const ImportError& error) {
            EXPECT_EQ(error.text(), c.message);
        }
    }
    // The unchanged test figure must pass.
    EXPECT_NO_THROW(CheckFigure(TestFigure()));
}

} // namespace
} // namespace qfa
