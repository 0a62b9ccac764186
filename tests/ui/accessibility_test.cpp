#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "adjust/adjust_window.h"
#include "support/pages.h"
#include "support/ui_support.h"
#include "view/image_label.h"

namespace quadlift::testing {
namespace {

QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

QString name_of(QObject* object) {
    QAccessibleInterface* face = accessible(object);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

TEST(Accessibility, StatusLineIsReadAsItsTextAndFollowsIt) {
    AppUnderTest t;
    auto* status = t.root->findChild<QLabel*>(QStringLiteral("status"));
    ASSERT_TRUE(accessible(status));
    EXPECT_EQ(name_of(status), "Load an image to begin");
    EXPECT_EQ(accessible(status)->text(QAccessible::Description), "Status line");
    // The toolkit announces a label's new text as a name change only while no
    // fixed name hides the text. (The offscreen platform has no bridge to
    // receive the event, so only its condition can be seen here.)
    EXPECT_TRUE(status->accessibleName().isEmpty());

    t.load_page(flat_page(400, 300));
    EXPECT_EQ(name_of(status), "Loaded and upscaled image: page.png");
    t.start_selection();
    EXPECT_EQ(name_of(status), t.status());
    t.app->clear_image();
    EXPECT_EQ(name_of(status), "Image cleared. Click 'Load Image' to begin.");
}

TEST(Accessibility, ViewIsNamedForWhatItShows) {
    AppUnderTest t;
    EXPECT_EQ(name_of(t.app->image_label), "No image loaded");
    EXPECT_EQ(accessible(t.app->image_label)->text(QAccessible::Description), "Page view");

    t.load_page(flat_page(400, 301), "700", "storyboard.png");
    EXPECT_EQ(name_of(t.app->image_label), QString::fromUtf8("Page storyboard.png, 700 × 526"));
    EXPECT_EQ(accessible(t.app->image_label)->text(QAccessible::Description), "Page view");

    t.start_selection();  // a new label in the view
    EXPECT_EQ(name_of(t.app->image_label), QString::fromUtf8("Page storyboard.png, 700 × 526"));

    // A cancelled file dialog empties the page's path but leaves the page shown.
    t.dialogs->files.push_back(QString());
    t.app->load_image();
    t.app->display_image(t.app->adjusted_image);
    EXPECT_EQ(name_of(t.app->image_label), QString::fromUtf8("Page storyboard.png, 700 × 526"));

    t.app->clear_image();
    EXPECT_EQ(name_of(t.app->image_label), "No image loaded");
}

TEST(Accessibility, MainWindowIsAWindowWithItsTitleAndButtonsReadTheirText) {
    AppUnderTest t;
    QAccessibleInterface* window = accessible(t.root.get());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Tarnwick - Quadlift");
    QStringList names;
    for (auto* button : t.root->findChild<QWidget*>(QStringLiteral("button_row"))->findChildren<QPushButton*>())
        names << name_of(button);
    EXPECT_EQ(names, (QStringList{"1. Load Image", "2. Adjust Image", "3. Detect Panels", "4. Convert & Export",
                                  "Clear Image"}));
}

int pixels_differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// Gives the widget the focus, as Tab would, in its active window.
void focus_by_keyboard(QWidget* widget) {
    QWidget* window = widget->window();
    window->activateWindow();
    // A dialog counts as active while its owner is; the keys must go to the dialog itself.
    EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 2000));
    widget->setFocus(Qt::TabFocusReason);
}

// Tab from `first` round the window's focus chain; the names of the controls
// reached, ending with the one Tab comes back to. Each control reached by Tab
// must show that it has the focus.
QStringList tab_round(QWidget* first, int stops) {
    focus_by_keyboard(first);
    QStringList names;
    std::vector<std::pair<QWidget*, QImage>> focused_looks;
    for (int i = 0; i <= stops; ++i) {
        QWidget* now = QApplication::focusWidget();
        if (!now) break;
        names << name_of(now);
        if (i > 0) focused_looks.emplace_back(now, now->grab().toImage());
        if (i < stops) QTest::keyClick(now, Qt::Key_Tab);
    }
    if (QApplication::focusWidget()) QApplication::focusWidget()->clearFocus();
    // A visible focus mark: at least as many pixels as a frame round the control.
    for (const auto& [widget, look] : focused_looks) {
        const int frame = 2 * (widget->width() + widget->height());
        const int changed = pixels_differing(widget->grab().toImage(), look);
        EXPECT_GE(changed, frame) << name_of(widget).toStdString() << " shows too little focus";
    }
    return names;
}

// The expected focus chains, control by control in the order they are seen.
// A group of radio buttons is one stop, on its chosen button: the arrow keys
// move within the group.
const QStringList main_window_chain{"1. Load Image", "2. Adjust Image", "3. Detect Panels", "4. Convert & Export",
                                    "Clear Image"};
const QStringList selection_bar_chain{"Find Panels",      "Reset Current Selection", "Delete Last Panel",
                                      "Clear All Panels", "Finish Selection",        "Magnifier",
                                      "1080 tall (Default/Pan)"};
const QStringList colour_window_chain{"Brightness:", "Contrast:", "Saturation:", "Apply", "Reset", "Cancel"};
const QStringList export_dialog_chain{"Base name for files:", "Save to directory:", "Browse...",
                                      "Custom start number:", "Start number", "Overwrite/Replace",
                                      "Remember these settings", "Cancel", "Run"};
const QStringList width_dialog_chain{"Enter upscale width in pixels:", "OK", "Reset to Default", "Cancel"};

QStringList round_of(QStringList chain) {
    chain << chain.front();
    return chain;
}

TEST(Keyboard, TabReachesEveryControlInTheOrderSeenAndShowsTheFocus) {
    AppUnderTest t;
    EXPECT_EQ(tab_round(t.app->load_button, main_window_chain.size()), round_of(main_window_chain));

    // Width dialog, while a page is loaded.
    QStringList width_round;
    on_next_modal(
        [&](QDialog* d) {
            auto* field = d->findChild<QLineEdit*>(QStringLiteral("width_field"));
            width_round = tab_round(field, width_dialog_chain.size());
            field->setText(QStringLiteral("700"));  // a small page keeps the test fast
            find_button(d, QStringLiteral("OK"))->click();
        },
        QStringLiteral("Upscale Image"));
    t.dialogs->files.push_back(t.write(flat_page(400, 300), "page.png"));
    {
        StdoutCapture quiet;
        t.app->load_image();
    }
    EXPECT_EQ(width_round, round_of(width_dialog_chain));

    // Selection bar: after the workflow buttons, as it sits below them.
    t.start_selection();
    EXPECT_EQ(tab_round(t.app->load_button, main_window_chain.size() + selection_bar_chain.size()),
              round_of(main_window_chain + selection_bar_chain));

    // Export dialog, with the start number shown.
    t.mark_panel({{{10, 10}, {200, 10}, {200, 200}, {10, 200}}});
    t.app->use_custom_start_number = true;
    QStringList export_round;
    on_next_modal(
        [&](QDialog* d) {
            export_round = tab_round(d->findChild<QWidget*>(QStringLiteral("base_name")), export_dialog_chain.size());
            d->reject();
        },
        QStringLiteral("Export Panels"));
    {
        StdoutCapture quiet;
        t.app->convert_and_export_panels();
    }
    EXPECT_EQ(export_round, round_of(export_dialog_chain));

    // Colour window.
    t.app->show_adjust_panel();
    AdjustWindow* colours = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = dynamic_cast<AdjustWindow*>(w); a && a->isVisible()) colours = a;
    ASSERT_TRUE(colours);
    EXPECT_EQ(tab_round(colours->brightness, colour_window_chain.size()), round_of(colour_window_chain));
    colours->close();
}

