#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

// The real binary is run through QProcess, which wants a core application.
int main(int argc, char** argv) {
    // Settings the user keeps (the default hold) stay out of the tests, and the
    // tests' out of the user's: the programs started inherit this too.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
