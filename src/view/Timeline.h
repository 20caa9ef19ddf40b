#pragma once
// The frame commands of the timeline. Frame copies copy every field of every
// point record.

#include "document/Document.h"

namespace qfa {

// Appends a copy of the last frame.
void AppendCopyOfLastFrame(Document& document);
// Inserts a copy of frame `index` directly after it.
void InsertCopyOfFrame(Document& document, int32_t index);
// Removes frame `index`; the frames after it move down by one. The caller
// refuses to delete the only frame.
void DeleteFrame(Document& document, int32_t index);

} // namespace qfa
