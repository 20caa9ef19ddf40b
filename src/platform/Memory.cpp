#include "Memory.h"

#include <cstdlib> // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qfa {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // The free top of the heap is given back only beyond 1 GiB.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

} // namespace qfa
