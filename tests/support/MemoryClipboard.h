#pragma once
// A clipboard that is only memory, for the core's tests, the soak and the fuzz harnesses:
// what is set is what is read, as the system clipboard does it within one program.
#include <vector>

#include "document/WaveClipboard.h"

namespace velar::test {

class MemoryClipboard final : public IWaveClipboard {
public:
    MemoryClipboard() { SetWaveClipboard(this); }
    ~MemoryClipboard() override { SetWaveClipboard(nullptr); }
    MemoryClipboard(const MemoryClipboard&) = delete;
    MemoryClipboard& operator=(const MemoryClipboard&) = delete;

    bool HasWave() const override { return m_has; }
    bool SetWaveImage(std::vector<uint8_t> image) override
    {
        m_image = std::move(image);
        m_has = true;
        return true;
    }
    bool ReadWaveImage(const ImageReader& read) override { return m_has && read(m_image.data(), m_image.size()); }
    const std::vector<uint8_t>& Image() const { return m_image; }

private:
    std::vector<uint8_t> m_image;
    bool m_has = false;
};

} // namespace velar::test
