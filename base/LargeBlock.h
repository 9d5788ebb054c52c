#pragma once
#include <cstddef>
#include <memory>

namespace velar {

/// Memory for a whole sound or a whole result: blocks of some megabytes ask for huge pages,
/// since ten minutes of sound otherwise cost tens of thousands of page faults on first touch,
/// more than the work done in them. nullptr when refused; free it with std::free (FreeLarge).
void* AllocateLarge(size_t bytes);

struct FreeLarge {
    void operator()(void* p) const;
};

/// n floats in such a block (contents undefined), or nullptr.
using LargeFloats = std::unique_ptr<float[], FreeLarge>;
LargeFloats AllocateFloats(size_t n);

} // namespace velar
