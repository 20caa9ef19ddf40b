#pragma once
// Bone lengths for the posing and in-between tests: a length in double, and
// how far float rounding of the coordinates may move it.

#include "document/Document.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qfa::test {

inline double BoneLength(const threeval& a, const threeval& b) {
    const double dx = double{b.x} - a.x, dy = double{b.y} - a.y, dz = double{b.z} - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A few units in the last place of the largest coordinate of the bone.
inline double LengthRounding(const threeval& a, const threeval& b) {
    const double largest = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z), std::fabs(b.x),
                                     std::fabs(b.y), std::fabs(b.z), 1.0f});
    return 4 * largest * std::numeric_limits<float>::epsilon();
}

} // namespace qfa::test
