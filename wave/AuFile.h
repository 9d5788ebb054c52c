#pragma once
#include <cstdint>
#include <string>

#include "wave/SampleCoding.h"
#include "wave/SoundFile.h"

namespace velar {

class CWaveBuffer;
struct SoundFileInfo;

/// Sun/NeXT audio files (".snd" header, big-endian numbers; "dns." and "\0ds." files of old
/// DEC machines are little-endian throughout, ".sd\0" is big-endian too): G.711 μ-law (encodings 0 and 1), 8-bit linear (2), 16-bit
/// linear (3) and G.711 A-law (27); 24/32-bit linear (4, 5), 32/64-bit float (6, 7) and more
/// than two channels are converted into 16 bits and the first two channels. Law samples
/// become 16-bit samples in memory. The sound keeps the file's annotation, magic and encoding
/// so that a later save writes the same kind of file (16-bit linear for the wider ones).
class CAuFile : public CSoundFile {
public:
    enum Encoding : uint32_t {
        kMuLawOld = 0,
        kMuLaw = 1,
        kLinear8 = 2,
        kLinear16 = 3,
        kLinear24 = 4,
        kLinear32 = 5,
        kFloat = 6,
        kDouble = 7,
        kALaw = 27
    };

    /// Reads a file into the sound; with withSamples false the sound gets the file's format
    /// and length in silence. Refused files (encodings, channel counts or rates the program
    /// cannot hold, sizes the file cannot back) show a message and keep it as the sound's
    /// error text; a file that cannot be opened fails quietly. A file that ends inside its
    /// samples opens with the frames it holds, its origin noting how many are missing. The
    /// modified mark is left alone.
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

    /// The headers of a file, without its samples; false with the reason in error. A file of
    /// an encoding the program cannot decode is read, its refusal set.
    bool ReadInfo(const std::string& path, SoundFileInfo& info, std::string& error);

    /// Whether four bytes are one of the magic words of an AU file.
    static bool IsMagic(const uint8_t* head);
    /// Whether a magic word says that every number and sample is least significant byte first.
    static bool IsLittleEndianMagic(const uint8_t* head);

    /// The layout of an AU stream (SoundFileFormat::streamLayout): the fixed fields and the
    /// annotation.
    static void StreamLayoutOf(const uint8_t* head, uint64_t have, StreamLayout& layout);

    /// How an encoding's samples are stored in a big-endian file; false for encodings the
    /// program cannot decode.
    static bool DecodesAs(uint32_t encoding, SampleEncoding& e);
    /// "16-bit PCM", "μ-law", "G.721 ADPCM", "encoding 99".
    static std::string EncodingName(uint32_t encoding);
    /// The File Properties name of an encoding; empty for others.
    static std::string GetFormatNameOf(uint32_t encoding);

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
    /// With report set, failures are shown and kept in the sound; the text stays in
    /// m_strFailure either way.
    bool ReadHeaderFields(const std::string& path, CWaveBuffer* report);
    bool Refuse(CWaveBuffer* report, const std::string& text);
    /// Gives the sound the format of the header and the frames of dataBytes (allocating when
    /// create is set).
    bool TakeFormat(CWaveBuffer& sound, bool create, uint32_t dataBytes);
    /// Whole frames of bytes of sample data.
    uint32_t FramesIn(uint32_t bytes) const;

    uint32_t m_nMagic = 0;
    uint32_t m_nEncoding = 0;
    bool m_bLittleEndian = false;
    SampleEncoding m_encoding;
    std::string m_strAnnotation;
    std::string m_strFailure;
    uint32_t m_nPresent = 0; ///< of the m_nSize bytes of sample data, those the file holds
};

} // namespace velar
