#include "tests/fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/MessageSink.h"
#include "base/StatusProgress.h"
#include "tests/support/SoundCompare.h"
#include "wave/AuFile.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

namespace velar::fuzz {
namespace {

class QuietSink final : public IMessageSink {
public:
    void ShowMessage(const std::string&) override {}
};

// Memory-backed when the machine has it: a harness writes its input for every execution.
// Never destroyed, so the exit handler that removes it can still name it.
const std::string& ScratchFolder()
{
    static const std::string& folder = *new std::string([] {
        std::string base = "/dev/shm";
        if (access(base.c_str(), W_OK) != 0) base = std::filesystem::temp_directory_path().string();
        std::string dir = base + "/velar-fuzz-" + std::to_string(getpid());
        std::filesystem::create_directories(dir);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return dir;
    }());
    return folder;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

} // namespace

void QuietCore()
{
    static QuietSink sink;
    static bool done = [] {
        SetMessageSink(&sink);
        return true;
    }();
    (void)done;
}

std::string InputFile(const uint8_t* data, size_t size, const std::string& extension)
{
    const std::string path = ScratchFolder() + "/input" + extension;
    if (!WriteFile(path, data, size)) Finding("the scratch folder cannot hold the input: " + path);
    return path;
}

std::string OutputFile(const std::string& extension) { return ScratchFolder() + "/output" + extension; }

void Finding(const std::string& what)
{
    // Control bytes shown as escapes: names from the input may hold anything.
    std::string shown;
    for (const char c : what) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) shown += "\\x" + std::string(1, "0123456789abcdef"[b >> 4]) + "0123456789abcdef"[b & 15];
        else shown += c;
    }
    std::fprintf(stderr, "\n==velar-fuzz== %s\n", shown.c_str());
    std::fflush(stderr);
    std::abort();
}

test::SoundFields MarkerFieldsOf(SoundFileType type, test::SoundFields fields)
{
    // WAV files keep every field of a marker; AIFF ("MARK") its number, frame and name.
    fields.markers = type != SoundFileType::Au;
    fields.markerExtras = type == SoundFileType::Wav;
    return fields;
}

void CheckRoundTrip(CWaveBuffer& sound, const std::string& extension)
{
    Expect(test::SoundInconsistency(sound), "the sound as loaded");
    const std::string copy = OutputFile(extension);
    if (!WriteSoundFile(copy, sound, true)) Finding("a sound that loaded could not be saved again: " + sound.GetError());
    CWaveBuffer again;
    if (!ReadSoundFile(copy, again)) Finding("a saved sound did not load: " + again.GetError());
    Expect(test::SoundInconsistency(again), "the sound saved and loaded again");
    // Only WAV files carry markers. A law encoding keeps what its codes can say (A-law has no
    // code for 0): there a second trip must change nothing.
    const SoundFileType type = SoundFileTypeOf(copy);
    const bool law = type == SoundFileType::Au && sound.GetAuEncoding() != CAuFile::kLinear8 && sound.GetAuEncoding() != CAuFile::kLinear16;
    // (Encoding 0 is written as 1, its other name.)
    Expect(test::SoundDifference(sound, again, MarkerFieldsOf(type, {.samples = !law, .auOrigin = !law})), "save and load");
    if (!law) return;
    CWaveBuffer twice;
    if (!WriteSoundFile(copy, again, true) || !ReadSoundFile(copy, twice)) Finding("a law-encoded copy did not save and load again");
    Expect(test::SoundDifference(again, twice), "a second save and load");
}

std::string ByteSource::Text(size_t maxLength)
{
    const size_t wanted = U8() % (maxLength + 1);
    const size_t n = std::min(wanted, Left());
    std::string s(reinterpret_cast<const char*>(m_p), n);
    m_p += n;
    return s;
}

} // namespace velar::fuzz
