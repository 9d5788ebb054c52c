// Files other programs write, one row per kind: each opens, by conversion where it must, and
// decodes sample for sample as the outside tool itself decodes it into 16 bits.
#include <gtest/gtest.h>

#include "tests/formats/PeerSupport.h"
#include "tests/support/TestSupport.h"
#include "wave/SoundFile.h"
#include "wave/SoundFileInfo.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

// Rewrites a sox AIFF so that "SSND" comes before "COMM" (legal, and what some writers do).
const char* kSsndFirst = R"PY(
import sys, struct
data = open(sys.argv[1], 'rb').read()
chunks, pos = [], 12
while pos + 8 <= len(data):
    tag, size = data[pos:pos + 4], struct.unpack('>I', data[pos + 4:pos + 8])[0]
    chunks.append(data[pos:pos + 8 + size + (size & 1)])
    pos += 8 + size + (size & 1)
chunks.sort(key=lambda c: c[:4] != b'SSND')
body = data[8:12] + b''.join(chunks)
open(sys.argv[2], 'wb').write(b'FORM' + struct.pack('>I', len(body)) + body)
)PY";

// Turns a big-endian 16-bit AU file into the little-endian "dns." form of old DEC machines.
const char* kReversedAu = R"PY(
import sys, struct
data = open(sys.argv[1], 'rb').read()
fields = struct.unpack('>6I', data[:24])
header = fields[1]
samples = data[header:]
swapped = b''.join(samples[i + 1:i + 2] + samples[i:i + 1] for i in range(0, len(samples) - 1, 2))
open(sys.argv[2], 'wb').write(b'dns.' + struct.pack('<5I', *fields[1:]) + data[24:header] + swapped)
)PY";

// One row of the table: the test makes the file with a shell command, then checks the decoded
// samples, the origin the loaded sound reports and its SoundFileInfo against the remaining fields.
struct ForeignFile {
    const char* name;     // the file made, its extension choosing the reader
    // Three-channel rows use {src3} instead of {src}, and two rows run a Python script held in
    // $SSND_FIRST or $REVERSED_AU, which the test exports before the command.
    std::string make;     // shell command: {src} is the source sound, {out} the file
    // Compared with "sox" only; any other text selects ffmpeg.
    const char* reference; // "sox" or "ffmpeg": whose decoding into 16 bits the samples must match
    int sourceChannels;
    // What the loader must find in the bytes, whatever the extension says: ff-twos.aifc has to
    // report "AIFF".
    const char* container;
    const char* encoding; // SampleEncoding::Name of the origin
};

// Puts the quoted paths wherever {src} and {out} occur. {src3} stays untouched, since no closing
// brace follows its "src"; the test replaces it afterwards.
std::string Expand(std::string text, const std::string& src, const std::string& out)
{
    // Each search starts again at the beginning of the text, so a path that held its own
    // placeholder would be replaced without end.
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{src}", Quote(src)}, {"{out}", Quote(out)}})
        for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

// Has ffmpeg decode the file to headerless 16-bit little-endian samples and reads those back as
// numbers. Passing the file's own channel count to -ac keeps ffmpeg from mixing channels up or
// down.
std::vector<int> FfmpegSamples(const std::string& path, int channels)
{
    TempDir dir;
    const std::string raw = dir / "out.raw";
    const ToolResult r = RunCommand("ffmpeg -v error -y -i " + Quote(path) + " -f s16le -c:a pcm_s16le -ac " + std::to_string(channels) +
                                    " " + Quote(raw));
    // Empty stands for failure; the test asserts that the reference is not empty, so a failed
    // decoding cannot pass as a match.
    if (r.exitCode != 0) return {};
    return SignedValues(ReadBytes(raw), 16);
}

// The first two channels of interleaved samples.
std::vector<int> FirstTwo(const std::vector<int>& all, int channels)
{
    if (channels <= 2) return all;
    std::vector<int> out;
    // Steps a whole frame at a time and stops before an incomplete one: with 3 channels and 7
    // values it takes values 0, 1, 3 and 4, and value 6 is left out.
    for (size_t i = 0; i + static_cast<size_t>(channels) <= all.size(); i += static_cast<size_t>(channels))
        out.insert(out.end(), all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(i) + 2);
    return out;
}

} // namespace

