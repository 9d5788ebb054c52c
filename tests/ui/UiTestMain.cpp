// The main of the window tests: an offscreen QApplication with a private profile folder.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The registry profile (QSettings) lives under XDG_CONFIG_HOME: keep it out of the user's.
    velar::test::TempDir config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", config.Path().c_str(), 0);
    // No sound server is needed by these tests; the deck's device probe must not find one.
    setenv("PULSE_SERVER", "unix:/nonexistent", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
