#include <filesystem>
#include <iostream>

#include <QApplication>
#include <QMainWindow>

#include "app/quadlift.h"
#include "cli/command_line.h"

int main(int argc, char** argv) {
    if (argc > 1) return quadlift::run_command_line(argc, argv);
    // The program takes no arguments: only its own name reaches the toolkit.
    int toolkit_argc = argc > 0 ? 1 : 0;
    QApplication application(toolkit_argc, argv);
    QMainWindow root;
    quadlift::Quadlift app(&root);
    std::cout << "Current working directory: " << std::filesystem::current_path().string() << std::endl;
    root.show();
    return application.exec();
}
