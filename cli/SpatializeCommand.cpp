// velar spatialize IN OUT: places the sound (its left channel) at a position around the
// listener, or moves it along a path, for headphones. The file is streamed through the
// rendering, so a sound of any length needs only a few megabytes.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <memory>
#include <optional>
#include <vector>

#include "base/AtomicFile.h"
#include "base/TextFormat.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/SoundFiles.h"
#include "cli/TerminalProgress.h"
#include "spatial/HrirSet.h"
#include "spatial/ParallelRender.h"
#include "spatial/SofaHrirReader.h"
#include "spatial/SourcePath.h"
#include "spatial/SystemBalls.h"
#include "wave/RiffFile.h"
#include "wave/SoundFileInfo.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {
namespace {

// Zero and the empty string mean "not given": RenderWav counts the sources by that, which works
// because ball numbers start at 1. Empty start and frames stand for the whole sound.
struct SpatializeOptions {
    std::string in, out;
    int ball = 0;
    std::string position;
    std::string path;
    int fromBall = 0, toBall = 0;
    std::string start;
    std::string frames;
    int threads = 0;
    std::string sofa;
    bool listBalls = false;
    OutputOptions output;
};

// "ahead, level, right": where a ball lies, in words.
std::string Words(const SourcePosition& p)
{
    // The words come in the order y, z, x, and only an exact 0 is the middle: x -1, y -1, z 0.5
    // reads "behind, above, left".
    const auto side = [](float v, const char* below, const char* middle, const char* above) { return v < 0 ? below : v > 0 ? above : middle; };
    return std::string(side(p.y, "behind", "beside", "ahead")) + ", " + side(p.z, "below", "level", "above") + ", " +
           side(p.x, "left", "centre", "right");
}

// The values one coordinate of the balls takes, in order ("-0.5, 0, 1"): the help names them
// from the table itself.
std::string BallCoordinates(float SourcePosition::*axis)
{
    std::vector<float> values;
    for (int n = 1; n <= kSystemBallCount; ++n) {
        SourcePosition p;
        SystemBallPosition(n, p);
        values.push_back(p.*axis);
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    std::string text;
    for (float v : values) text += (text.empty() ? "" : ", ") + Format("%g", v);
    return text;
}

void ListBalls()
{
    std::printf("ball      x      y      z  where\n");
    for (int n = 1; n <= kSystemBallCount; ++n) {
        SourcePosition p;
        SystemBallPosition(n, p);
        std::printf("%4d  %5.1f  %5.1f  %5.1f  %s\n", n, p.x, p.y, p.z, Words(p).c_str());
    }
}

// A WAV in the temporary folder that goes when it does: the stream's side of an input or an
// output in another format.
class TemporaryWav {
public:
    // Only makes up a name; the file appears when somebody writes to it. The counter separates the
    // input and the output of one run, which end in "-1.wav" and "-2.wav" when both are needed.
    // The ".wav" ending matters, because ReadSoundOrFail chooses its reader by it.
    TemporaryWav()
    {
        const char* tmp = std::getenv("TMPDIR");
        m_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/velar-spatialize-" + std::to_string(getpid()) + "-" + std::to_string(++s_count) + ".wav";
    }
    ~TemporaryWav() { unlink(m_path.c_str()); }
    // A copy would delete the file while the other object still names it.
    TemporaryWav(const TemporaryWav&) = delete;
    TemporaryWav& operator=(const TemporaryWav&) = delete;
    const std::string& Path() const { return m_path; }

private:
    static inline int s_count = 0;
    std::string m_path;
};

// Opening may fail without a word here, so Get() has to be tested for null before use.
class InputFile {
public:
    explicit InputFile(const std::string& path) : m_file(std::fopen(path.c_str(), "rb")) {}
    ~InputFile()
    {
        if (m_file) std::fclose(m_file);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    std::FILE* Get() const { return m_file; }

private:
    std::FILE* m_file;
};

// Copies bytes [from, to) of the input to the output as they are.
bool CopyBytes(std::FILE* in, int64_t from, int64_t to, std::FILE* out)
{
    // Only the input is positioned; the bytes go wherever the output stands. An empty range copies
    // nothing and succeeds, while an input that ends before the range does is a failure.
    if (fseeko(in, from, SEEK_SET) != 0) return false;
    std::vector<char> piece(size_t(1) << 20);
    for (int64_t left = to - from; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(piece.size())));
        if (std::fread(piece.data(), 1, n, in) != n || std::fwrite(piece.data(), 1, n, out) != n) return false;
        left -= static_cast<int64_t>(n);
    }
    return true;
}

// The selection's frames read from the input file and the rendered frames written to the
// output file by position, so that every thread of the rendering does its own reading and
// writing (aligns in bytes per frame; offsets of frame 0 in bytes).
class FileRenderStream final : public IRenderStream {
public:
    // The descriptors are borrowed, not closed here, so the files behind them must stay open until
    // the rendering has ended.
    FileRenderStream(int in, int64_t inAt, int inAlign, int out, int64_t outAt, int outAlign)
        : m_in(in), m_out(out), m_inAt(inAt), m_outAt(outAt), m_inAlign(inAlign), m_outAlign(outAlign)
    {
    }

