// The main of the 3D scene's window tests: a QApplication on a real X server (the OpenGL
// widgets need one; run-under-xvfb.sh provides it), asking for the compatibility context the
// scenes draw with, and a private profile folder.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "ui/scene/SceneSurfaceFormat.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "no X display: run this program through run-under-xvfb.sh (ctest does)\n");
        return 1;
    }
    velar::test::TempDir config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", config.Path().c_str(), 0);
    // Without the private sound server of the audio tests the decks find no server.
    setenv("PULSE_SERVER", "unix:/nonexistent", 0);
    velar::UseSceneSurfaceFormat();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
