#pragma once
// How the tool's options read their values: decimal numbers only (so "0x10" is no 16), ranges
// said in plain numbers, and times as seconds ("1.5s"), hh:mm:ss.mmm or frames ("44100",
// "44100f").
#include <cstdint>
#include <string>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace velar::cli {

/// Adds a decimal option held to lo … hi, and to whole multiples of step when step > 0; other
/// text is refused with "--seconds: 'abc' is not a number", a value off the steps with
/// "--dry: '30.25' is not in steps of 0.1 (0 … 100)" (or "is not a whole number (0 … 300)").
CLI::Option* AddNumber(CLI::App* command, const std::string& names, double& value, const std::string& help, double lo, double hi,
                       double step = 0);
CLI::Option* AddNumber(CLI::App* command, const std::string& names, int& value, const std::string& help, int lo, int hi);

/// Adds an option that takes a time (seconds "1.5s", "hh:mm:ss.mmm", or frames "44100",
/// "44100f"); the text is checked as it is given and turned into frames by FramesOf, with the
/// same bareIsSeconds, which the help and messages follow.
CLI::Option* AddTime(CLI::App* command, const std::string& names, std::string& text, const std::string& help, bool bareIsSeconds = false);

/// Whether text is a time as AddTime takes it.
bool IsTime(const std::string& text);

/// The frames of a time at rate frames per second. A bare number counts frames unless
/// bareIsSeconds (the options named in seconds). Throws a usage failure naming option for text
/// that is no time.
int64_t FramesOf(const std::string& text, int rate, bool bareIsSeconds, const std::string& option);

} // namespace velar::cli
