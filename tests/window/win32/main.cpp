// The window tests on the Win32 backend run in one process, with the
// toolkit set up as the program does it.

#include <gtest/gtest.h>

#include "framework.h"

int main(int argc, char** argv)
{
    tarvel::Toolkit toolkit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
