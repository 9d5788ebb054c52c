#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velar {

/// Runs work in a child process of its own and gives back the bytes it returned: for a
/// library that may crash or never return on a file it was handed. The child shares nothing
/// with the caller after it starts; only async-safe calls and the heap may be used in it.
/// False, with why (a sentence's end: "it stopped with signal 11"), when the child crashed,
/// ran past deadline (it is then killed), returned more than limit bytes, or could not start.
bool CallApart(const std::function<std::vector<uint8_t>()>& work, std::chrono::milliseconds deadline, size_t limit,
               std::vector<uint8_t>& result, std::string& why);

} // namespace velar
