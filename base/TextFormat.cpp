/*
 * Builds display texts for times and numbers, with a printf-style formatter that measures its
 * output before writing it.
 */
#include "base/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace velar {

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so the writing pass needs one of its own.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // One extra byte for the terminating null, cut off again below; an empty or failed result
        // stays an empty string.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

std::string TimeText(double seconds)
{
    // Written as a negation so that NaN becomes 0 along with negative values.
    if (!(seconds > 0)) seconds = 0;
    // Caps the hours at 1,000,000,000, which still fits an int.
    seconds = std::min(seconds, 3.6e12);
    int hours = static_cast<int>(seconds / 3600.0);
    int minutes = static_cast<int>((seconds - hours * 3600.0) / 60.0);
    const double rest = seconds - hours * 3600.0 - minutes * 60.0;
    // The seconds as printf rounds them; a rest that rounds up to a whole minute carries,
    // so 59.9996 reads 00:01:00.000 and 9.9996 reads 00:00:10.000, never 010.000.
    std::string text = Format("%.3f", rest);
    if (text == "60.000") {
        text = "0.000";
        if (++minutes == 60) {
            minutes = 0;
            ++hours;
        }
    }
    // "12.500" has six characters and stands as it is; "5.500" has five and gets a leading zero.
    return text.size() >= 6 ? Format("%02d:%02d:%s", hours, minutes, text.c_str()) : Format("%02d:%02d:0%s", hours, minutes, text.c_str());
}

std::string GroupedNumber(long long value)
{
    const bool negative = value < 0;
    // Negating as unsigned keeps the smallest long long valid, whose positive value does not fit
    // the signed type.
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(v);
    std::string out;
    const int lead = static_cast<int>(digits.size() % 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // Seven digits give lead 1, so commas go before indexes 1 and 4: 1,234,567.
        if (i != 0 && (static_cast<int>(i) - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

} // namespace velar
