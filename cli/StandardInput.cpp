#include "cli/StandardInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>

#include "base/FileAccess.h"
#include "cli/Command.h"

namespace velar::cli {
namespace {

constexpr uint64_t kToTheEnd = std::numeric_limits<uint64_t>::max();

// Up to n bytes of standard input, past interruptions by a signal: 0 at its end, −1 on an error.
ssize_t ReadInput(void* out, size_t n)
{
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, out, n);
        if (got >= 0 || errno != EINTR) return got;
    }
}

// "WAV, AU or AIFF", from the table of formats.
std::string FormatNames()
{
    const auto& formats = SoundFileFormats();
    std::string names;
    for (size_t i = 0; i < formats.size(); ++i) names += (i == 0 ? "" : i + 1 == formats.size() ? " or " : ", ") + std::string(formats[i].name);
    return names;
}

} // namespace

StandardInput::StandardInput(Use use)
{
    // The first bytes alone say whether this is a sound at all; nothing more is read otherwise.
    ReadHeaderTo(12);
    m_type = SoundFileTypeOfContent(m_head.data(), m_head.size());
    if (m_type == SoundFileType::Unknown) Fail(m_head.empty() ? "standard input is empty" : "standard input is no " + FormatNames() + " stream");
    const SoundFileFormat* format = FindSoundFileFormat(m_type);
    StreamLayout layout;
    for (;;) {
        format->streamLayout(m_head.data(), m_head.size(), layout);
        // A header that breaks off, or runs on past any a writer makes, goes to the reader as far
        // as it got: the reader says what is wrong with it.
        if (layout.complete || layout.need <= m_head.size() || layout.need > kHeaderLimit || !ReadHeaderTo(layout.need)) break;
    }

    if (use == Use::Header) {
        m_fd = memfd_create("velar-standard-input", MFD_CLOEXEC);
    } else {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/velar-in-XXXXXX";
        m_fd = mkostemp(name.data(), O_CLOEXEC);
        // Nameless from the start: whatever ends the tool, nothing is left behind.
        if (m_fd >= 0) unlink(name.c_str());
    }
    if (m_fd < 0) Fail("cannot keep standard input: " + SystemErrorText(errno));
    m_path = "/proc/self/fd/" + std::to_string(m_fd);

    if (!layout.complete || layout.refused) {
        Keep(m_head.data(), m_head.size());
        return;
    }
    const uint64_t header = std::min<uint64_t>(layout.sampleOffset, m_head.size());
    const uint64_t early = m_head.size() - header; // sample bytes read with the header
    if (use == Use::Header) {
        Keep(m_head.data(), header);
        // A stated length is taken as stated: the copy reads as if it held the samples (a hole
        // nothing reads). Samples of no stated length are counted to the end, not kept.
        Resize(header + (layout.lengthKnown ? layout.sampleBytes : early + Take(kToTheEnd, false)));
        return;
    }
    Keep(m_head.data(), m_head.size());
    // Samples of a stated length and what follows them up to the limit (markers); others to
    // the end, however long: a disk that fills ends it with its own reason.
    const uint64_t wanted = layout.lengthKnown ? layout.sampleBytes + (layout.sampleBytes & 1) + kHeaderLimit : kToTheEnd;
    Take(wanted - std::min(wanted, early), true);
}

StandardInput::~StandardInput()
{
    if (m_fd >= 0) ::close(m_fd);
}

bool StandardInput::ReadHeaderTo(uint64_t n)
{
    // Exactly what is asked: a refusal takes no more of the stream than the header it read.
    while (m_head.size() < n) {
        const size_t have = m_head.size();
        m_head.resize(n);
        const ssize_t got = ReadInput(m_head.data() + have, n - have);
        m_head.resize(have + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0) Fail("cannot read standard input: " + SystemErrorText(errno));
        if (got == 0) return false;
    }
    return true;
}

void StandardInput::Keep(const uint8_t* bytes, size_t n)
{
    for (size_t done = 0; done < n;) {
        const ssize_t put = ::write(m_fd, bytes + done, n - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) Fail("cannot keep standard input: " + SystemErrorText(put < 0 ? errno : ENOSPC));
        done += static_cast<size_t>(put);
    }
}

uint64_t StandardInput::Take(uint64_t n, bool keep)
{
    std::vector<uint8_t> piece(size_t{1} << 16);
    uint64_t done = 0;
    while (done < n) {
        const ssize_t got = ReadInput(piece.data(), static_cast<size_t>(std::min<uint64_t>(piece.size(), n - done)));
        if (got < 0) Fail("cannot read standard input: " + SystemErrorText(errno));
        if (got == 0) break;
        if (keep) Keep(piece.data(), static_cast<size_t>(got));
        done += static_cast<uint64_t>(got);
    }
    return done;
}

void StandardInput::Resize(uint64_t size)
{
    if (ftruncate(m_fd, static_cast<off_t>(std::min<uint64_t>(size, std::numeric_limits<off_t>::max()))) != 0)
        Fail("cannot keep standard input: " + SystemErrorText(errno));
}

void StandardInput::Fail(const std::string& why)
{
    // Thrown from the constructor too, where no destructor lets the copy go.
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    throw CommandFailure("-: " + why);
}

} // namespace velar::cli
