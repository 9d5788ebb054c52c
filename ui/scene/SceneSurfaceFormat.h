#pragma once

namespace velar {

/// Makes every OpenGL window of the program ask for a 2.1 compatibility context with a depth
/// buffer: the scenes draw with the fixed-function calls, which a core profile does not draw.
/// Must run before the QApplication is made.
void UseSceneSurfaceFormat();

} // namespace velar
