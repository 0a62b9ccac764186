// Renders the application's windows to PNG files, for looking at them as a
// user would: snapshots OUT_DIR [PAGE]. Runs on the offscreen platform.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "support/ui_support.h"
#include "view/image_label.h"

using namespace quadlift;
using namespace quadlift::testing;

namespace {

void save(QWidget* window, const QString& file) {
    QApplication::processEvents();
    window->grab().save(file);
}

cv::Mat storyboard_page() {
    cv::Mat page(2970, 2100, CV_8UC3, cv::Scalar(245, 245, 245));
    for (int i = 0; i < 6; ++i) {
        const cv::Rect box(150 + (i % 2) * 930, 200 + (i / 2) * 900, 870, 820);
        cv::rectangle(page, box, cv::Scalar(30, 30, 30), 6);
        cv::circle(page, (box.tl() + box.br()) / 2, 200, cv::Scalar(40 * i, 120, 200 - 30 * i), cv::FILLED);
    }
    return page;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QDir out(argc > 1 ? argv[1] : ".");
    AppUnderTest t;
    save(t.root.get(), out.filePath("main_empty.png"));

    const cv::Mat page = argc > 2 ? cv::imread(argv[2]) : storyboard_page();
    on_next_modal([&](QDialog* d) {
        save(d, out.filePath("width_dialog.png"));
        QTimer::singleShot(0, d, [d] { d->accept(); });
    });
    t.load_page(page, QStringLiteral("7000"));
    save(t.root.get(), out.filePath("main_page.png"));

    t.start_selection();
    const double k = 7000.0 / page.cols;
    auto at = [k](int x, int y) { return cv::Point(int(x * k), int(y * k)); };
    t.mark_panel({at(150, 200), at(1020, 200), at(1020, 1020), at(150, 1020)});
    t.mark_panel({at(1080, 200), at(1950, 200), at(1950, 1020), at(1080, 1020)});
    t.click_page(at(150, 1100));
    t.click_page(at(1020, 1100));
    t.click_page(at(1020, 1920));
    save(t.root.get(), out.filePath("main_selecting.png"));

    // Zoomed in on the third panel's open corner, then the magnifier over it.
    const QPointF corner = t.app->map_to_view(cv::Point2d(at(1020, 1920)));
    for (int i = 0; i < 5; ++i) t.app->zoom_at(1.25, corner);
    save(t.root.get(), out.filePath("main_zoomed.png"));
    const QPointF near = t.app->map_to_view(cv::Point2d(at(1010, 1900)));
    QMouseEvent move(QEvent::MouseMove, near, t.app->image_label->mapToGlobal(near), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(t.app->image_label, &move);
    save(t.root.get(), out.filePath("main_magnifier.png"));
    t.app->zoom_to_fit();
    t.app->finish_selection();

    on_next_modal([&](QDialog* d) {
        save(d, out.filePath("export_dialog.png"));
        QTimer::singleShot(0, d, [d] { d->reject(); });
    });
    t.app->convert_and_export_panels();
    save(t.root.get(), out.filePath("main_converted.png"));

    // A real export into OUT_DIR/panels, to open the files afterwards.
    out.mkpath("panels");
    on_next_modal([&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("directory"))->setText(out.filePath("panels"));
        find_button(d, QStringLiteral("Run"))->click();
    });
    t.app->convert_and_export_panels();
    save(t.root.get(), out.filePath("main_exported.png"));
    t.app->highlight_panel(1);
    save(t.root.get(), out.filePath("main_highlight.png"));

    t.app->show_adjust_panel();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "Adjust Image") save(w, out.filePath("adjust_window.png"));
    return 0;
}
