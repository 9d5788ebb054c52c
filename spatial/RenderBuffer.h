#pragma once
#include <cstddef>

namespace velar {

/// The float result of one rendering: two values per frame, so a few minutes of sound make a
/// few hundred megabytes. Large blocks are mapped with transparent huge pages where the system
/// offers them, which spares the page faults of touching them 4 KiB at a time. Contents start
/// undefined.
class CRenderBuffer {
public:
    CRenderBuffer() = default;
    ~CRenderBuffer();
    CRenderBuffer(const CRenderBuffer&) = delete;
    CRenderBuffer& operator=(const CRenderBuffer&) = delete;

    /// Room for count floats; false (and empty) when the memory is refused.
    bool Allocate(size_t count);
    float* Data() const { return m_data; }
    size_t Size() const { return m_count; }

private:
    void Release();

    float* m_data = nullptr;
    size_t m_count = 0;
    size_t m_mappedBytes = 0; ///< non-zero when the block is a mapping rather than from new[]
};

/// Asks for transparent huge pages over the whole 2 MiB pages inside [data, data + bytes), for
/// a large block about to be written for the first time. Only advice: nothing changes when the
/// system declines.
void AdviseHugePages(void* data, size_t bytes);

} // namespace velar
