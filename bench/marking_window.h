#pragma once

#include <QApplication>
#include <QMainWindow>

#include "app/quadlift.h"
#include "working_page.h"

namespace quadlift::bench {

// The main window at its usual size in selection mode on a working page of
// the given width; positions are given on the 7000-wide page and scaled.
struct MarkingWindow {
    QMainWindow root;
    Quadlift app{&root, make_toolkit_dialogs()};
    double k;  // page pixels of this page per pixel of the 7000-wide one

    explicit MarkingWindow(int width) : k(width / 7000.0) {
        root.resize(1200, 800);
        root.show();
        QApplication::processEvents();
        app.original_image = working_page_at(width);
        app.adjusted_image = app.original_image;
        app.selection_pause_ms[0] = app.selection_pause_ms[1] = 0;
        app.detect_panels();
        QApplication::processEvents();
    }

    // View position of a point of the 7000-wide page.
    QPoint at(int x, int y) const {
        const QPointF v = app.map_to_view(cv::Point2d(x * k + 0.5, y * k + 0.5));
        return {static_cast<int>(v.x()), static_cast<int>(v.y())};
    }
};

}  // namespace quadlift::bench
