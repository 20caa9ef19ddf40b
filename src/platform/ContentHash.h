#pragma once
// What identifies a file's contents: its size and a 128-bit hash of its bytes
// (XXH3, fast enough to run beside a load without being felt).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qfa {

struct ContentId {
    uint64_t size = 0;
    std::array<uint8_t, 16> hash{};

    bool operator==(const ContentId&) const = default;
};

// Hashes bytes given in as many pieces as the caller likes.
class ContentHasher {
public:
    ContentHasher();
    ~ContentHasher();
    ContentHasher(const ContentHasher&) = delete;
    ContentHasher& operator=(const ContentHasher&) = delete;

    void add(std::string_view bytes);
    ContentId result() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    uint64_t size_ = 0;
};

ContentId IdentifyBytes(std::string_view bytes);
// A 64-bit checksum of a small piece (a journal record).
uint64_t Checksum64(std::string_view bytes);
// Reads the whole file; throws FileError ("Could not read '<path>': <reason>").
ContentId IdentifyFile(std::string_view path);

} // namespace qfa
