/*
 * Turns ball numbers and path points into the fixed-width text of a preset's values and reads them
 * back. The writers pad each number to 4 characters; the readers go over the same text with
 * ScanWidthInt, whose position carries on from one number to the next.
 */
#include "spatial/LocalizationPresets.h"

#include <algorithm>

#include "base/TextFormat.h"
#include "settings/ProfileFile.h"

namespace velar {

bool ScanWidthInt(const std::string& text, size_t& pos, size_t width, int& value)
{
    size_t i = pos;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // The width counts from the first character after the blanks, so "  12345" with width 4 gives
    // 1234 and leaves "5" for the next scan.
    const size_t end = std::min(text.size(), i + width);
    size_t j = i;
    if (j < end && (text[j] == '-' || text[j] == '+')) ++j;
    const size_t digits = j;
    while (j < end && text[j] >= '0' && text[j] <= '9') ++j;
    if (j == digits) return false;
    value = ProfileInt(text.substr(i, j - i));
    pos = j;
    return true;
}

PresetValues SystemPresetValues(int startBall, int endBall) { return {{kPresetPointsKey, Format("%-4d%-4d", startBall, endBall)}}; }

void ParseSystemPoints(const std::string& points, int& startBall, int& endBall)
{
    size_t pos = 0;
    startBall = endBall = 0;
    if (ScanWidthInt(points, pos, 4, startBall)) ScanWidthInt(points, pos, 4, endBall);
}

PresetValues UserPresetValues(const std::vector<PresetPoint>& points)
{
    std::string text;
    for (const PresetPoint& p : points) text += Format("%-4d%-4d%-4d", p[0], p[1], p[2]);
    return {{kPresetPointCountKey, Format("%3d", static_cast<int>(points.size()))}, {kPresetPointsKey, text}};
}

std::vector<PresetPoint> ParseUserPoints(const std::string& count, const std::string& points)
{
    const int wanted = ProfileInt(count);
    std::vector<PresetPoint> result;
    // Every point is scanned inside its own 12 characters, so a short one cannot borrow numbers
    // from its neighbour. 24 characters with a count of 5 give at most two points; a count of 0 or
    // less gives none.
    for (size_t at = 0; static_cast<int>(result.size()) < wanted && at < points.size(); at += 12) {
        const std::string chunk = points.substr(at, 12);
        PresetPoint p{};
        size_t pos = 0;
        if (!ScanWidthInt(chunk, pos, 4, p[0]) || !ScanWidthInt(chunk, pos, 4, p[1]) || !ScanWidthInt(chunk, pos, 4, p[2])) break;
        result.push_back(p);
    }
    return result;
}

} // namespace velar
