// velar spatialize IN OUT: places the sound (its left channel) at a position around the
// listener, or moves it along a path, for headphones.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

#include "base/TextFormat.h"
#include "cli/Command.h"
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
    std::optional<int> start;
    std::optional<int> frames;
};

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
    if (!sound.Probe(o.in)) throw CommandFailure(o.in + ": " + (sound.GetError().empty() ? "not a PCM WAV file" : sound.GetError()));
    if (!sound.Load(o.in)) throw CommandFailure(o.in + ": " + sound.GetError());

    const int total = sound.GetFrameCount();
    const int start = o.start.value_or(0);
    const int64_t frames = o.frames ? *o.frames : total - int64_t(start);
    if (start > total || start + frames > total)
        throw CommandFailure(Format("--start/--frames reach past the end of %s (%d frames)", o.in.c_str(), total));
    // An empty selection would mean the whole sound: only a whole-sound run may be empty.
    const int end = static_cast<int>(start + frames);
    if (start == end && total != 0 && (o.start || o.frames)) throw CommandFailure("the selection holds no frames");

    CBufferSpatialDocument document(sound, start, end);
    TerminalProgressFactory progress;
    const bool rendered = path ? RenderMovingSource(document, *path, "Moving sound", true, false, progress)
                               : RenderFixedSource(document, fixed, "Positional sound", true, false, progress);
    if (!rendered) throw CommandFailure("nothing was rendered");

    // A mono sound's stereo result is the preview, the new sound the editor would open from it;
    // a stereo sound has changed in place.
    CWaveBuffer& result = sound.GetChannels() == 1 ? document.Preview() : sound;
    if (!result.Save(o.out)) throw CommandFailure(o.out + ": " + result.GetError());
}

const bool registered = RegisterCommand([](CLI::App& app) {
    static SpatializeOptions o;
    auto* cmd = app.add_subcommand("spatialize", "Place a sound around the listener for headphones (3D sound)");
    cmd->add_option("input", o.in, "WAV file to read; a stereo sound is heard from its left channel")->required();
    cmd->add_option("output", o.out, "WAV file to write: stereo 16-bit for a mono input, else the input's format")->required();
    cmd->add_option("--ball", o.ball, "Fixed source at ball 1…26 of the system scene")->check(CLI::Range(1, 26));
    cmd->add_option("--position", o.position, "Fixed source at X,Y,Z (+x right, +y ahead, +z up; 1 = one grid step)");
    cmd->add_option("--path", o.path, "Moving source through X,Y,Z;X,Y,Z;… (equal time per segment)");
    cmd->add_option("--from-ball", o.fromBall, "Moving source from this ball…")->check(CLI::Range(1, 26));
    cmd->add_option("--to-ball", o.toBall, "…to this ball, in a straight line")->check(CLI::Range(1, 26));
    cmd->add_option("--start", o.start, "First frame of the selection (default 0)")->check(CLI::NonNegativeNumber);
    cmd->add_option("--frames", o.frames, "Frames in the selection (default: to the end)")->check(CLI::PositiveNumber);
    cmd->callback([] { Spatialize(o); });
});

} // namespace
} // namespace velar::cli
