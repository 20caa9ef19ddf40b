#pragma once
// The one open document: frames of points and the bone lists, with the game
// folder and the path of the open file. A plain aggregate; the functions that
// load, save, draw and edit take it as a parameter.

#include <cstdint>
#include <string>
#include <vector>

namespace qfa {

// One point: its position and its drag origin. Only x, y and z go to files;
// the origin is working state of the view.
struct threeval {
    float x = 0;
    float y = 0;
    float z = 0;
    float originX = 0;
    float originY = 0;
    float originZ = 0;
};

using Frame = std::vector<threeval>;

struct Document {
    // Never empty; index 0 is the first frame. Frames may differ in length
    // when read from a file, so anything that walks a frame uses its own size.
    std::vector<Frame> frames{Frame{}};
    // Index of the frame shown and edited; frames are numbered from 1 for the user.
    int32_t currentFrame = 0;
    // Bone lists: consecutive pairs of 1-based point numbers; an odd last entry
    // forms no bone.
    std::vector<int32_t> fileConstraints;
    std::vector<int32_t> skeletonConstraints;
    // The game folder, ending in a separator once start-up has run.
    std::string gameDir;
    // Path of the open document, as last opened or saved under.
    std::string fileName;
};

// The point count of the largest frame.
size_t MaxPointCount(const Document& document);
// True when the frames differ in point count.
bool IsRagged(const Document& document);

} // namespace qfa
