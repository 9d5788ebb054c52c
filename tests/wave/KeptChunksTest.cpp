// Chunks the program does not interpret come back out of a save byte for byte, in their place,
// unless an edit made them false; markers reach other programs.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "wave/SoundFile.h"
#include "wave/WaveBuffer.h"

using namespace velar;
using namespace velar::test;

namespace {

// One RIFF chunk as the tests compare it: the four-character id with any trailing space kept, as
// in "fmt ", and the body without its size field or pad byte.
struct Chunk {
    std::string id;
    std::vector<uint8_t> body;
};

// Walks the chunks in file order, so the result shows both what a save kept and where it put it.
// The walk ends when fewer than eight bytes remain for an id and a size.
std::vector<Chunk> ChunksOf(const std::vector<uint8_t>& file)
{
    std::vector<Chunk> out;
    // The first chunk starts after "RIFF", the four-byte length and "WAVE".
    for (size_t pos = 12; pos + 8 <= file.size();) {
        const uint32_t size = ReadLE32(file.data() + pos + 4);
        // A size that runs past the end of the file yields a shorter body instead of a read beyond
        // the buffer.
        const size_t end = std::min(file.size(), pos + 8 + size);
        out.push_back({std::string(file.begin() + static_cast<long>(pos), file.begin() + static_cast<long>(pos) + 4),
                       std::vector<uint8_t>(file.begin() + static_cast<long>(pos) + 8, file.begin() + static_cast<long>(end))});
        // Chunks start on even offsets, and the size leaves the pad out: the 31-byte iXML body
        // takes 8 + 31 + 1 = 40 bytes, so the next chunk is at 52.
        pos += 8 + size + (size & 1);
    }
    return out;
}

std::vector<std::string> IdsOf(const std::vector<Chunk>& chunks)
{
    std::vector<std::string> ids;
    for (const auto& c : chunks) ids.push_back(c.id);
    return ids;
}

// Gives the first chunk with that id, or null. The pointer goes into the caller's vector, so that
// vector must outlive it unchanged.
const Chunk* Find(const std::vector<Chunk>& chunks, const std::string& id)
{
    for (const auto& c : chunks)
        if (c.id == id) return &c;
    return nullptr;
}

// Places an iXML chunk before "fmt ", JUNK and fact before "data" and smpl after it, around
// what ffmpeg wrote (fmt, bext, LIST INFO, data).
const char* kAddChunks = R"PY(
import sys, struct
data = open(sys.argv[1], 'rb').read()
def chunk(tag, body): return tag + struct.pack('<I', len(body)) + body + (b'\0' if len(body) % 2 else b'')
chunks, pos = [], 12
while pos + 8 <= len(data):
    size = struct.unpack('<I', data[pos + 4:pos + 8])[0]
    chunks.append(data[pos:pos + 8 + size + (size & 1)])
    pos += 8 + size + (size & 1)
frames = (len(chunks[-1]) - 8) // 2
out = [chunk(b'iXML', b'<BWFXML><TAKE>7</TAKE></BWFXML>')]
for c in chunks:
    if c[:4] == b'data':
        out += [chunk(b'JUNK', b'\0' * 28), chunk(b'fact', struct.pack('<I', frames))]
    out.append(c)
out.append(chunk(b'smpl', struct.pack('<9I', 0, 0, 22676, 60, 0, 0, 0, 0, 0)))
body = b'WAVE' + b''.join(out)
open(sys.argv[2], 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
)PY";

} // namespace

