/*
 * Takes big blocks aligned for huge pages and smaller ones from malloc, both of which std::free
 * can release.
 */
#include "base/LargeBlock.h"

#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>

namespace velar {

void* AllocateLarge(size_t bytes)
{
    constexpr size_t kHuge = size_t{2} << 20;
    if (bytes >= 2 * kHuge) {
        void* p = nullptr;
        if (posix_memalign(&p, kHuge, bytes) != 0) return nullptr;
        // Only a hint: the result is ignored because the block works with ordinary pages too.
        madvise(p, bytes, MADV_HUGEPAGE);
        return p;
    }
    return std::malloc(std::max<size_t>(bytes, 1)); // an empty block is still a block
}

void FreeLarge::operator()(void* p) const { std::free(p); }

LargeFloats AllocateFloats(size_t n)
{
    // Refuses a count whose size in bytes would wrap round to a small block.
    if (n > static_cast<size_t>(-1) / sizeof(float)) return nullptr;
    return LargeFloats(static_cast<float*>(AllocateLarge(n * sizeof(float))));
}

} // namespace velar
