#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <opencv2/core.hpp>

#include "app/dialogs.h"
#include "shapes/panel.h"
#include "shapes/panel_geometry.h"
#include "view/marks.h"
#include "view/overlays.h"
#include "view/page_view.h"

class QFrame;
class QLabel;
class QMenu;
class QPointF;
class QPushButton;
class QWheelEvent;
class QWidget;

namespace quadlift {

class CornerDrag;
class ImageLabel;
class StoryboardFlow;
struct ColourSettings;
struct ExportChoice;

// The application: every field of state, the main window with its widgets,
// and every user action as an operation.
class Quadlift {
public:
    explicit Quadlift(QWidget* root, std::shared_ptr<Dialogs> dialogs = make_toolkit_dialogs());
    ~Quadlift();
    Quadlift(const Quadlift&) = delete;
    Quadlift& operator=(const Quadlift&) = delete;

    // State, in the order construction sets it.
    QWidget* root;
    const QString BROWN = "#8B4513";
    const QString LIGHT_BROWN = "#D2B48C";
    std::optional<QString> image_path;
    QString page_file_name;   // the shown page's file name; image_path may since have been emptied
    cv::Mat original_image;   // empty while no page is loaded
    cv::Mat adjusted_image;   // shares original_image's pixels until adjusted
    // The size the page was decoded at, and the working size it was rescaled
    // to from there: "Find Panels" looks at the page at its own size.
    cv::Size decoded_size, decoded_working_size;
    Panels panels;
    std::vector<cv::Mat> processed_panels;
    bool selection_mode = false;
    std::vector<cv::Point> current_points;
    // Every change to `panels` and `current_points`, for undo and redo;
    // emptied on entering selection mode and when a page is loaded or cleared.
    // In a storyboard, the shown page's own history.
    QUndoStack* mark_history = &own_history_;
    cv::Mat selection_image;
    std::int64_t default_upscale_width = 7000;
    std::int64_t upscale_width = 7000;
    QProperty<QString> resolution_setting{QStringLiteral("1080 tall")};
    QString last_base_name = QStringLiteral("panel_");
    QString last_export_dir;
    QProperty<QString> export_numbering_mode{QStringLiteral("overwrite")};
    QProperty<bool> remember_export_settings{false};
    QProperty<bool> use_custom_start_number{false};
    QProperty<int> custom_start_number{1};
    QString last_load_dir;
    QStringList recent_files;
    int max_recent_files = 10;

    // Widgets other operations use by name.
    QWidget* main_area = nullptr;  // holds the main column: root, or its central widget
    QFrame* display_frame = nullptr;
    QPointer<ImageLabel> image_label;
    QFrame* preview_frame = nullptr;
    QMenu* recent_menu = nullptr;
    QProperty<QString> status_var{QStringLiteral("Load an image to begin")};
    QPointer<QFrame> selection_frame;
    QPointer<QLabel> magnifier;   // the loupe over the view, in selection mode
    QPointer<QLabel> zoom_label;  // "Fit" or the zoom in per cent, in a corner of the view
    QProperty<bool> magnifier_on{true};
    QPushButton* load_button = nullptr;

    // Image view.
    void display_image(const cv::Mat& img);
    cv::Point map_to_image(QPoint event) const;
    // Where a page position appears in the view, in the view's logical pixels.
    QPointF map_to_view(cv::Point2d page_point) const;
    void reset_view(bool with_text);
    cv::Size view_size() const;
    // Zoom and pan of the view; the fit is zoom 1.
    void zoom_in();
    void zoom_out();
    void zoom_to_fit();
    void zoom_at(double factor, QPointF around);
    void pan_view(QPointF by);
    const ViewTransform& view_transform() const { return view_.transform(); }
    // Shows the page again for the view's current size, zoom and marks.
    void refresh_view();
    void update_magnifier(QPoint at);

