/*
 * Builds the main window's widget tree once, during construction of Quadlift. A single column
 * holds, from top to bottom, the header, the row of step buttons, the image view, the preview
 * strip and the status line. Button clicks are routed to Quadlift's operations through member
 * function pointers, and the status line follows status_var through bind_text. Widgets that other
 * operations need are stored in Quadlift's fields, and Qt's parent links own them.
 */
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/bound.h"
#include "app/logo.h"
#include "app/look.h"
#include "app/quadlift.h"
#include "view/image_label.h"

namespace quadlift {

namespace {

// Right mouse button on a button: runs an action with the pointer's screen
// position. The keyboard's menu key does the same, below the button.
class RightClickFilter : public QObject {
public:
    // The parent only sets the filter's lifetime; installEventFilter still has to be called on the
    // widget to watch.
    RightClickFilter(QObject* parent, std::function<void(QPoint)> action)
        : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                action_(mouse->globalPosition().toPoint());
                // Returning true consumes the press, so the button itself does not see it.
                return true;
            }
        }
        // Only the keyboard's request is taken here. A right click can also produce a context menu
        // event, and handling that too would run the action twice.
        if (event->type() == QEvent::ContextMenu &&
            static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
            auto* widget = static_cast<QWidget*>(watched);
            action_(widget->mapToGlobal(widget->rect().bottomLeft()));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QPoint)> action_;
};

QWidget* build_header(QWidget* parent, const QString& brown) {
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("header"));
    paint(header, QStringLiteral("white"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(0);
    // The logo is optional: without one the title simply starts the row and the window icons stay
    // unset.
    if (const auto logo = find_logo()) {
        auto* logo_label = new QLabel(header);
        logo_label->setObjectName(QStringLiteral("logo"));
        logo_label->setPixmap(*logo);
        logo_label->setAccessibleName(QStringLiteral("Logo"));
        row->addWidget(logo_label);
        row->addSpacing(10);
        // window() climbs from the parent to the top-level widget, so this works whether the
        // parent is the root or its central widget.
        parent->window()->setWindowIcon(QIcon(*logo));
        QApplication::setWindowIcon(QIcon(*logo));
    }
    auto* title = new QLabel(QStringLiteral("Tarnwick - Quadlift"), header);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(arial(18, true));
    paint(title, QStringLiteral("white"), brown);
    row->addWidget(title);
    row->addStretch(1);
    return header;
}

}  // namespace

