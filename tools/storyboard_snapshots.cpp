// Renders a ten-page storyboard in the window to PNG files, for looking at it
// as a user would: storyboard_snapshots OUT_DIR. Runs on the offscreen platform.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTest>

#include "cli/storyboard_pages.h"
#include "pages/storyboard_flow.h"
#include "support/ui_support.h"

using namespace quadlift;
using namespace quadlift::testing;

namespace {

void save(QWidget* window, const QString& file) {
    QApplication::processEvents();
    window->grab().save(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QDir out(argc > 1 ? argv[1] : ".");
    AppUnderTest t;
    t.root->resize(1200, 800);

    QStringList pages;
    const int grids[5][2] = {{2, 3}, {3, 4}, {2, 2}, {3, 3}, {2, 4}};
    for (int i = 0; i < 10; ++i) {
        const int* grid = grids[i % 5];
        pages << t.write(storyboard_page(grid[0], grid[1], {1800, 2546}).image,
                         QString("page%1.png").arg(i + 1, 2, 10, QChar('0')));
    }
    t.dialogs->file_lists.push_back(pages);
    answer_width_dialog({QStringLiteral("3600")});
    t.app->load_image();
    const Storyboard& model = t.app->storyboard().model();
    if (!QTest::qWaitFor([&] { return model.finding_page() >= 3; }, 60000)) return 1;
    save(t.root.get(), out.filePath("storyboard_finding.png"));
    if (!QTest::qWaitFor([&] { return model.finding_page() < 0; }, 120000)) return 1;

    // Page 2 being checked: one corner moved, the next page shown after Finish Selection.
    t.app->finish_selection();
    if (!QTest::qWaitFor([&] { return t.app->storyboard().page_ready(); }, 60000)) return 1;
    t.app->move_corner({0, 2}, t.app->panels[0].box[2] + cv::Point(40, 30));
    save(t.root.get(), out.filePath("storyboard_checking.png"));

    on_next_modal([&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("directory"))->setText(out.path());
        save(d, out.filePath("storyboard_export_dialog.png"));
        d->reject();
    });
    t.app->convert_and_export_panels();

    // The window's own progress dialog, as an export shows it.
    const auto progress = make_toolkit_dialogs()->open_progress(
        t.root.get(), QStringLiteral("Exporting Panels"), QStringLiteral("Exporting page 1 of 10"), 10, [] {});
    progress->show_step(2, QStringLiteral("Exporting page 3 of 10"));
    save(t.root->findChild<QProgressDialog*>(), out.filePath("storyboard_progress.png"));
    return 0;
}
