// Writes the marks of one page over and over, with a growing number of
// panels, until it is killed: "wrote N" after each write.
#include <cstdio>

#include <QCoreApplication>

#include "sidecar_support.h"
#include "storyboard/sidecar_file.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) return 2;
    const QString page = QString::fromLocal8Bit(argv[1]);
    const auto identity = quadlift::identify_page(page);
    if (!identity) return 1;
    for (int n = 2000;; n = n % 4000 + 2000) {
        if (quadlift::write_marks(page, quadlift::testing::numbered_marks(n, *identity)).failure) return 1;
        std::printf("wrote %d\n", n);
        std::fflush(stdout);
    }
}
