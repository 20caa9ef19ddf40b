#pragma once
// The .qf/.qfa text format: a lenient reader that splits lines into words, and
// a writer with one fixed layout, one word per line.

#include "Document.h"

#include <string>
#include <string_view>

namespace qfa {

class LineReader;

enum class LoadMode { Document = 0, Skeleton = 1 };

inline constexpr size_t kMaxLineLength = 255;

// A path whose last character is a lower-case "a" names an animation file;
// anything else, ".QFA" included, an object file.
bool IsAnimationPath(std::string_view path);

// The first step of every load: one frame with no points, and the bone list
// of the mode emptied (fileConstraints or skeletonConstraints).
void ResetForLoad(Document& document, LoadMode mode);

// Reads the rest of an opened file into the document, which ResetForLoad has
// prepared. Document mode appends points to the frames and constraint numbers
// to fileConstraints; skeleton mode keeps only the constraints (in
// skeletonConstraints) and the empty frames of "NEXTFRAME". Throws LoadError
// on a word that does not convert or an over-long line; what was read before
// that word stays in the document.
void ReadObjectText(LineReader& reader, Document& document, LoadMode mode);

// Reset, open and read. False when the file cannot be opened (the document
// then is the reset one). Throws LoadError as ReadObjectText.
bool ReadObjectFile(Document& document, std::string_view path, LoadMode mode);

// The text the writer makes for the document: the animation layout when
// `animation` is true, else the object layout with "P" labels and the bone list.
std::string ObjectText(const Document& document, bool animation);

// Where bytes first differ from the text the writer makes for the document
// (ObjectText), or npos when they are the same: a file in the editor's own
// layout. The writer's output is compared piece by piece as it is made, so the
// whole text is never held.
size_t FirstDifferenceFromObjectText(const Document& document, bool animation,
                                     std::string_view bytes);

// Writes the document to path in the layout of the path's kind, through a
// temporary file; throws FileError naming the path and the reason, and then
// the old file is unchanged.
void SaveObjectFile(const Document& document, std::string_view path);

} // namespace qfa