TEST(ForeignFiles, OpenSampleForSampleAsTheirWritersDecodeThem)
{
    VELAR_NEEDS_TOOL("sox", "ffmpeg", "python3", "sndfile-convert");
    TempDir dir;
    const std::string src2 = dir / "src2.wav", src3 = dir / "src3.wav";
    // Float sources with every level, past full scale too (the converters must clip).
    ASSERT_EQ(RunCommand("sox -D -n -r 44100 -c 2 -b 32 -e floating-point " + Quote(src2) + " synth 0.05 sine 440 sine 661 gain -1").exitCode, 0);
    // The third channel is a square wave, unlike the two sines, so samples taken from the wrong
    // channel would not match the reference.
    ASSERT_EQ(RunCommand("sox -D -n -r 22050 -c 3 -b 32 -e floating-point " + Quote(src3) + " synth 0.05 sine 300 sine 500 square 700 gain -3").exitCode, 0);
    const std::vector<ForeignFile> files = {
        {"ff-s24.wav", "ffmpeg -v error -i {src} -c:a pcm_s24le {out}", "sox", 2, "WAV", "24-bit PCM"},
        {"ff-s32.wav", "ffmpeg -v error -i {src} -c:a pcm_s32le {out}", "sox", 2, "WAV", "32-bit PCM"},
        {"ff-f32.wav", "ffmpeg -v error -i {src} -c:a pcm_f32le {out}", "sox", 2, "WAV", "32-bit float"},
        {"ff-f64-loud.wav", "ffmpeg -v error -i {src} -af volume=2 -c:a pcm_f64le {out}", "sox", 2, "WAV", "64-bit float"},
        {"ff-mulaw.wav", "ffmpeg -v error -i {src} -c:a pcm_mulaw {out}", "sox", 2, "WAV", "μ-law"},
        {"ff-alaw.wav", "ffmpeg -v error -i {src} -c:a pcm_alaw {out}", "sox", 2, "WAV", "A-law"},
        {"ff-3ch.wav", "ffmpeg -v error -i {src3} -c:a pcm_s16le {out}", "sox", 3, "WAV", "16-bit PCM"},
        {"ff-pipe.wav", "ffmpeg -v error -i {src} -c:a pcm_s16le -f wav - > {out}", "sox", 2, "WAV", "16-bit PCM"},
        {"sox-pipe.wav", "sox -D {src} -b 16 -t wav - > {out}", "sox", 2, "WAV", "16-bit PCM"},
        {"sox-ext24.wav", "sox -D {src} -b 24 -t wavpcm {out}", "sox", 2, "WAV", "24-bit PCM"},
        {"sndfile-24.wav", "sndfile-convert -pcm24 {src} {out}", "sox", 2, "WAV", "24-bit PCM"},
        {"sox-24.aiff", "sox -D {src} -b 24 {out}", "sox", 2, "AIFF", "24-bit PCM"},
        {"sox-32.aif", "sox -D {src} -b 32 {out}", "sox", 2, "AIFF", "32-bit PCM"},
        {"ssnd-first.aiff", "sox -D {src} -b 16 {out}.tmp.aiff && " + std::string("python3 -c \"$SSND_FIRST\" {out}.tmp.aiff {out}"), "sox", 2,
         "AIFF", "16-bit PCM"},
        {"ff-sowt.aifc", "ffmpeg -v error -i {src} -c:a pcm_s16le -f aiff {out}", "sox", 2, "AIFC", "16-bit PCM"},
        {"ff-twos.aifc", "ffmpeg -v error -i {src} -c:a pcm_s16be -f aiff {out}", "sox", 2, "AIFF", "16-bit PCM"},
        {"sndfile-fl32.aiff", "sndfile-convert -float32 {src} {out}", "sox", 2, "AIFC", "32-bit float"},
        {"ff-fl64.aifc", "ffmpeg -v error -i {src} -c:a pcm_f64be -f aiff {out}", "sox", 2, "AIFC", "64-bit float"},
        {"ff-ulaw.aifc", "ffmpeg -v error -i {src} -c:a pcm_mulaw -f aiff {out}", "ffmpeg", 2, "AIFC", "μ-law"},
        {"ff-alaw.aifc", "ffmpeg -v error -i {src} -c:a pcm_alaw -f aiff {out}", "ffmpeg", 2, "AIFC", "A-law"},
        {"sox-24.au", "sox -D {src} -b 24 {out}", "sox", 2, "AU", "24-bit PCM"},
        {"sox-float.au", "sox -D {src} -e floating-point {out}", "sox", 2, "AU", "32-bit float"},
        {"sox-3ch.au", "sox -D {src3} -b 16 {out}", "sox", 3, "AU", "16-bit PCM"},
        {"reversed.au", "sox -D {src} -b 16 {out}.tmp.au && " + std::string("python3 -c \"$REVERSED_AU\" {out}.tmp.au {out}"), "sox", 2, "AU",
         "16-bit PCM"},
    };
    for (const ForeignFile& f : files) {
        const std::string out = dir / f.name;
        std::string make = Expand(f.make, src2, out);
        // Expand fills in one source only, so the three-channel placeholder is handled here; 6 is
        // its length.
        for (size_t at; (at = make.find("{src3}")) != std::string::npos;) make.replace(at, 6, Quote(src3));
        // The scripts travel as environment variables because they hold quotes and line breaks: a
        // row can then name one in double quotes, and the shell hands Python the whole text as one
        // argument.
        const ToolResult made = RunCommand("export SSND_FIRST=" + Quote(kSsndFirst) + " REVERSED_AU=" + Quote(kReversedAu) + "; " + make);
        ASSERT_EQ(made.exitCode, 0) << f.name << ": " << made.output;

        MessageRecorder messages;
        CWaveBuffer s;
        ASSERT_TRUE(ReadSoundFile(out, s)) << f.name << ": " << s.GetError();
        // The text after << is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(messages.messages.empty()) << f.name << ": " << messages.messages.front();
        const std::vector<int> reference = std::string(f.reference) == "sox" ? SoxSamples(out, 16) : FfmpegSamples(out, f.sourceChannels);
        ASSERT_FALSE(reference.empty()) << f.name;
        EXPECT_EQ(s.GetBitsPerSample(), 16) << f.name;
        EXPECT_EQ(s.GetChannels(), 2) << f.name;
        // The reference holds all channels of the file, the sound two, so a 3-channel reference is
        // cut down before comparing.
        EXPECT_EQ(SamplesOf(s), FirstTwo(reference, f.sourceChannels)) << f.name;
        EXPECT_EQ(s.GetOrigin().container, f.container) << f.name;
        EXPECT_EQ(s.GetOrigin().encoding.Name(), f.encoding) << f.name;
        // Only 16-bit PCM with up to two channels counts as unconverted. ff-3ch.wav is 16-bit PCM
        // too, but 3 > 2 makes this true, so its origin must carry a notice.
        const bool converted = std::string(f.encoding) != "16-bit PCM" || f.sourceChannels > 2;
        EXPECT_EQ(s.GetOrigin().Notice().empty(), !converted) << f.name << ": " << s.GetOrigin().Notice();

        SoundFileInfo info;
        std::string error, reason;
        ASSERT_TRUE(ReadSoundFileInfo(out, info, error, reason)) << f.name << ": " << error;
        EXPECT_EQ(info.encodingName, f.encoding) << f.name;
        // The info describes the file rather than the loaded sound: a 3-channel row expects 3 here
        // where GetChannels() gave 2, while the frame count is the same for both.
        EXPECT_EQ(info.channels, f.sourceChannels) << f.name;
        EXPECT_EQ(info.frames, s.GetFrameCount()) << f.name;
        EXPECT_TRUE(info.refusal.empty()) << f.name << ": " << info.refusal;
    }
}