    bool ReadFrames(int64_t first, uint8_t* frames, size_t count) override
    {
        // With frame 0 at byte 44 and 4 bytes per frame, frame 1000 is read at 44 + 1000 * 4 =
        // 4044. Frame numbers count from the start of the selection, not of the file.
        return Transfer(m_in, m_inAt + first * m_inAlign, frames, count * static_cast<size_t>(m_inAlign), false);
    }
    bool WriteFrames(int64_t first, const uint8_t* frames, size_t count) override
    {
        // The cast only lets both directions share one pointer type; on the writing side Transfer
        // hands the bytes to pwrite, which leaves them unchanged.
        return Transfer(m_out, m_outAt + first * m_outAlign, const_cast<uint8_t*>(frames), count * static_cast<size_t>(m_outAlign),
                        true);
    }

private:
    static bool Transfer(int fd, int64_t at, uint8_t* bytes, size_t n, bool write)
    {
        while (n > 0) {
            // Both calls take their own offset and leave the descriptor's file position alone, so
            // threads can share one descriptor without a lock.
            const ssize_t done = write ? ::pwrite(fd, bytes, n, at) : ::pread(fd, bytes, n, at);
            if (done < 0 && errno == EINTR) continue;
            // A read of 0 bytes is the end of the file before all the frames came, which counts as
            // a failure. A short transfer is no error: the loop goes on with the rest.
            if (done <= 0) return false;
            bytes += done;
            at += done;
            n -= static_cast<size_t>(done);
        }
        return true;
    }

