#pragma once
// Standard input ("-") as a file the readers can seek in, read no further than its use needs:
// its first bytes choose the format (anything else is refused before more is read), the
// format's stream layout says where the header ends, and only then are the samples taken.
#include <cstdint>
#include <string>
#include <vector>

#include "wave/SoundFile.h"

namespace velar::cli {

class StandardInput {
public:
    enum class Use {
        Header, ///< the header alone: samples of a stated length are not read, others only counted
        Sound,  ///< everything, kept in a temporary file in $TMPDIR that is gone when this is
    };

    /// Reads standard input for a use; throws CommandFailure "-: reason" when it is no sound
    /// stream or cannot be kept (a full disk: what was kept is gone with it).
    explicit StandardInput(Use use);
    ~StandardInput();
    StandardInput(const StandardInput&) = delete;
    StandardInput& operator=(const StandardInput&) = delete;

    /// A name of the kept copy the readers open.
    const std::string& Path() const { return m_path; }
    SoundFileType Type() const { return m_type; }

    /// Most bytes of a header, and of what follows samples of a stated length (markers).
    static constexpr uint64_t kHeaderLimit = uint64_t{16} << 20;

private:
    /// Reads until the header holds at least n bytes; false when the stream ends first.
    bool ReadHeaderTo(uint64_t n);
    void Keep(const uint8_t* bytes, size_t n);
    /// Copies up to n more bytes of the stream to the kept copy (to its end when n is none);
    /// with keep false only counts them. Returns the bytes taken.
    uint64_t Take(uint64_t n, bool keep);
    void Resize(uint64_t size);
    /// Lets the copy go and throws CommandFailure "-: why".
    [[noreturn]] void Fail(const std::string& why);

    std::vector<uint8_t> m_head;
    int m_fd = -1;
    std::string m_path;
    SoundFileType m_type = SoundFileType::Unknown;
};

} // namespace velar::cli
