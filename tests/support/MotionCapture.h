#pragma once
// Motion captures written by the tests themselves: the game's figure as the
// demo's skeleton object holds it, and a synthetic walk of a performer of 21
// joints in a BVH file, with the joint names of one of two naming schemes.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace qfa::test {

// The demo's objects/trovak.qf: 20 points (x, y, z) and 19 bones.
inline constexpr std::array<std::array<float, 3>, 20> kFigurePoints = {{
    {0.2f, 0.28f, 0.28f}, {-0.16f, -0.28f, 0.28f}, {0.12f, -0.28f, 1.52f},  {0.32f, 0.28f, 1.56f},
    {0, 0.28f, 2.84f},    {0, -0.28f, 2.84f},      {0, -0.36f, 3.72f},      {0, 0.36f, 3.72f},
    {0.04f, 0, 4.64f},    {0.04f, 0.56f, 4.32f},   {0.04f, -0.56f, 4.32f},  {0.04f, 0, 5.32f},
    {0.24f, 0.6f, 3.4f},  {-0.16f, -0.6f, 3.36f},  {-0.16f, -0.56f, 2.48f}, {0.64f, 0.56f, 2.6f},
    {0.64f, 0.28f, 0},    {0.28f, -0.28f, 0},      {-0.16f, -0.56f, 2.24f}, {0.76f, 0.56f, 2.4f},
}};
inline const std::vector<int> kFigureBones = {1,  4,  4,  5,  2,  3,  3,  6,  5,  6,  5,  8, 6,
                                              7,  7,  8,  8,  10, 7,  11, 10, 9,  11, 9,  9, 12,
                                              10, 13, 13, 16, 11, 14, 14, 15, 15, 19, 16, 20};

// The figure as an object file in the writer's layout.
inline std::string FigureObjectText() {
    std::string text;
    for (size_t i = 0; i < kFigurePoints.size(); ++i) {
        text += "P" + std::to_string(i + 1) + "\r\n";
        for (float v : kFigurePoints[i]) {
            char number[32];
            text.append(number, std::to_chars(number, number + sizeof number, v).ptr);
            text += "\r\n";
        }
    }
    text += "CONSTRAINTS\r\n";
    for (int b : kFigureBones)
        text += "P" + std::to_string(b) + "\r\n";
    return text + "ENDFILE";
}

inline std::string Number(double v) {
    char text[40];
    return std::string(
        text, std::to_chars(text, text + sizeof text, v, std::chars_format::general, 10).ptr);
}

enum class JointNames {
    Cmu,   // LeftUpLeg, LeftLeg, LeftFoot, Spine, Neck, Head, LeftShoulder, LeftArm, ...
    Poser, // lThigh, lShin, lFoot, abdomen, neck, head, lCollar, lShldr, ...
};

struct CaptureShape {
    int frames = 121;
    double framesPerSecond = 120;
    std::string prefix; // before every joint's name: "mixamorig:"
    JointNames names = JointNames::Cmu;
    double heading = 0; // degrees about y; 0 faces +z
    double size = 1;    // the performer's size (offsets and travel)
    double speed = 120; // cm a second along the facing
    int fingers = 0;    // on each hand, each with an End Site
};