    int m_in, m_out;
    int64_t m_inAt, m_outAt;
    int m_inAlign, m_outAlign;
};

std::string Trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    // A blank text has to leave here, since substr from npos would throw.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Keeps empty parts: "1,,2" gives three, and an empty text gives one empty part. ParsePoint
// refuses them, while the --path loop skips them.
std::vector<std::string> Split(const std::string& s, char separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = s.find(separator, from);
        parts.push_back(Trimmed(s.substr(from, at == std::string::npos ? std::string::npos : at - from)));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// "X,Y,Z" with finite numbers only: a position at infinity has no direction.
SourcePosition ParsePoint(const std::string& text, const char* option)
{
    const auto parts = Split(text, ',');
    float v[3] = {};
    bool ok = parts.size() == 3;
    // ok also guards the indexing: with other than three parts the loop does not run at all.
    for (size_t i = 0; ok && i < 3; ++i) {
        const std::string& p = parts[i];
        const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v[i]);
        // The number must use up its whole part, so "1.5x" is refused. from_chars accepts "inf"
        // and "nan", hence the test for finite values; it takes no leading plus sign, so "+1" is
        // refused too.
        ok = !p.empty() && ec == std::errc() && end == p.data() + p.size() && std::isfinite(v[i]);
    }
    if (!ok) throw CommandFailure(std::string(option) + ": \"" + text + "\" is not a position X,Y,Z of three finite numbers", kExitUsage);
    return {v[0], v[1], v[2]};
}

SourcePosition Ball(int number)
{
    SourcePosition p;
    if (!SystemBallPosition(number, p)) throw CommandFailure("there is no ball " + std::to_string(number) + " (1…26)", kExitUsage);
    return p;
}

// Streams the WAV file in through the rendering into the WAV file out.
void RenderWav(const SpatializeOptions& o, const std::string& inPath, const std::string& outPath)
{
    // The ball pair counts as one source even when half of it is missing. --ball with --position
    // makes 2, no source at all makes 0, and both are refused.
    const int sources = (o.ball != 0) + !o.position.empty() + !o.path.empty() + (o.fromBall != 0 || o.toBall != 0);
    if (sources != 1) throw CommandFailure("give one source: --ball, --position, --path, or --from-ball with --to-ball", kExitUsage);
    std::optional<SourcePath> path;
    SourcePosition fixed;
    if (o.ball) fixed = Ball(o.ball);
    if (!o.position.empty()) fixed = ParsePoint(o.position, "--position");
    if (o.fromBall || o.toBall) {
        // Half a pair has passed the count above as one source, so it must be caught here.
        if (!o.fromBall || !o.toBall) throw CommandFailure("--from-ball and --to-ball go together", kExitUsage);
        path = SourcePath::Line(Ball(o.fromBall), Ball(o.toBall));
    }
    if (!o.path.empty()) {
        std::vector<SourcePosition> points;
        // Skipping empty points allows a closing semicolon: "1,0,0;0,1,0;" splits into three parts
        // and gives two points.
        for (const std::string& point : Split(o.path, ';'))
            if (!point.empty()) points.push_back(ParsePoint(point, "--path"));
        path = SourcePath(std::move(points));
        if (!path->IsValid()) throw CommandFailure(std::string("--path: ") + kTooFewPathPointsText, kExitUsage);
    }

    CWaveBuffer sound; // the header only: the frames are streamed
    // The messages name o.in, because inPath may be a temporary file the user has never heard of.
    if (!sound.Probe(inPath)) throw CommandFailure(o.in + ": " + FailureText(sound, "not a PCM WAV file"));
    const FrameLayout input{sound.GetChannels(), sound.GetBitsPerSample()};
    // All file positions below are computed from input.BlockAlign(), so a header with another
    // frame size would put every read in the wrong place.
    if (!input.IsValid() || sound.GetBlockAlign() != input.BlockAlign())
        throw CommandFailure(Format("%s: Unsupported WAV format: %s, %d channels, %d bits per sample.", o.in.c_str(),
                                    sound.GetFormatTagName().c_str(), sound.GetChannels(), sound.GetBitsPerSample()));

    const int total = sound.GetFrameCount();
    const int64_t start = o.start.empty() ? 0 : FramesOf(o.start, sound.GetRate(), false, "--start");
    const int64_t frames = o.frames.empty() ? total - start : FramesOf(o.frames, sound.GetRate(), false, "--frames");
    // The first test is needed on its own: with 8000 frames and a start of 9000, the default
    // length is -1000 and the sum is 8000 again, which the second test lets through.
    if (start > total || start + frames > total)
        throw CommandFailure(Format("--start/--frames reach past the end of %s (%d frames)", o.in.c_str(), total));
    // An empty selection would mean the whole sound: only a whole-sound run may be empty.
    const int end = static_cast<int>(start + frames);
    if (start == end && total != 0 && (!o.start.empty() || !o.frames.empty())) throw CommandFailure("the selection holds no frames");
    // Equal bounds reach this line only for a sound without frames, so count is then 0. Otherwise
    // a start of 2000 in 8000 frames gives first 2000 and count 6000.
    const int64_t count = start == end ? total : end - start;
    const int64_t first = start == end ? 0 : start;

    // A listener's own set, resampled to the sound's rate; refused before anything is written.
    std::optional<CHrirSet> responses;
    if (!o.sofa.empty()) {
        HrirRingTable table;
        if (const SofaReadResult read = ReadSofaRingTable(o.sofa, sound.GetRate(), table); !read) throw CommandFailure(read.message);
        responses.emplace(std::move(table), o.sofa);
    }

    InputFile in(inPath);
    RiffReader riff(in.Get());
    RiffChunk wave, data;
    if (!in.Get() || riff.Descend(wave, nullptr, FourCC("RIFF"), FourCC("WAVE")) != 0 || riff.Descend(data, &wave, FourCC("data")) != 0)
        throw CommandFailure(o.in + ": cannot be read");

    // Commit is the very last step; every failure before it throws without committing.
    AtomicFileWriter writer(outPath);
    const auto failed = [&] { return CommandFailure(o.out + ": " + (writer.Reason().empty() ? "cannot be written" : writer.Reason())); };
    if (!writer.Open()) throw failed();
    std::FILE* out = writer.File();
    RiffWriter riffOut(out);
    const int64_t align = input.BlockAlign();
    // With the data at byte 44, 4 bytes per frame and a selection from frame 1000, this is 4044.
    const int64_t selectionAt = data.dataOffset + first * align;
    // A mono sound's result is a new stereo 16-bit sound, as the editor would open it; a stereo
    // sound changes in place, so everything else of its file stays as it was.
    const bool mono = input.channels == 1;
    int64_t riffStart = -1, dataStart = -1;
    bool ok = true;
    if (mono) {
        WaveFormat format;
        format.formatTag = 1;
        format.channels = 2;
        format.samplesPerSec = static_cast<uint32_t>(sound.GetRate());
        format.bitsPerSample = 16;
        // Two channels of 2 bytes each make 4 bytes per frame; at a rate of 8000 that is 32000
        // bytes per second.
        format.blockAlign = 4;
        format.avgBytesPerSec = format.samplesPerSec * 4;
        uint8_t f[16];
        EncodeWaveFormat(format, f);
        // RIFF and data stay open across the rendering, so their starts are kept for the Close
        // calls at the end; the fmt chunk is complete at once and is closed before data opens.
        riffStart = riffOut.Open(FourCC("RIFF"), FourCC("WAVE"));
        const int64_t fmtStart = riffOut.Open(FourCC("fmt "));
        ok = riffStart >= 0 && fmtStart >= 0 && riffOut.Write(f, sizeof f) && riffOut.Close(fmtStart);
        dataStart = ok ? riffOut.Open(FourCC("data")) : -1;
        ok = ok && dataStart >= 0;
    } else {
        // Takes over the original header with its sizes. They still fit afterwards, because the
        // result has the same frame size and the same number of frames.
        ok = CopyBytes(in.Get(), 0, selectionAt, out);
    }
    if (!ok) throw failed();

    RenderJob job{path ? CSourceMotion::Moving(*path, count) : CSourceMotion::Fixed(fixed, count), input};
    // The job holds a pointer, so responses has to live until RenderStreamed returns.
    if (responses) job.responses = &*responses;
    job.outputBits = mono ? 16 : input.bits;
    job.threads = o.threads;
    // The header or the frames before the selection go out before the rendering writes by
    // position after them; the rest follows from the selection's end.
    const int64_t resultAt = ftello(out);
    if (resultAt < 0 || std::fflush(out) != 0) throw failed();
    // The two frame sizes differ for a mono input: with 16 bits it has 2 bytes per frame and the
    // result 2 * 16 / 8 = 4, so frame 1000 is read 2000 bytes and written 4000 bytes after its
    // start.
    FileRenderStream stream(fileno(in.Get()), selectionAt, input.BlockAlign(), fileno(out), resultAt, 2 * job.outputBits / 8);
    RenderOutcome outcome;
    {
        TerminalProgress bar;
        bar.Show(path ? "Moving sound" : "Positional sound", 100, 0, 100, false);
        outcome = RenderStreamed(job, stream, bar);
    }
    if (outcome != RenderOutcome::Done) throw CommandFailure("the rendering could not read " + o.in + " or write " + o.out);
    // The positioned writes have not moved the stream, which still stands at resultAt. It must go
    // past the rendered frames before anything is closed or appended: 8000 frames of 4 bytes put
    // it 32000 bytes further on.
    if (fseeko(out, resultAt + count * (2 * job.outputBits / 8), SEEK_SET) != 0) throw failed();

    // The inner chunk closes before the RIFF chunk that contains it. For a stereo sound the rest
    // of the input follows instead: the frames after the selection and whatever comes after the
    // data.
    if (mono)
        ok = riffOut.Close(dataStart) && riffOut.Close(riffStart);
    else
        ok = CopyBytes(in.Get(), selectionAt + count * align, riff.FileSize(), out);
    // Noted before failed() asks the writer for its reason. The test below then stops at ok, so an
    // incomplete file is not committed.
    if (!ok) writer.NoteFailure();
    if (!ok || !writer.Commit()) throw failed();
}

void Spatialize(const SpatializeOptions& o)
{
    // Comes before the test for the two names, which are therefore not marked as required for the
    // parser.
    if (o.listBalls) return ListBalls();
    if (o.in.empty() || o.out.empty()) throw CommandFailure("input and output are required (or --list-balls)", kExitUsage);
    RequireKnownType(o.in);
    CheckOutput(o.out, {o.in}, o.output);
    // The rendering streams 8/16-bit PCM WAV to WAV; another input (another format, samples to
    // convert, a file cut short) or output goes through a WAV of its own.
    SoundFileInfo info;
    const bool pipe = o.in == "-";
    // A pipe can be read only once, so its headers are left alone here and ReadSoundOrFail below
    // gets the whole stream.
    if (!pipe) ReadInfoOrFail(o.in, info);
    const bool streams = !pipe && info.container == "WAV" && info.channels <= 2 && info.notice.empty() && !info.cutShort &&
                         (info.encodingName == "16-bit PCM" || info.encodingName == "8-bit PCM");
    // Declared at this level so that the temporary files last through the rendering and the final
    // write, and go on return or on an exception.
    std::optional<TemporaryWav> input, output;
    if (!streams) {
        // On this way the whole input is held in memory, unlike the streamed one; the block frees
        // it before the rendering starts. The copy is saved without markers, so the result has
        // none from the input.
        CWaveBuffer sound;
        ReadSoundOrFail(o.in, sound);
        input.emplace();
        if (!sound.Save(input->Path(), false)) throw CommandFailure(o.in + ": " + FailureText(sound, "cannot be kept"));
    }
    // A named WAV output is rendered straight to its place. Others are rendered to a temporary
    // WAV, then loaded whole and converted by WriteSoundOrFail, which also applies --encoding.
    if (o.out == "-" || SoundFileTypeOf(o.out) != SoundFileType::Wav) output.emplace();
    RenderWav(o, input ? input->Path() : o.in, output ? output->Path() : o.out);
    if (output) {
        CWaveBuffer result;
        ReadSoundOrFail(output->Path(), result);
        WriteSoundOrFail(o.out, result, o.output);
    }
}

const bool registeredSpatializeCommand = RegisterCommand([](CLI::App& app) {
    static SpatializeOptions o;
    auto* cmd = app.add_subcommand("spatialize", "Place a sound around the listener for headphones (3D sound)");
    cmd->add_option("input", o.in, "Sound file to read (or -); a stereo sound is heard from its left channel");
    cmd->add_option("output", o.out, "Sound file to write (or - for WAV): stereo 16-bit for a mono input, else the input's format");
    cmd->add_flag("--list-balls", o.listBalls, "Print the 26 balls of the system scene: number, x, y, z and where it lies");
    AddNumber(cmd, "--ball", o.ball, "Fixed source at ball 1…26 of the system scene", 1, 26)->default_str("");
    cmd->add_option("--position", o.position,
                    "Fixed source at X,Y,Z: +x right, +y ahead, +z up, the listener at 0,0,0; one grid step is 1, the "
                    "spacing of the system scene's balls across and ahead (they lie at " +
                        BallCoordinates(&SourcePosition::x) + " that way and at " + BallCoordinates(&SourcePosition::z) + " up)");
    cmd->add_option("--path", o.path, "Moving source through X,Y,Z;X,Y,Z;… (equal time per segment)");
    AddNumber(cmd, "--from-ball", o.fromBall, "Moving source from this ball…", 1, 26)->default_str("");
    AddNumber(cmd, "--to-ball", o.toBall, "…to this ball, in a straight line", 1, 26)->default_str("");
    AddTime(cmd, "--start", o.start, "Start of the selection (default: the start)");
    AddTime(cmd, "--frames", o.frames, "Length of the selection (default: to the end)");
    AddNumber(cmd, "--threads", o.threads, "Threads to render on (default: every processor this process may use)", 1, 1024)->default_str("");
    cmd->add_option("--sofa", o.sofa, "Your own responses: a SimpleFreeFieldHRIR SOFA file, resampled to the sound's rate");
    AddOutputOptions(cmd, o.output);
    cmd->footer("Examples:\n  velar spatialize --ball 3 voice.wav voice-3d.wav\n"
                "  velar spatialize --from-ball 1 --to-ball 9 --start 1.5s --frames 00:00:04 voice.aiff moving.wav\n"
                "  velar spatialize --list-balls");
    cmd->callback([] { Spatialize(o); });
});

} // namespace
} // namespace velar::cli
