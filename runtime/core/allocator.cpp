#include "runtime/core/allocator.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace vr {

void configureAllocator()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD) && defined(M_TOP_PAD)
    // Blocks below 32 MB (the most the allocator accepts) come from the heap; up to 256 MB freed at its top
    // is kept; each growth of the heap takes 64 MB more, so that a growing column does not ask the system
    // for every few pages.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
#endif
}

}  // namespace vr
