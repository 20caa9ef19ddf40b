#include "Memory.h"

#include <cstdlib> // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qfa {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // The free top of the heap is given back only beyond 1 GiB, and blocks up
    // to 32 MiB (the most the allocator allows here) come from the heap, where
    // they are reused, rather than from the system one by one.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

} // namespace qfa
