#pragma once
// What every harness shares: the input as a file (the readers take paths), a quiet core,
// a byte source for harnesses that build their input, and how a finding is reported.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/SoundCompare.h"
#include "wave/SoundFile.h"

namespace velar {
class CWaveBuffer;
}

namespace velar::fuzz {

/// Silences the core's messages and progress for the life of the process (once).
void QuietCore();

/// The input written to a file of this process's scratch folder, named with extension
/// (".wav"); the same path every call, so a run leaves one file behind per extension.
std::string InputFile(const uint8_t* data, size_t size, const std::string& extension);
/// A second path of the scratch folder for what a harness writes.
std::string OutputFile(const std::string& extension);

/// Reports a broken promise of the code under test and aborts, so libFuzzer (or the replay
/// driver) keeps the input.
[[noreturn]] void Finding(const std::string& what);
/// Finding when text is not empty (the form SoundDifference and SoundInconsistency return).
inline void Expect(const std::string& text, const char* what)
{
    if (!text.empty()) Finding(std::string(what) + ": " + text);
}

/// What a file of the type keeps of a sound's markers, added to the fields asked for.
test::SoundFields MarkerFieldsOf(SoundFileType type, test::SoundFields fields = {});

/// Saves a sound that loaded from a file in the same format, loads the copy and checks that
/// it holds what the sound held; every failure along the way is a finding.
void CheckRoundTrip(CWaveBuffer& sound, const std::string& extension);

/// Reads the input front to back; past its end every number is 0 and every text empty.
class ByteSource {
public:
    ByteSource(const uint8_t* data, size_t size) : m_p(data), m_end(data + size) {}
    // Each read is a statement of its own: the order of operands is not fixed, and a replay
    // must read an input as the fuzzer did.
    uint8_t U8() { return m_p < m_end ? *m_p++ : 0; }
    uint16_t U16()
    {
        const uint16_t low = U8();
        return static_cast<uint16_t>(low | (U8() << 8));
    }
    uint32_t U32()
    {
        const uint32_t low = U16();
        return low | (static_cast<uint32_t>(U16()) << 16);
    }
    /// A value in 0 … n − 1 (0 when n is 0).
    uint32_t Below(uint32_t n) { return n ? U32() % n : 0; }
    /// A text of up to maxLength bytes, its length first.
    std::string Text(size_t maxLength);
    size_t Left() const { return static_cast<size_t>(m_end - m_p); }
    const uint8_t* Here() const { return m_p; }
    void Skip(size_t n) { m_p += std::min(n, Left()); }

private:
    const uint8_t* m_p;
    const uint8_t* m_end;
};

} // namespace velar::fuzz
