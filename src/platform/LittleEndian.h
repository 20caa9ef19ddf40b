#pragma once
// Four-byte values in little-endian order, byte by byte, whatever the host's
// own order: binary files are never written or read by copying structs.

#include <bit>
#include <cstdint>
#include <string>

namespace qfa {

inline void StoreU32LE(char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline uint32_t LoadU32LE(const char* at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    return value;
}

inline void AppendU32LE(std::string& out, uint32_t value) {
    char bytes[4];
    StoreU32LE(bytes, value);
    out.append(bytes, 4);
}

inline void AppendI32LE(std::string& out, int32_t value) {
    AppendU32LE(out, static_cast<uint32_t>(value));
}

// IEEE 754 single precision, bit for bit.
inline void AppendF32LE(std::string& out, float value) {
    AppendU32LE(out, std::bit_cast<uint32_t>(value));
}

inline int32_t LoadI32LE(const char* at) {
    return static_cast<int32_t>(LoadU32LE(at));
}

inline float LoadF32LE(const char* at) {
    return std::bit_cast<float>(LoadU32LE(at));
}

} // namespace qfa
