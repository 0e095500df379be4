// One main for every test program: a QApplication on the offscreen platform (unless the
// environment names another) with the programs' own look, so window tests and plain tests share
// one runner.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/program_start.h"
#include "widgets/interface_style.h"

int main(int argc, char** argv) {
    apply_program_wide_settings();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    apply_interface_style(application);
    // Tests open and close many windows; only a test about ending the program wants the last
    // closed window to end the event loop, and turns it on for itself.
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
