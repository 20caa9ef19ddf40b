#include "ContentHash.h"

#include "Errors.h"
#include "Paths.h"
#include "Text.h"

#include <QFile>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <vector>

namespace qfa {

struct ContentHasher::State {
    XXH3_state_t xxh;
};

ContentHasher::ContentHasher() : state_(std::make_unique<State>()) {
    XXH3_128bits_reset(&state_->xxh);
}

ContentHasher::~ContentHasher() = default;

void ContentHasher::add(std::string_view bytes) {
    XXH3_128bits_update(&state_->xxh, bytes.data(), bytes.size());
    size_ += bytes.size();
}

ContentId ContentHasher::result() const {
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(&state_->xxh));
    ContentId id;
    id.size = size_;
    for (size_t i = 0; i < id.hash.size(); ++i)
        id.hash[i] = canonical.digest[i];
    return id;
}

ContentId IdentifyBytes(std::string_view bytes) {
    ContentHasher hasher;
    hasher.add(bytes);
    return hasher.result();
}

uint64_t Checksum64(std::string_view bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
}

ContentId IdentifyFile(std::string_view path) {
    QFile file(ToFsPath(path));
    const auto fail = [&] {
        throw FileError("Could not read '" + ToNativeSeparators(path) +
                        "': " + EncodeText(file.errorString()));
    };
    if (!IsRegularFile(path)) {
        if (!file.exists())
            fail();
        throw FileError("Could not read '" + ToNativeSeparators(path) + "': not a regular file");
    }
    if (!file.open(QIODevice::ReadOnly))
        fail();
    ContentHasher hasher;
    std::vector<char> block(1 << 20);
    for (;;) {
        const qint64 got = file.read(block.data(), static_cast<qint64>(block.size()));
        if (got < 0)
            fail();
        if (got == 0)
            break;
        hasher.add({block.data(), static_cast<size_t>(got)});
    }
    return hasher.result();
}

} // namespace qfa
