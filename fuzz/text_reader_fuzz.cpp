// The .qf/.qfa reader on arbitrary text, through a real file as the editor
// reads it. It must end without crashing, throw only its own error kinds, and
// what it reads must come back the same after one round through the writer.

#include "document/TextFormat.h"
#include "platform/Errors.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

const std::string& ScratchPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string p = std::string(dir && *dir ? dir : "/tmp") + "/qfa-text-fuzz-" +
                        std::to_string(getpid()) + ".qfa";
        std::atexit([] { std::remove(ScratchPath().c_str()); });
        return p;
    }();
    return path;
}

void WriteScratch(const std::string& bytes) {
    std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    Check(file != nullptr);
    Check(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    Check(std::fclose(file) == 0);
}

// Reads the scratch file; false when the reader refused it.
bool Read(qfa::Document& document, qfa::LoadMode mode) {
    try {
        Check(qfa::ReadObjectFile(document, ScratchPath(), mode));
        return true;
    } catch (const qfa::LoadError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteScratch(std::string(reinterpret_cast<const char*>(data), size));
    qfa::Document skeleton;
    Read(skeleton, qfa::LoadMode::Skeleton);
    Check(!skeleton.frames.empty());

    qfa::Document document;
    const bool whole = Read(document, qfa::LoadMode::Document);
    Check(!document.frames.empty());
    if (!whole)
        return 0;
    const std::string text = qfa::ObjectText(document, false);
    WriteScratch(text);
    qfa::Document again;
    Check(Read(again, qfa::LoadMode::Document));
    Check(qfa::ObjectText(again, false) == text);
    return 0;
}
