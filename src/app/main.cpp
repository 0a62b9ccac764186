#include <filesystem>
#include <future>
#include <iostream>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "app/quadlift.h"
#include "cli/command_line.h"
#include "cli/options.h"
#include "find/panel_model.h"
#include "pages/storyboard_flow.h"
#include "shapes/memory_reuse.h"

int main(int argc, char** argv) {
    quadlift::reuse_freed_memory();
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const auto pages = quadlift::pages_for_window(arguments);
    if (argc > 1 && !pages) return quadlift::run_command_line(argc, argv);
    // The pages are the window's to open: only the program's name reaches the toolkit.
    int toolkit_argc = argc > 0 ? 1 : 0;
    QApplication application(toolkit_argc, argv);
    QMainWindow root;
    quadlift::Quadlift app(&root);
    std::cout << "Current working directory: " << std::filesystem::current_path().string() << std::endl;
    root.show();
    // The panel finder's model is read while the window opens, not on the
    // first "Find Panels".
    auto model_read = std::async(std::launch::async, [] { quadlift::PanelModel::built_in(); });
    if (pages) QTimer::singleShot(0, &root, [&app, &pages] { app.storyboard().open(*pages); });
    return application.exec();
}
