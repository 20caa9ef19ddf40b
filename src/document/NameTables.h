#pragma once
// The fixed names of the game's 20-point figure.

#include <array>
#include <string_view>

namespace qfa {

inline constexpr int kSkeletonPointCount = 20;

// Display names of the skeleton points, by point index.
inline constexpr std::array<std::string_view, 20> pointNames = {
    "Left foot",         "Right foot",         "Right leg lower", "Left leg lower",
    "Left leg upper",    "Right leg upper",    "Right torso",     "Left torso",
    "Neck-bottom",       "Left shoulder",      "Right shoulder",  "Head",
    "Left arm",          "Right arm",          "Right hand",      "Left hand",
    "Left ground point", "Right ground point", "Right special",   "Left special",
};

// Stems of the body-part images (slots 0 to 5); the rest repeat pointNames.
inline constexpr std::array<std::string_view, 20> partImageNames = {
    "stopa",
    "stopa",
    "noga",
    "noga",
    "udo",
    "udo",
    "Right torso",
    "Left torso",
    "Neck-bottom",
    "Left shoulder",
    "Right shoulder",
    "Head",
    "Left arm",
    "Right arm",
    "Right hand",
    "Left hand",
    "Left ground point",
    "Right ground point",
    "Right special",
    "Left special",
};

} // namespace qfa
