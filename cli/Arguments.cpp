/*
 * Checks option text while the command line is parsed, then turns accepted times into frames once
 * a sample rate is known. Numbers and times both rest on ParseDecimal, which decides what counts
 * as a number. The AddNumber overloads share one validator in AddChecked, while AddTime leaves the
 * text as typed after IsTime passes it. FramesOf later reads that text again and throws a usage
 * failure if it fits no form.
 */
#include "cli/Arguments.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <regex>

#include "base/TextFormat.h"
#include "cli/Command.h"

namespace velar::cli {
namespace {

const std::regex& DecimalPattern()
{
    static const std::regex pattern(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    return pattern;
}

bool ParseDecimal(const std::string& text, double& value)
{
    // The pattern is needed as well as from_chars, which by itself would take "inf" and "nan".
    if (!std::regex_match(text, DecimalPattern())) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// %.0f spells out 1000000, which %g would print as 1e+06; fractions such as 0.1 go through %g.
std::string Plain(double v) { return v == std::floor(v) && std::fabs(v) < 1e15 ? Format("%.0f", v) : Format("%g", v); }

// Whether v is a whole multiple of step, but for what a decimal fraction leaves over in binary.
bool OnStep(double v, double step)
{
    // Exact for whole numbers: the tolerance below would let 30.0000000001 pass.
    if (step == 1) return v == std::floor(v);
    const double steps = v / step;
    // 0.3 / 0.1 gives 2.9999999999999996, which passes; 30.25 / 0.1 gives 302.5, half a step off,
    // which does not.
    return std::fabs(steps - std::round(steps)) <= 1e-9 * std::max(1.0, std::fabs(steps));
}

template <typename T>
CLI::Option* AddChecked(CLI::App* command, const std::string& names, T& value, const std::string& help, T lo, T hi, bool integer,
                        double step = 0)
{
    auto* option = command->add_option(names, value, help);
    // Takes the value held now as the default shown in the help, so callers set it before this
    // call.
    option->capture_default_str();
    option->check(CLI::Validator(
        [lo, hi, integer, step](std::string& text) -> std::string {
            // The validator sees the text before CLI11 converts it; an empty return accepts it,
            // and any other is the error message.
            double v = 0;
            if (!ParseDecimal(text, v)) return "'" + text + "' is not a number";
            if (integer && v != std::floor(v)) return "'" + text + "' is not a whole number";
            const std::string range = Plain(static_cast<double>(lo)) + " … " + Plain(static_cast<double>(hi));
            if (v < static_cast<double>(lo) || v > static_cast<double>(hi)) return "'" + text + "' is outside " + range;
            if (step > 0 && !OnStep(v, step))
                return "'" + text + "' is not " + (step == 1 ? std::string("a whole number") : "in steps of " + Format("%g", step)) + " (" + range + ")";
            return {};
        },
        // ASCII only: the help lays out its columns by bytes, and "…" would push them apart.
        Plain(static_cast<double>(lo)) + " to " + Plain(static_cast<double>(hi)), ""));
    return option;
}

// Seconds of a text, or −1: "1.5s", "hh:mm:ss.mmm", "mm:ss".
double SecondsOf(const std::string& text)
{
    double v = 0;
    if (text.size() > 1 && text.back() == 's' && ParseDecimal(text.substr(0, text.size() - 1), v)) return v >= 0 ? v : -1;
    static const std::regex clock(R"((?:([0-9]+):)?([0-9]+):([0-9]+(?:\.[0-9]*)?))");
    std::smatch m;
    if (!std::regex_match(text, m, clock)) return -1;
    const double hours = m[1].matched ? std::stod(m[1]) : 0;
    // "1:02:03.5" gives 3600 + 120 + 3.5 = 3723.5. Minutes and seconds may pass 59, so "90:00" is
    // 5400.
    return hours * 3600 + std::stod(m[2]) * 60 + std::stod(m[3]);
}

} // namespace

CLI::Option* AddNumber(CLI::App* command, const std::string& names, double& value, const std::string& help, double lo, double hi,
                       double step)
{
    return AddChecked(command, names, value, help, lo, hi, false, step);
}

CLI::Option* AddNumber(CLI::App* command, const std::string& names, int& value, const std::string& help, int lo, int hi)
{
    return AddChecked(command, names, value, help, lo, hi, true);
}

bool IsTime(const std::string& text)
{
    double v = 0;
    // "44100f" fails in SecondsOf and is accepted by its digits; "f" alone leaves nothing and is
    // refused.
    const std::string digits = !text.empty() && text.back() == 'f' ? text.substr(0, text.size() - 1) : text;
    return SecondsOf(text) >= 0 || (ParseDecimal(digits, v) && v >= 0);
}

// The forms a time takes, as the messages and help name them.
static std::string TimeForms(bool bareIsSeconds)
{
    return bareIsSeconds ? "1.5 or 1.5s, hh:mm:ss.mmm, or frames: 44100f" : "1.5s, hh:mm:ss.mmm, or frames: 44100";
}

CLI::Option* AddTime(CLI::App* command, const std::string& names, std::string& text, const std::string& help, bool bareIsSeconds)
{
    const std::string forms = bareIsSeconds ? " (seconds as 1.5 or 1.5s, hh:mm:ss.mmm, or frames as 44100f)"
                                            : " (seconds as 1.5s, hh:mm:ss.mmm, or frames as 44100 or 44100f)";
    auto* option = command->add_option(names, text, help + forms);
    option->check(CLI::Validator(
        [bareIsSeconds](std::string& t) -> std::string { return IsTime(t) ? "" : "'" + t + "' is not a time (" + TimeForms(bareIsSeconds) + ")"; },
        "TIME", ""));
    return option;
}

int64_t FramesOf(const std::string& text, int rate, bool bareIsSeconds, const std::string& option)
{
    double v = 0;
    // The suffix means frames even when bareIsSeconds is set; "1.5f" is not whole and drops
    // through to the throw.
    if (!text.empty() && text.back() == 'f' && ParseDecimal(text.substr(0, text.size() - 1), v) && v >= 0 && v == std::floor(v))
        return static_cast<int64_t>(v);
    if (ParseDecimal(text, v) && v >= 0) {
        // At 44100 frames per second "1.5" becomes 66150.
        if (bareIsSeconds) return static_cast<int64_t>(std::llround(v * rate));
        // A bare "1.5" is no whole count of frames; SecondsOf wants an s or a colon, so it ends in
        // the throw.
        if (v == std::floor(v)) return static_cast<int64_t>(v);
    }
    const double seconds = SecondsOf(text);
    if (seconds >= 0) return static_cast<int64_t>(std::llround(seconds * rate));
    throw CommandFailure(option + ": '" + text + "' is not a time (" + TimeForms(bareIsSeconds) + ")", kExitUsage);
}

} // namespace velar::cli
