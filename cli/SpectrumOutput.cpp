/*
 * Adds the options of an averaged spectrum to a command and, once they are parsed, computes that
 * spectrum over a stretch of a sound file and writes it as text. AddSpectrumOptions ties the
 * command line to the fields of a SpectrumOptions; WriteSpectrumOf reads them later, as the
 * stretch can only be turned into frames at the sound's own rate. The stretch is checked before
 * anything is computed.
 */
#include "cli/SpectrumOutput.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "base/TextFormat.h"
#include "base/ThreadPool.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/SoundFiles.h"
#include "dsp/SpectralWindow.h"
#include "settings/SpectrogramSettings.h"
#include "wave/AverageSpectrum.h"
#include "wave/WaveBuffer.h"

namespace velar::cli {

// CLI11 fills o's fields during parsing, after this returns, so o must outlive the parse.
void AddSpectrumOptions(CLI::App* command, SpectrumOptions& o)
{
    // Both defaults are set before the options are added: capture_default_str copies the shape's
    // value of that moment into the help.
    o.window = kSpectrumWindowSize.fallback;
    o.shape = WindowShapeOf(WindowShape::Hann).option;
    command->add_option("--spectrum", o.out,
                        "Also write the averaged spectrum of the sound (Welch: windows overlapping by half) to a text file, one line per "
                        "bin: frequency in Hz, a tab, level in dB relative to full scale (- for standard output, instead of the rest)");
    AddNumber(command, "--window", o.window, "Frames per window of the spectrum: a power of two", SpectrumWindow::kSmallest,
              SpectrumWindow::kLargest)
        ->check(CLI::Validator([](std::string& t) { return SpectrumWindow::IsSize(std::atoi(t.c_str())) ? "" : "'" + t + "' is no power of two"; },
                               "", ""));
    std::vector<std::string> shapes;
    for (const WindowShapeInfo& s : WindowShapes()) shapes.push_back(s.option);
    command->add_option("--window-type", o.shape, "Shape of the spectrum's windows")->check(CLI::IsMember(shapes))->capture_default_str();
    AddTime(command, "--start", o.start, "Start of the stretch the spectrum averages (default: the start)");
    AddTime(command, "--frames", o.frames, "Length of that stretch (default: to the end)");
}

void WriteSpectrumOf(const std::string& input, const SpectrumOptions& o)
{
    CWaveBuffer sound;
    ReadSoundOrFail(input, sound);
    const int64_t total = sound.GetFrameCount();
    const int64_t start = o.start.empty() ? 0 : FramesOf(o.start, sound.GetRate(), false, "--start");
    // With 1000 frames and only a start of 1200 this is -200 and the sum still 1000, so start
    // needs its own test below; a start of 1000 passes that test with 0 frames and fails the next.
    const int64_t frames = o.frames.empty() ? total - start : FramesOf(o.frames, sound.GetRate(), false, "--frames");
    if (start > total || start + frames > total)
        throw CommandFailure(Format("--start/--frames reach past the end of %s (%lld frames)", input.c_str(), static_cast<long long>(total)));
    if (frames <= 0) throw CommandFailure(input + ": there are no frames to average");
    WindowShape shape = WindowShape::Hann;
    // IsMember has already limited o.shape to these names; Hann stays if none matches.
    for (const WindowShapeInfo& s : WindowShapes())
        if (o.shape == s.option) shape = s.shape;
    const AverageSpectrum spectrum = ComputeAverageSpectrum(sound, start, start + frames, {o.window, shape}, &CThreadPool::Shared());
    if (o.out == "-") {
        const std::string text = SpectrumText(spectrum);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return;
    }
    std::string reason;
    if (!WriteSpectrumText(o.out, spectrum, reason)) throw CommandFailure(o.out + ": the spectrum could not be written (" + reason + ")");
}

} // namespace velar::cli
