/*
 * Where malloc has these settings, blocks below 32 MB come from its heap, and up to 128 MB free at
 * the heap's top is kept for reuse.
 */
#include "shapes/memory_reuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace quadlift {

void reuse_freed_memory() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

}  // namespace quadlift
