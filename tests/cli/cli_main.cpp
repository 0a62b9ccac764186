#include <gtest/gtest.h>

#include <QCoreApplication>

// The real binary is run through QProcess, which wants a core application.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
