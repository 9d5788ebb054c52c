/*
 * Holds the floats of a rendering in one of two ways: requests of 8 MiB or more become an
 * anonymous mapping, smaller ones come from new[]. m_mappedBytes records which, and Release frees
 * the block the matching way. Allocate releases the old block first, so a failed call leaves the
 * buffer empty.
 */
#include "spatial/RenderBuffer.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace velar {
namespace {
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kMapFrom = 4 * kHugePage;
} // namespace

void AdviseHugePages(void* data, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    const uintptr_t begin = reinterpret_cast<uintptr_t>(data);
    // Rounds inward: a block starting at 3 MiB is advised from 4 MiB on, so no page shared with
    // other memory is touched.
    const uintptr_t first = (begin + kHugePage - 1) / kHugePage * kHugePage;
    const uintptr_t last = (begin + bytes) / kHugePage * kHugePage;
    if (bytes >= kMapFrom && last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

CRenderBuffer::~CRenderBuffer() { Release(); }

void CRenderBuffer::Release()
{
    if (m_mappedBytes)
        munmap(m_data, m_mappedBytes);
    else
        delete[] m_data;
    m_data = nullptr;
    m_count = 0;
    m_mappedBytes = 0;
}

bool CRenderBuffer::Allocate(size_t count)
{
    Release();
    // Leaves room for rounding up to a huge page below without wrapping.
    if (count > static_cast<size_t>(-1) / sizeof(float) - kHugePage) return false;
    const size_t bytes = count * sizeof(float);
    if (bytes >= kMapFrom) {
        const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* p = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return false;
        AdviseHugePages(p, rounded);
        m_data = static_cast<float*>(p);
        m_mappedBytes = rounded;
    } else {
        m_data = new (std::nothrow) float[count > 0 ? count : 1];
        if (!m_data) return false;
    }
    m_count = count;
    return true;
}

} // namespace velar
