// velar spatialize IN OUT: places the sound (its left channel) at a position around the
// listener, or moves it along a path, for headphones.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <memory>
#include <cstdio>
#include <optional>

#include "base/TextFormat.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/SoundFiles.h"
#include "cli/TerminalProgress.h"
#include "spatial/BinauralRender.h"
#include "spatial/BufferSpatialDocument.h"
#include "spatial/RenderProgressFactory.h"
#include "spatial/SourcePath.h"
#include "spatial/SystemBalls.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {
namespace {

struct SpatializeOptions {
    std::string in, out;
    int ball = 0;
    std::string position;
    std::string path;
    int fromBall = 0, toBall = 0;
    std::string start;
    std::string frames;
    bool listBalls = false;
    OutputOptions output;
};

// "ahead, level, right": where a ball lies, in words.
std::string Words(const SourcePosition& p)
{
    const auto side = [](float v, const char* below, const char* middle, const char* above) { return v < 0 ? below : v > 0 ? above : middle; };
    return std::string(side(p.y, "behind", "beside", "ahead")) + ", " + side(p.z, "below", "level", "above") + ", " +
           side(p.x, "left", "centre", "right");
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

class TerminalProgressFactory final : public IRenderProgressFactory {
public:
    std::unique_ptr<IProgressReporter> Open(const std::string& title) override
    {
        auto bar = std::make_unique<TerminalProgress>();
        bar->Show(title, 100, 0, 100, false);
        return bar;
    }
};

std::string Trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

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
    for (size_t i = 0; ok && i < 3; ++i) {
        const std::string& p = parts[i];
        const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v[i]);
        ok = !p.empty() && ec == std::errc() && end == p.data() + p.size() && std::isfinite(v[i]);
    }
    if (!ok) throw CommandFailure(std::string(option) + ": \"" + text + "\" is not a position X,Y,Z of three finite numbers");
    return {v[0], v[1], v[2]};
}

SourcePosition Ball(int number)
{
    SourcePosition p;
    if (!SystemBallPosition(number, p)) throw CommandFailure("there is no ball " + std::to_string(number) + " (1…26)");
    return p;
}

void Spatialize(const SpatializeOptions& o)
{
    if (o.listBalls) return ListBalls();
    if (o.in.empty() || o.out.empty()) throw CommandFailure("input and output are required (or --list-balls)", kExitUsage);
    RequireKnownType(o.in);
    CheckOutput(o.out, {o.in}, o.output);
    const int sources = (o.ball != 0) + !o.position.empty() + !o.path.empty() + (o.fromBall != 0 || o.toBall != 0);
    if (sources != 1) throw CommandFailure("give one source: --ball, --position, --path, or --from-ball with --to-ball");
    std::optional<SourcePath> path;
    SourcePosition fixed;
    if (o.ball) fixed = Ball(o.ball);
    if (!o.position.empty()) fixed = ParsePoint(o.position, "--position");
    if (o.fromBall || o.toBall) {
        if (!o.fromBall || !o.toBall) throw CommandFailure("--from-ball and --to-ball go together");
        path = SourcePath::Line(Ball(o.fromBall), Ball(o.toBall));
    }
    if (!o.path.empty()) {
        std::vector<SourcePosition> points;
        for (const std::string& point : Split(o.path, ';'))
            if (!point.empty()) points.push_back(ParsePoint(point, "--path"));
        path = SourcePath(std::move(points));
        if (!path->IsValid()) throw CommandFailure(kTooFewPathPointsText);
    }

    CWaveBuffer sound;
    ReadSoundOrFail(o.in, sound);

    const int total = sound.GetFrameCount();
    const int64_t start = o.start.empty() ? 0 : FramesOf(o.start, sound.GetRate(), false, "--start");
    const int64_t frames = o.frames.empty() ? total - start : FramesOf(o.frames, sound.GetRate(), false, "--frames");
    if (start > total || start + frames > total)
        throw CommandFailure(Format("--start/--frames reach past the end of %s (%d frames)", o.in.c_str(), total));
    // An empty selection would mean the whole sound: only a whole-sound run may be empty.
    const int end = static_cast<int>(start + frames);
    if (start == end && total != 0 && (!o.start.empty() || !o.frames.empty())) throw CommandFailure("the selection holds no frames");

    CBufferSpatialDocument document(sound, static_cast<int>(start), end);
    TerminalProgressFactory progress;
    const bool rendered = path ? RenderMovingSource(document, *path, "Moving sound", true, false, progress)
                               : RenderFixedSource(document, fixed, "Positional sound", true, false, progress);
    if (!rendered) throw CommandFailure("nothing was rendered");

    // A mono sound's stereo result is the preview, the new sound the editor would open from it;
    // a stereo sound has changed in place.
    CWaveBuffer& result = sound.GetChannels() == 1 ? document.Preview() : sound;
    WriteSoundOrFail(o.out, result, o.output);
}

const bool registered = RegisterCommand([](CLI::App& app) {
    static SpatializeOptions o;
    auto* cmd = app.add_subcommand("spatialize", "Place a sound around the listener for headphones (3D sound)");
    cmd->add_option("input", o.in, "Sound file to read (or -); a stereo sound is heard from its left channel");
    cmd->add_option("output", o.out, "Sound file to write (or - for WAV): stereo 16-bit for a mono input, else the input's format");
    cmd->add_flag("--list-balls", o.listBalls, "Print the 26 balls of the system scene: number, x, y, z and where it lies");
    AddNumber(cmd, "--ball", o.ball, "Fixed source at ball 1…26 of the system scene", 1, 26)->default_str("");
    cmd->add_option("--position", o.position,
                    "Fixed source at X,Y,Z: +x right, +y ahead, +z up, the listener at 0,0,0; one grid step is 1, the "
                    "spacing of the system scene's balls across and ahead (they lie at -1, 0, 1 that way and at -0.5, 0, 0.5 up)");
    cmd->add_option("--path", o.path, "Moving source through X,Y,Z;X,Y,Z;… (equal time per segment)");
    AddNumber(cmd, "--from-ball", o.fromBall, "Moving source from this ball…", 1, 26)->default_str("");
    AddNumber(cmd, "--to-ball", o.toBall, "…to this ball, in a straight line", 1, 26)->default_str("");
    AddTime(cmd, "--start", o.start, "Start of the selection (default: the start)");
    AddTime(cmd, "--frames", o.frames, "Length of the selection (default: to the end)");
    AddOutputOptions(cmd, o.output);
    cmd->footer("Examples:\n  velar spatialize --ball 3 voice.wav voice-3d.wav\n"
                "  velar spatialize --from-ball 1 --to-ball 9 --start 1.5s --frames 00:00:04 voice.aiff moving.wav");
    cmd->callback([] { Spatialize(o); });
});

} // namespace
} // namespace velar::cli
