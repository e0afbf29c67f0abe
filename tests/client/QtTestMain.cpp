// GoogleTest entry for client suites: the program's application object on the
// offscreen platform.
#include "shell/ShellApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tamarel::shell::ShellApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
