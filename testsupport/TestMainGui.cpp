#include "testsupport/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const TestEnvironment environment;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
