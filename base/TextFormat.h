#pragma once
#include <string>

namespace velar {

/// printf-style formatting into a std::string, so the program's texts come out exactly
/// as their printf formats say.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// A position or duration in seconds as the program shows it everywhere:
/// "%02d:%02d:%2.3f" (hours, minutes, seconds) when the seconds part is 10 or more,
/// else "%02d:%02d:0%.3f"; 75.5 seconds read "00:01:15.500".
std::string TimeText(double seconds);

/// Integer with thousands separators, "%d,%03d" style: 1234567 reads "1,234,567".
std::string GroupedNumber(long long value);

} // namespace velar