// The 21 joints of the synthetic performer (more with fingers), with End
// Sites on the toes, the head and the hands; a T-pose at rest, 163 cm from
// ankle to the top of the head, its left side along +x, facing +z. It walks
// one stride a second, swinging legs and arms, bending knees and elbows, and
// travels along the way it faces; a heading turns the whole capture about
// the vertical through the origin.
inline std::string SyntheticCapture(const CaptureShape& shape) {
    struct Joint {
        std::string cmu, poser;
        int depth;
        double x, y, z; // offset
        bool end;       // an End Site follows inside it
        double ex, ey, ez;
        int turn; // its row of turns below; -1 for a finger
    };
    std::vector<Joint> joints = {
        {"Hips", "hip", 0, 0, 0, 0, false, 0, 0, 0, 0},
        {"LeftUpLeg", "lThigh", 1, 9, -5, 0, false, 0, 0, 0, 1},
        {"LeftLeg", "lShin", 2, 0, -42, 0, false, 0, 0, 0, 2},
        {"LeftFoot", "lFoot", 3, 0, -40, 0, false, 0, 0, 0, 3},
        {"LeftToeBase", "lToe", 4, 0, -6, 12, true, 0, 0, 4, 4},
        {"RightUpLeg", "rThigh", 1, -9, -5, 0, false, 0, 0, 0, 5},
        {"RightLeg", "rShin", 2, 0, -42, 0, false, 0, 0, 0, 6},
        {"RightFoot", "rFoot", 3, 0, -40, 0, false, 0, 0, 0, 7},
        {"RightToeBase", "rToe", 4, 0, -6, 12, true, 0, 0, 4, 8},
        {"Spine", "abdomen", 1, 0, 10, 0, false, 0, 0, 0, 9},
        {"Spine1", "chest", 2, 0, 15, 0, false, 0, 0, 0, 10},
        {"Neck", "neck", 3, 0, 25, 0, false, 0, 0, 0, 11},
        {"Head", "head", 4, 0, 8, 0, true, 0, 18, 0, 12},
        {"LeftShoulder", "lCollar", 3, 4, 20, 0, false, 0, 0, 0, 13},
        {"LeftArm", "lShldr", 4, 14, 0, 0, false, 0, 0, 0, 14},
        {"LeftForeArm", "lForeArm", 5, 28, 0, 0, false, 0, 0, 0, 15},
        {"LeftHand", "lHand", 6, 25, 0, 0, true, 10, 0, 0, 16},
        {"RightShoulder", "rCollar", 3, -4, 20, 0, false, 0, 0, 0, 17},
        {"RightArm", "rShldr", 4, -14, 0, 0, false, 0, 0, 0, 18},
        {"RightForeArm", "rForeArm", 5, -28, 0, 0, false, 0, 0, 0, 19},
        {"RightHand", "rHand", 6, -25, 0, 0, true, -10, 0, 0, 20},
    };
    // Fingers after each hand (its End Site first).
    for (const double side : {1.0, -1.0}) {
        const std::string hand = side > 0 ? "LeftHand" : "RightHand";
        auto at = std::find_if(joints.begin(), joints.end(),
                               [&](const Joint& j) { return j.cmu == hand; });
        for (int f = shape.fingers - 1; f >= 0; --f) {
            const std::string name =
                std::string(side > 0 ? "Left" : "Right") + "Finger" + std::to_string(f + 1);
            at = joints.insert(at + (f == shape.fingers - 1 ? 1 : 0),
                               {name, name, 7, side * 9, 0, 2.0 * f - 4, true, side * 4, 0, 0, -1});
        }
    }
    const size_t count = joints.size();
    std::string text = "HIERARCHY\n";
    const auto indent = [](int depth) { return std::string(static_cast<size_t>(depth), '\t'); };
    for (size_t j = 0; j < count; ++j) {
        const Joint& joint = joints[j];
        const std::string in = indent(joint.depth);
        text += in + (j == 0 ? "ROOT " : "JOINT ") + shape.prefix +
                (shape.names == JointNames::Cmu ? joint.cmu : joint.poser) + "\n" + in + "{\n";
        text += in + "\tOFFSET " + Number(joint.x * shape.size) + " " +
                Number(joint.y * shape.size) + " " + Number(joint.z * shape.size) + "\n";
        // The root turns about the world's vertical last, so that a heading
        // turns the whole capture.
        text += in + (j == 0 ? "\tCHANNELS 6 Xposition Yposition Zposition Yrotation Xrotation "
                               "Zrotation\n"
                             : "\tCHANNELS 3 Zrotation Xrotation Yrotation\n");
        if (joint.end)
            text += in + "\tEnd Site\n" + in + "\t{\n" + in + "\t\tOFFSET " +
                    Number(joint.ex * shape.size) + " " + Number(joint.ey * shape.size) + " " +
                    Number(joint.ez * shape.size) + "\n" + in + "\t}\n";
        // Close this joint and every joint the next one does not lie in.
        const int nextDepth = j + 1 < count ? joints[j + 1].depth : 0;
        for (int d = joint.depth; d >= nextDepth; --d)
            text += indent(d) + "}\n";
    }
    text += "MOTION\nFrames: " + std::to_string(shape.frames) +
            "\nFrame Time: " + Number(1.0 / shape.framesPerSecond) + "\n";
    const double pi = std::numbers::pi;
    const double heading = shape.heading * pi / 180;
    for (int f = 0; f < shape.frames; ++f) {
        const double t = f / shape.framesPerSecond;
        const double s = std::sin(2 * pi * t), c = std::cos(2 * pi * t);
        const double along = shape.speed * shape.size * t;
        // Per joint: its rotation channels (Z, X, Y; the root's Y, X, Z).
        const double turns[21][3] = {
            {shape.heading + 10 * s, 5, 3 * s}, // Hips: Y X Z
            {0, 30 * s, 5},
            {0, 25 * (1 - c), 0},
            {0, -10 * s, 0},
            {0, 0, 0},
            {0, -30 * s, -5},
            {0, 25 * (1 + c), 0},
            {0, 10 * s, 0},
            {0, 0, 0},
            {0, 5 * std::sin(4 * pi * t), 0},
            {0, 0, 8 * s},
            {0, -5, 0},
            {0, 0, 15 * s},
            {5, 0, 0},
            {-70, 0, 25 * s},
            {0, 0, 30 + 10 * s},
            {10, 0, 0},
            {-5, 0, 0},
            {70, 0, -25 * s},
            {0, 0, -30 + 10 * s},
            {-10, 0, 0},
        };
        const double finger[3] = {0, 0, 20 * (1 + s)};
        std::string line = Number(along * std::sin(heading)) + " " +
                           Number((90 + 2 * std::sin(4 * pi * t)) * shape.size) + " " +
                           Number(along * std::cos(heading));
        for (const Joint& joint : joints)
            for (double v : joint.turn < 0 ? finger : turns[joint.turn])
                line += " " + Number(v);
        text += line + "\n";
    }
    return text;
}

} // namespace qfa::test