// The constructor calls this before it creates story_, so nothing run from here may use the
// storyboard.
void Quadlift::create_ui() {
    paint(root, QStringLiteral("white"));
    // A main window is what assistive technology announces as a window with
    // its title; the contents are the same either way.
    main_area = root;
    // A QMainWindow manages its own layout and cannot be given another, so the column goes on a
    // central widget. For a plain widget main_area remains the root itself.
    if (auto* window = qobject_cast<QMainWindow*>(root)) {
        main_area = new QWidget(window);
        main_area->setObjectName(QStringLiteral("main_area"));
        window->setCentralWidget(main_area);
    }
    auto* column = new QVBoxLayout(main_area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(build_header(main_area, BROWN));

    auto* buttons = new QWidget(main_area);
    buttons->setObjectName(QStringLiteral("button_row"));
    paint(buttons, QStringLiteral("white"));
    auto* button_row = new QHBoxLayout(buttons);
    button_row->setContentsMargins(0, 10, 0, 10);
    button_row->setSpacing(10);
    // One entry per button, in display order. The first entry also becomes load_button, so the
    // loading step has to stay first.
    struct Step {
        QString text;
        QString background;
        void (Quadlift::*action)();
    };
    const Step steps[] = {
        {QStringLiteral("1. Load Image"), LIGHT_BROWN, &Quadlift::load_image},
        {QStringLiteral("2. Adjust Image"), LIGHT_BROWN, &Quadlift::show_adjust_panel},
        {QStringLiteral("3. Detect Panels"), LIGHT_BROWN, &Quadlift::detect_panels},
        {QStringLiteral("4. Convert & Export"), LIGHT_BROWN, &Quadlift::convert_and_export_panels},
        {QStringLiteral("Clear Image"), QStringLiteral("#ffcccc"), &Quadlift::clear_image},
    };
    button_row->addSpacing(5);
    for (const Step& step : steps) {
        // '&' would mark a keyboard mnemonic; doubled it shows as itself.
        auto* button = new QPushButton(QString(step.text).replace('&', QStringLiteral("&&")), buttons);
        style_button(button, step.background, QStringLiteral("black"), arial(11, true), 10, 5);
        // The menu key is sent to the focused widget, so load_button must be able to take focus
        // for its keyboard menu to work.
        button->setFocusPolicy(Qt::StrongFocus);
        // The action is copied into the lambda because steps is a local array that is gone by the
        // time a button is clicked.
        QObject::connect(button, &QPushButton::clicked, root, [this, action = step.action] { (this->*action)(); });
        button_row->addWidget(button);
        if (!load_button) load_button = button;
    }
    button_row->addSpacing(5);
    load_button->installEventFilter(
        new RightClickFilter(load_button, [this](QPoint at) { show_recent_files_menu(at); }));
    load_button->setAccessibleDescription(QStringLiteral("Right click or the menu key: recent files"));
    // Centring keeps the row at its natural width instead of stretching it across the window.
    column->addWidget(buttons, 0, Qt::AlignHCenter);

    auto* view_area = new QWidget(main_area);
    view_area->setObjectName(QStringLiteral("view_area"));
    auto* view_margins = new QVBoxLayout(view_area);
    view_margins->setContentsMargins(20, 10, 20, 20);
    display_frame = new QFrame(view_area);
    display_frame->setObjectName(QStringLiteral("display_frame"));
    display_frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    display_frame->setLineWidth(1);
    paint(display_frame, QStringLiteral("white"));
    auto* inside = new QVBoxLayout(display_frame);
    // The frame's layout already works inside its border: the label fills the contents rect.
    inside->setContentsMargins(0, 0, 0, 0);
    // A storyboard's page list goes at the left of the view, in this row.
    auto* view_row = new QHBoxLayout;
    // No field keeps this row, so its object name is the handle for finding it again.
    view_row->setObjectName(QStringLiteral("view_row"));
    view_row->setSpacing(10);
    view_row->addWidget(display_frame, 1);
    view_margins->addLayout(view_row);
    // The only item in the column with a stretch factor, so the view takes the spare height when
    // the window grows.
    column->addWidget(view_area, 1);
    create_image_label(true);

    preview_frame = new QFrame(main_area);
    preview_frame->setObjectName(QStringLiteral("preview_frame"));
    paint(preview_frame, QStringLiteral("white"));
    // Ignoring the width hint keeps wide contents from forcing the window wider. While hidden, the
    // strip takes no room in the column.
    preview_frame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    preview_frame->hide();
    column->addWidget(preview_frame);

    auto* status = new QLabel(main_area);
    status->setObjectName(QStringLiteral("status"));
    status->setStyleSheet(QStringLiteral("QLabel { border: 1px inset #a0a0a0; padding: 5px 10px; }"));
    status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Its text is its accessible name: assistive technology reads the message itself.
    status->setAccessibleDescription(QStringLiteral("Status line"));
    // With the width hint ignored, a long message is cut off at the window's edge instead of
    // widening the window.
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Shows the field's initial text at once; later set_status calls reach the label through the
    // field.
    bind_text(status, status_var);
    column->addWidget(status);

    recent_menu = new QMenu(root);
    recent_menu->setTearOffEnabled(false);
    // A disabled placeholder, so the menu has something to show before it is filled.
    recent_menu->addAction(QStringLiteral("No recent files"))->setEnabled(false);
}

}  // namespace quadlift
