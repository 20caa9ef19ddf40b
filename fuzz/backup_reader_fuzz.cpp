// The backup archive reader on arbitrary bytes: it must never read outside
// them, never allocate from a count it has not checked, and restore a record
// only when it is whole, in which case the record writes back to the same bytes.

#include "document/BackupArchive.h"
#include "document/TextFormat.h"
#include "platform/Errors.h"

#include <cstdint>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const qfa::BackupReader reader(bytes);
    Check(reader.slotCount() <= size / 4);
    Check(reader.tableProblem().empty() || reader.slotCount() == 0);
    // One past the last slot too: asking for a record that is not there.
    for (size_t k = 0; k <= reader.slotCount(); ++k) {
        const qfa::BackupRecordInfo info = reader.describe(k);
        qfa::Document document;
        const std::string problem = reader.read(k, document);
        Check(problem.empty() == info.whole);
        Check(problem == info.problem);
        if (!info.whole) {
            // Untouched: still the one empty frame of a new document.
            Check(document.frames.size() == 1 && document.frames[0].empty() &&
                  document.fileConstraints.empty());
            continue;
        }
        Check(info.size && info.offset >= 0 && info.offset + *info.size <= size);
        qfa::BackupWriter writer(1);
        writer.add(document);
        Check(writer.bytes().substr(4) ==
              bytes.substr(static_cast<size_t>(info.offset), *info.size));
        if (k < 4) {
            // Restoring writes text from whatever floats the record holds; a
            // NaN or an infinity is refused with the writer's own error.
            for (const bool animation : {true, false}) {
                try {
                    (void)qfa::ObjectText(document, animation);
                } catch (const qfa::FormatError&) {
                }
            }
        }
    }
    return 0;
}
