#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velar {

/// How a call of a program apart ended.
enum class ApartEnd {
    Answered,   ///< it ran to a clean end; result holds what it wrote
    NotStarted, ///< the program could not be started
    Failed,     ///< it crashed, failed, ran past its deadline or wrote too much
};

/// Runs program (a path) with arguments in a process of its own and gives back what it wrote
/// on its standard output: for a library that may crash or never return on a file it was
/// handed. The program reads input on its standard input (nothing when input is empty) and
/// writes its errors on the caller's standard error. It is started with posix_spawn, never
/// fork(), since the caller may run threads whose locks a forked copy would inherit.
/// Unless it is Answered, result is empty and why says what happened, as a sentence's end
/// ("it stopped with signal 11", "it did not finish in time", "it could not start: No such
/// file or directory"); a program still running at deadline is killed first.
ApartEnd CallApart(const std::string& program, const std::vector<std::string>& arguments, std::span<const uint8_t> input,
                   std::chrono::milliseconds deadline, size_t limit, std::vector<uint8_t>& result, std::string& why);

/// The path of a program installed beside the running one (the build tree keeps them
/// together too).
std::string ProgramBeside(const std::string& name);

} // namespace velar
