/*
 * Turns numbers about a sound into short status texts, and reads a typed time back into seconds.
 * The functions share no state, so they can be called in any order. Where a text would mean
 * nothing, the zoom gives an empty string and the position counts as 0 seconds.
 */
#include "ui/view/StatusTexts.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "base/TextFormat.h"

namespace velar::StatusTexts {

std::string Position(long long frames, double framesPerSecond, StatusFormat format)
{
    if (format == StatusFormat::Samples) return Format("%lld", frames);
    const double seconds = framesPerSecond > 0 ? static_cast<double>(frames) / framesPerSecond : 0.0;
    if (format == StatusFormat::Time) return TimeText(seconds);
    return Format("%.3f", seconds);
}

// The result is written on success alone, so the caller's value survives a bad text.
bool ParseTime(const std::string& text, double& seconds)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ':')
            parts.emplace_back();
        else if (c != ' ')
            parts.back() += c;
    }
    if (parts.size() > 3) return false;
    double total = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        const bool last = i + 1 == parts.size();
        // Catches an empty text as well as "1:", because the list starts with one empty part.
        if (p.empty()) return false;
        // Hours and minutes are whole numbers; only the seconds carry a fraction.
        size_t dots = 0;
        for (char c : p) {
            if (c == '.' && last && ++dots == 1) continue;
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        }
        // Each further part lifts the total by a factor of 60: "1:02:03.5" goes 1, 62, 3723.5.
        total = total * 60 + std::strtod(p.c_str(), nullptr);
    }
    seconds = total;
    return true;
}

std::string Zoom(int frames, int range, int waveWidth)
{
    if (range <= 0 || waveWidth <= 0) return {};
    // Truncated: 100000 frames on a strip of 1600 give 62, and a wave width of 800 gives 200.000%.
    // A strip longer than the sound gives 0, hence no text.
    const int perPixel = frames / range;
    const double percent = static_cast<double>(range) / waveWidth * 100.0;
    if (perPixel <= 0 || !(percent > 0)) return {};
    return Format("Zoom (1 : %d) %.3f%%", perPixel, percent);
}

std::string Rate(int samplesPerSec) { return Format("%d,%03d Hz", samplesPerSec / 1000, samplesPerSec % 1000); }

std::string Bits(int bitsPerSample) { return Format("%d-bit", bitsPerSample); }

std::string Channels(int channels) { return channels == 1 ? "Mono" : "Stereo"; }

std::string DataSize(long long bytes)
{
    if (bytes <= 1000000) return Format("%lld,%03lld Bytes", bytes / 1000, bytes % 1000);
    // Thousandths of a megabyte: the whole remainder after the point would misread
    // 1,005,000 bytes as "1.5000 MB".
    return Format("%lld.%03lld MB", bytes / 1000000, bytes % 1000000 / 1000);
}

} // namespace velar::StatusTexts