TEST(Keyboard, ArrowKeysChooseWithinAGroupOfRadioButtons) {
    AppUnderTest t;
    t.load_page(flat_page(400, 300));
    t.start_selection();
    auto* tall = t.app->selection_frame->findChild<QRadioButton*>(QStringLiteral("resolution_1080 tall"));
    focus_by_keyboard(tall);
    const std::pair<const char*, const char*> steps[] = {{"1920 wide (Crane)", "1920 wide"}, {"Custom", "auto"}};
    for (const auto& [name, value] : steps) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_EQ(name_of(QApplication::focusWidget()), name);
        EXPECT_EQ(t.app->resolution_setting.value(), value);
    }
    // Tab now comes back to the group on its new choice.
    EXPECT_EQ(tab_round(t.app->load_button, main_window_chain.size() + selection_bar_chain.size())
                  .at(main_window_chain.size() + selection_bar_chain.indexOf("1080 tall (Default/Pan)")),
              "Custom");
}

AdjustWindow* open_colour_window(AppUnderTest& t) {
    t.app->show_adjust_panel();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = dynamic_cast<AdjustWindow*>(w); a && a->isVisible()) return a;
    return nullptr;
}

TEST(Accessibility, ColourWindowIsADialogWhoseSlidersReadTheValuesShown) {
    AppUnderTest t;
    t.load_page(flat_page(400, 300));
    AdjustWindow* w = open_colour_window(t);
    ASSERT_TRUE(w);
    EXPECT_EQ(accessible(w)->role(), QAccessible::Dialog);
    EXPECT_EQ(name_of(w), "Adjust Image");
    EXPECT_FALSE(w->isModal());

    struct Case {
        FactorSlider* slider;
        int steps;
        const char* name;
        const char* shown;
        double value;
    };
    const Case cases[] = {
        {w->brightness, 0, "Brightness:", "0", 0},      {w->brightness, -25, "Brightness:", "-25", -25},
        {w->contrast, 10, "Contrast:", "1.0", 1.0},     {w->contrast, 5, "Contrast:", "0.5", 0.5},
        {w->saturation, 0, "Saturation:", "0.0", 0.0},  {w->saturation, 20, "Saturation:", "2.0", 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.shown);
        c.slider->setValue(c.steps);
        QAccessibleInterface* face = accessible(c.slider);
        EXPECT_EQ(face->role(), QAccessible::Slider);
        EXPECT_EQ(face->text(QAccessible::Name), c.name);
        EXPECT_EQ(face->text(QAccessible::Value), c.shown);
        ASSERT_TRUE(face->valueInterface());
        EXPECT_DOUBLE_EQ(face->valueInterface()->currentValue().toDouble(), c.value);
        // The label beside the slider shows the same, and is one of the slider's labels.
        auto* beside = w->findChild<QLabel*>(c.slider->objectName() + QStringLiteral("_value"));
        ASSERT_TRUE(beside);
        EXPECT_EQ(beside->text(), c.shown);
        EXPECT_EQ(beside->buddy(), c.slider);
        QStringList labels;
        for (const auto& [label, relation] : face->relations(QAccessible::Label)) labels << label->text(QAccessible::Name);
        EXPECT_EQ(labels, (QStringList{c.name, c.shown}));
    }
    QAccessibleValueInterface* contrast = accessible(w->contrast)->valueInterface();
    EXPECT_DOUBLE_EQ(contrast->minimumValue().toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(contrast->maximumValue().toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(contrast->minimumStepSize().toDouble(), 0.1);
    contrast->setCurrentValue(1.5);
    EXPECT_EQ(w->contrast->value(), 15) << "assistive technology sets the value it reads";
    w->close();
}

// Marks each box as a panel, then converts them, closing the export dialog
// unanswered: the preview strip shows a thumbnail for each.
void show_thumbnails(AppUnderTest& t, const std::vector<cv::Rect>& boxes) {
    t.start_selection();
    for (const cv::Rect& box : boxes)
        t.mark_panel({box.tl(), cv::Point(box.x + box.width - 1, box.y), box.br() - cv::Point(1, 1),
                      cv::Point(box.x, box.y + box.height - 1)});
    on_next_modal([](QDialog* d) { d->reject(); }, QStringLiteral("Export Panels"));
    {
        StdoutCapture quiet;
        t.app->convert_and_export_panels();
    }
    QApplication::processEvents();
}

TEST(Keyboard, PreviewStripIsOneTabStopAndArrowsMoveBetweenThumbnails) {
    AppUnderTest t;
    t.load_page(flat_page(700, 525), "700");
    std::vector<cv::Rect> boxes;
    for (int i = 0; i < 3; ++i) boxes.emplace_back(20 + 220 * i, 20, 200, 300);
    show_thumbnails(t, boxes);
    // 199 x 299 between the corners, the height rounded up to 300, then 1080 tall.
    const QString size = QString::fromUtf8(", 716 × 1080");
    const QString first = "Panel 1 preview" + size, second = "Panel 2 preview" + size, third = "Panel 3 preview" + size;
    EXPECT_EQ(tab_round(t.app->load_button, main_window_chain.size() + 1),
              round_of(main_window_chain + QStringList{first}));

    auto thumbnails = t.app->preview_frame->findChildren<ImageLabel*>(QStringLiteral("thumbnail"));
    ASSERT_EQ(thumbnails.size(), 3);
    focus_by_keyboard(thumbnails[0]);
    const std::pair<Qt::Key, QString> moves[] = {{Qt::Key_Right, second}, {Qt::Key_Right, third}, {Qt::Key_Right, third},
                                                 {Qt::Key_Home, first},   {Qt::Key_Left, first},   {Qt::Key_End, third},
                                                 {Qt::Key_Up, second}};
    for (const auto& [key, name] : moves) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(name_of(QApplication::focusWidget()), name);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(t.status(), "Panel 2 highlighted");
    EXPECT_EQ(accessible(thumbnails[1])->text(QAccessible::Description),
              "Click, Space or Return highlights the panel on the page; the arrow keys move between previews");
    // Tab comes back to the strip on the thumbnail chosen last, and marks it.
    EXPECT_EQ(tab_round(t.app->load_button, main_window_chain.size() + 1).at(main_window_chain.size()), second);

    // A selection bar made after the strip still comes before it, as it is seen.
    t.start_selection();
    EXPECT_EQ(tab_round(t.app->load_button, main_window_chain.size() + selection_bar_chain.size() + 1),
              round_of(main_window_chain + selection_bar_chain + QStringList{second}));
}

// Eight wide panels: more thumbnails than the window's width holds.
TEST(Keyboard, ThumbnailsPastTheWindowsEdgeComeIntoViewWithTheFocus) {
    AppUnderTest t;
    t.load_page(flat_page(1400, 400), "1400");
    std::vector<cv::Rect> boxes;
    for (int i = 0; i < 8; ++i) boxes.emplace_back(20 + 340 * (i % 4), 20 + 190 * (i / 4), 300, 150);
    show_thumbnails(t, boxes);
    const auto thumbnails = t.app->preview_frame->findChildren<ImageLabel*>(QStringLiteral("thumbnail"));
    ASSERT_EQ(thumbnails.size(), 8);
    const QRect strip = t.app->preview_frame->rect();
    auto in_strip = [&](QWidget* w) { return QRect(w->mapTo(t.app->preview_frame, QPoint()), w->size()); };
    for (ImageLabel* thumbnail : thumbnails) {
        SCOPED_TRACE(name_of(thumbnail).toStdString());
        EXPECT_GE(thumbnail->parentWidget()->width(), thumbnail->width()) << "a thumbnail squeezed into its neighbour";
        EXPECT_EQ(thumbnail->pixmap().height(), 120);
    }
    EXPECT_TRUE(strip.contains(in_strip(thumbnails[0])));
    EXPECT_FALSE(strip.intersects(in_strip(thumbnails[7]))) << "the window cuts the row off";

    QWheelEvent wheel(QPointF(50, 50), QPointF(), QPoint(), QPoint(-240, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(thumbnails[0]->parentWidget()->parentWidget()->parentWidget(), &wheel);
    EXPECT_TRUE(strip.contains(in_strip(thumbnails[0]))) << "the wheel moved the row";

    focus_by_keyboard(thumbnails[0]);
    QTest::keyClick(thumbnails[0], Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), thumbnails[7]);
    EXPECT_TRUE(strip.contains(in_strip(thumbnails[7]))) << "the focused thumbnail is out of sight";
    QTest::keyClick(thumbnails[7], Qt::Key_Home);
    EXPECT_TRUE(strip.contains(in_strip(thumbnails[0])));
}

TEST(Keyboard, MenuKeyOnLoadImageOpensTheRecentFilesBelowIt) {
    AppUnderTest t;
    t.load_page(flat_page(100, 80));
    focus_by_keyboard(t.app->load_button);
    QPoint shown_at;
    QString first_entry;
    std::function<void()> close_when_shown = [&] {
        if (auto* popup = QApplication::activePopupWidget()) {
            shown_at = popup->pos();
            first_entry = t.app->recent_menu->actions()[0]->text();
            popup->close();
            return;
        }
        QTimer::singleShot(5, close_when_shown);
    };
    QTimer::singleShot(0, close_when_shown);
    // What the platform makes of the menu key, delivered to the focused control.
    QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(QApplication::focusWidget(), &menu_key);
    EXPECT_EQ(shown_at, t.app->load_button->mapToGlobal(t.app->load_button->rect().bottomLeft()));
    EXPECT_EQ(first_entry, "1. page.png");
    EXPECT_EQ(accessible(t.app->load_button)->text(QAccessible::Description),
              "Right click or the menu key: recent files");
}

}  // namespace
}  // namespace quadlift::testing
