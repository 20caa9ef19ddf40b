#pragma once
// How the program's memory allocator treats memory freed by a document.

namespace qfa {

// Memory freed when a document goes stays with the process for the next one.
// Handing it back to the system after every document, and taking it again
// page by page on the next load, costs a page fault a page: for a 100 MB
// animation, most of the load. The editor and qfatool call this once at start.
void KeepFreedMemoryForReuse();

} // namespace qfa
