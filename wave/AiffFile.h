#pragma once
#include <string>

#include "wave/SoundFile.h"

namespace velar {

class CWaveBuffer;

/// AIFF files ("FORM" … "AIFF" with "COMM" and "SSND"): 1 or 2 channels of 8-bit or 16-bit
/// signed big-endian samples. Other chunks are skipped; markers are not carried.
///
/// A signed 8-bit file value s is stored in the sound as the byte s + 128 (its value is the
/// byte − 128), so polarity survives a load and a save.
class CAiffFile : public CSoundFile {
public:
    /// Reads a whole file into the sound. Failures are shown as messages (and kept as the
    /// sound's error text); a file that cannot be opened fails quietly. A file that ends inside
    /// its samples loads with silence where it ends. The modified mark is left alone.
    bool Read(const std::string& path, CWaveBuffer& sound);
    /// Writes the sound; an existing file is replaced only by a complete one. Clears the
    /// modified mark on success.
    bool Write(const std::string& path, CWaveBuffer& sound);
    /// "PCM(Signed)" for 8-bit and "PCM(Signed/Motorola)" for 16-bit files; empty for other
    /// sizes and for files that are not readable AIFF headers. Shows nothing.
    std::string GetFormatName(const std::string& path);

private:
    /// Steps from the start of the file to just after the "SSND" id, taking the last "COMM"
    /// values. With report set, failures and warnings are shown and kept in the sound.
    bool WalkToSoundData(CWaveBuffer* report);

    bool m_bCommSizeOk = true;
    bool m_bHaveComm = false;
    long double m_rate = 0;
};

} // namespace velar
