#pragma once
#include <cstdint>
#include <string>

#include "wave/SoundFile.h"

namespace velar {

class CWaveBuffer;

/// Sun/NeXT audio files (".snd" header, big-endian numbers): G.711 μ-law (encodings 0 and 1),
/// 8-bit linear (2), 16-bit linear (3) and G.711 A-law (27), 1 or 2 channels. Law samples
/// become 16-bit samples in memory. The sound keeps the file's annotation, magic and encoding
/// so that a later save writes the same kind of file.
class CAuFile : public CSoundFile {
public:
    enum Encoding : uint32_t { kMuLawOld = 0, kMuLaw = 1, kLinear8 = 2, kLinear16 = 3, kALaw = 27 };

    /// Reads a file into the sound; with withSamples false the sound gets the file's format
    /// and length in silence. Refused files (encodings, channel counts or rates the program
    /// cannot hold, sizes the file cannot back) show a message and keep it as the sound's
    /// error text; a file that cannot be opened fails quietly. A file that ends inside its
    /// samples loads with silence where it ends. The modified mark is left alone.
    bool Read(const std::string& path, CWaveBuffer& sound, bool withSamples = true);
    /// The format, frame count, duration, path and kept values of a file, without its samples
    /// (no block is allocated, no indicator, no peak summary).
    bool ReadHeader(const std::string& path, CWaveBuffer& sound);
    /// Writes the sound in the encoding it was read with (μ-law for sounds from elsewhere;
    /// linear follows the sound's depth); an existing file is replaced only by a complete one.
    /// Clears the modified mark on success.
    bool Write(const std::string& path, CWaveBuffer& sound);
    /// "muLaw", "8-bit linear", "16-bit linear" or "A-Law" from the file's encoding; empty for
    /// other encodings and unreadable files.
    std::string GetFormatName(const std::string& path);

    /// G.711 μ-law byte → its 14-bit value (−8031 … 8031).
    static int MuLawToLinear14(uint8_t code);
    /// G.711 A-law byte → its 13-bit value (−4032 … 4032).
    static int ALawToLinear13(uint8_t code);
    /// μ-law byte of a 14-bit value; negative values encode their magnitude.
    static uint8_t LinearToMuLaw(int x);
    /// A-law byte of a 16-bit value.
    static uint8_t LinearToALaw(int x);

private:
    /// Steps 1 and 2 of a read: header, annotation, checks. Leaves the file at the samples.
    bool ReadHeaderFields(const std::string& path, CWaveBuffer& sound);
    /// Gives the sound the format and length of the header (allocating when create is set).
    bool TakeFormat(CWaveBuffer& sound, bool create);

    uint32_t m_nMagic = 0;
    uint32_t m_nEncoding = 0;
    std::string m_strAnnotation;
};

} // namespace velar