// Builds one WAV with ffmpeg and the Python script, then loads, edits and saves it once per case,
// comparing ids, order and bodies with the file before loading.
TEST(KeptChunks, BroadcastWavComesBackByteForByteUnlessAnEditMadeAChunkFalse)
{
    VELAR_NEEDS_TOOL("ffmpeg", "ffprobe", "python3");
    TempDir dir;
    const std::string made = dir / "ffmpeg.wav", field = dir / "field.wav";
    ASSERT_EQ(RunCommand("ffmpeg -v error -f lavfi -i sine=d=0.2 -write_bext 1 -metadata description='field take' "
                         "-metadata originator=Recorder -c:a pcm_s16le " + Quote(made)).exitCode, 0);
    ASSERT_EQ(RunPython(kAddChunks, {made, field}).exitCode, 0);
    const auto original = ChunksOf(ReadBytes(field));
    // The cases below rest on this layout, so the test stops here if ffmpeg wrote its chunks
    // otherwise.
    ASSERT_EQ(IdsOf(original), (std::vector<std::string>{"iXML", "fmt ", "bext", "LIST", "JUNK", "fact", "data", "smpl"}));

    struct Case {
        const char* edit;
        std::vector<std::string> ids;
        const char* dropped; // in the save note; empty: no note
    };
    // JUNK is gone even from the unedited save. The fact body holds the frame count, so cutting
    // 100 frames makes it false, while a new rate leaves it true and costs only smpl.
    for (const Case& c : {Case{"none", {"iXML", "fmt ", "bext", "LIST", "fact", "data", "smpl"}, ""},
                          Case{"shorter", {"iXML", "fmt ", "bext", "LIST", "data"}, "\"fact\" and \"smpl\" chunks"},
                          Case{"rate", {"iXML", "fmt ", "bext", "LIST", "fact", "data"}, "\"smpl\" chunk "}}) {
        // Loaded afresh each time, so no edit carries over into the next case.
        CWaveBuffer s;
        ASSERT_TRUE(s.Load(field)) << s.GetError();
        if (std::string(c.edit) == "shorter") {
            ASSERT_TRUE(s.SetFrameCount(s.GetFrameCount() - 100));
        }
        if (std::string(c.edit) == "rate") s.SetSampleRate(22050);
        const std::string out = dir / "saved.wav";
        ASSERT_TRUE(s.Save(out));
        const auto saved = ChunksOf(ReadBytes(out));
        EXPECT_EQ(IdsOf(saved), c.ids) << c.edit;
        for (const char* id : {"iXML", "bext", "LIST"}) {
            ASSERT_NE(Find(saved, id), nullptr) << c.edit << " " << id;
            EXPECT_EQ(Find(saved, id)->body, Find(original, id)->body) << c.edit << " " << id;
        }
        if (*c.dropped) {
            EXPECT_NE(s.GetSaveNote().find(c.dropped), std::string::npos) << s.GetSaveNote();
        } else {
            EXPECT_EQ(s.GetSaveNote(), "");
            EXPECT_EQ(Find(saved, "smpl")->body, Find(original, "smpl")->body);
        }
        // Another container has no place for a WAV's chunks.
        ASSERT_TRUE(WriteSoundFile(dir / "saved.aiff", s, true));
        // A fresh buffer, so anything kept could only have come from the AIFF.
        CWaveBuffer aiff;
        ASSERT_TRUE(ReadSoundFile(dir / "saved.aiff", aiff));
        EXPECT_TRUE(aiff.Kept().Empty()) << c.edit;
    }
    // Each case overwrites saved.wav, so this reads the one from the "rate" case: the bext fields
    // still reach another program after an edit.
    const ToolResult info = RunCommand("ffprobe -v error -show_entries format_tags -of default=nw=1 " + Quote(dir / "saved.wav"));
    EXPECT_NE(info.output.find("TAG:comment=field take"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("TAG:encoded_by=Recorder"), std::string::npos) << info.output;
}

TEST(KeptChunks, MarkersReachOtherProgramsAsChapters)
{
    VELAR_NEEDS_TOOL("ffprobe");
    TempDir dir;
    CWaveBuffer s;
    ASSERT_TRUE(s.Create(2, 16, 44100, 44100));
    s.AddMarker(4410, "verse", 0);
    s.AddMarker(22050, "chorus", 0);
    ASSERT_TRUE(s.Save(dir / "m.wav"));
    const ToolResult r = RunCommand("ffprobe -v error -show_chapters -of csv=p=0 " + Quote(dir / "m.wav"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Each chapter runs to the next marker and the last to the end of the sound: 4410 / 44100 =
    // 0.1 s up to 22050 / 44100 = 0.5 s, then on to frame 44100 at 1 s.
    EXPECT_EQ(r.output, "1,1/44100,4410,0.100000,22050,0.500000,verse\n2,1/44100,22050,0.500000,44100,1.000000,chorus\n");
}
