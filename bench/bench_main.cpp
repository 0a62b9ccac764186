/*
 * Runs the registered benchmarks under a QApplication, on the offscreen platform unless
 * QT_QPA_PLATFORM is already set, so that windows need no display.
 */
#include <benchmark/benchmark.h>

#include <QApplication>

#include "shapes/memory_reuse.h"

int main(int argc, char** argv) {
    quadlift::reuse_freed_memory();  // as the program itself runs
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
