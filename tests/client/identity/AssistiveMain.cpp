// GoogleTest entry for the assistive technology suite: the program's application
// object on a real (virtual) display, where Qt's accessibility bridge joins the
// accessibility bus.
#include "shell/ShellApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    tamarel::shell::ShellApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