    // Image intake.
    void load_image();
    void load_specific_image(const QString& file_path);
    void prompt_upscale_width();
    void add_to_recent_files(const QString& file_path);
    void clear_image();
    void show_recent_files_menu(const QPoint& global_pos);
    void rebuild_recent_menu();
    void clear_recent_files();

    // Colour adjustment.
    void show_adjust_panel();

    // Panel marking.
    void detect_panels();
    void add_selection_controls();
    void on_click(QPoint event);
    void add_panel();
    void complete_panel();
    void reset_selection();
    void delete_last_panel();
    void clear_all_panels();
    void finish_selection();
    void draw_current_selection();
    void highlight_panel(std::size_t panel_index);
    void find_and_add_panels();
    void move_corner(CornerRef corner, cv::Point to);
    void delete_panel_at(QPoint event);
    void delete_panel_under_pointer();
    void undo_mark_change();
    void redo_mark_change();
    // Redraws selection_image from `panels` in `look` and shows it with the
    // corners clicked so far.
    void show_marks(const PanelLook& look);
    // selection_image with the corners clicked so far, if any.
    void show_current_selection();

    // Conversion and export.
    void update_panel_previews();
    ExportChoice show_export_dialog();
    void convert_and_export_panels();
    // `processed_panels` from `panels`, thumbnails shown; false (and the
    // reason on the status line) when a panel cannot be converted.
    bool convert_panels();
    // Writes `processed_panels` as the dialog's answer says.
    void write_processed_panels(const ExportChoice& answer);

    // Storyboards: several pages open, one shown.
    StoryboardFlow& storyboard() { return *story_; }
    // The number of pages open as a storyboard; 0 in the page-at-a-time flow.
    int storyboard_pages() const;
    // Selection mode on the shown page with the marks it has, its history kept.
    void mark_shown_page();
    // The colour adjustment just applied to the shown page.
    void colours_applied(const ColourSettings& settings);
    // The shown page's history of mark changes: the window's own, or a storyboard page's.
    void use_history(QUndoStack* history);

    void set_status(const QString& text) { status_var = text; }
    // Lets go of the shown page and its reduced pictures, before the page is replaced.
    void release_canvases();
    // Reduced pictures of the page about to be shown, made ahead of need.
    void adopt_reduced_pictures(PagePyramid reduced) { view_.adopt(std::move(reduced)); }
    // Lets go of the shown page as release_canvases does, handing over its reduced pictures.
    PagePyramid take_reduced_pictures() { return view_.take_pictures(); }
    Dialogs& dialogs() { return *dialogs_; }

    // Milliseconds of the two pauses while entering selection mode.
    int selection_pause_ms[2] = {300, 200};

private:
    void create_ui();
    void create_image_label(bool with_text);
    void leave_selection_mode();
    void add_panel_with(cv::Point last_corner);
    void bind_marking_pointer();
    void unbind_marking_pointer();
    void add_history_shortcuts();
    void add_selection_shortcuts(QWidget* bar);
    void destroy_selection_bar();
    void redraw_selection(const PanelLook& look);
    void show_selection_of_page();
    void show_with_marks(const cv::Mat& base, Marks marks);
    void show_page_with_outlines(const PanelLook& look);
    void attach_view_controls();
    void on_view_wheel(QWheelEvent* event);
    void rescale_and_take_page(const cv::Mat& decoded, const QString& path);

    std::shared_ptr<Dialogs> dialogs_;
    QUndoStack own_history_;
    // The page shown, its marks, zoom and pan, and its reduced pictures.
    PageView view_;
    // selection_image shares the page's pixels; its outlines are drawn by the
    // view in this look, at the view's own resolution.
    std::optional<PanelLook> selection_look_;
    QPoint last_pointer_;
    std::unique_ptr<CornerDrag> corner_drag_;
    // Last: its page list and histories go before the widgets and fields they use.
    std::unique_ptr<StoryboardFlow> story_;
};

// Prints one diagnostic line on standard output.
void say(const QString& line);

// Lets the toolkit draw what is pending (a new status line) before long work.
void flush_redraws();

}  // namespace quadlift
