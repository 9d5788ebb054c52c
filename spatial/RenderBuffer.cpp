#include "spatial/RenderBuffer.h"

#include <new>
#include <sys/mman.h>

namespace velar {
namespace {
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kMapFrom = 4 * kHugePage;
} // namespace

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
    if (count > static_cast<size_t>(-1) / sizeof(float) - kHugePage) return false;
    const size_t bytes = count * sizeof(float);
    if (bytes >= kMapFrom) {
        const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* p = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return false;
#ifdef MADV_HUGEPAGE
        madvise(p, rounded, MADV_HUGEPAGE); // a hint: without it the block just takes small pages
#endif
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
