#include <QFileInfo>
#include <QFrame>
#include <QLayout>

#include "app/busy_cursor.h"
#include "app/quadlift.h"
#include "intake/page_file.h"
#include "intake/rescale.h"
#include "intake/width_dialog.h"
#include "pages/storyboard_flow.h"
#include "view/image_label.h"

namespace quadlift {

namespace {

// True for a folder as well: that one passes here and is turned down when decoding gives an empty
// page.
bool file_exists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

// The busy cursor's scope ends with the decoding, before the width dialog waits for the user.
cv::Mat decode_while_busy(const QString& path) {
    BusyCursor busy;
    return decode_page(path);
}

}  // namespace

void Quadlift::rescale_and_take_page(const cv::Mat& decoded, const QString& path) {
    prompt_upscale_width();
    BusyCursor busy;
    cv::Mat page = rescale_to_width(decoded, upscale_width);
    // Marking ends with the page it was on: nothing may show that page again.
    leave_selection_mode();
    selection_image.release();
    main_area->layout()->activate();  // the view takes back the bar's room before the new page is fitted
    release_canvases();  // sized and drawn for the previous page
    original_image = std::move(page);
    decoded_size = decoded.size();
    decoded_working_size = original_image.size();
    // Images are values: the adjusted page shares these pixels until an
    // adjustment replaces it as a whole.
    adjusted_image = original_image;
    panels.clear();
    mark_history->clear();
    processed_panels.clear();
    page_file_name = file_name_part(path);
}

void Quadlift::load_image() {
    try {
        const QStringList paths =
            dialogs_->open_files(root, QStringLiteral("Select Storyboard Image"), last_load_dir,
                                 QStringLiteral("Image files (*.jpg *.jpeg *.png *.bmp)"));
        // Cancelling the dialog leaves an open story as it is.
        if (paths.isEmpty() && story_->active()) return;
        if (paths.size() > 1) {
            last_load_dir = directory_part(paths.first());
            // Each call puts its file first, so picking a, b, c leaves the list starting c, b, a.
            for (const QString& page : paths) add_to_recent_files(page);
            story_->open(paths);
            return;
        }
        // value(0) gives an empty string for an empty list, where paths[0] would be out of range.
        const QString path = paths.value(0);
        // One page is the page-at-a-time flow, whatever was open before.
        if (!path.isEmpty()) story_->leave();
        image_path = path;
        if (path.isEmpty()) return;

        last_load_dir = directory_part(path);
        say(QStringLiteral("Remembered last load directory: %1").arg(last_load_dir));
        add_to_recent_files(path);

        const cv::Mat decoded = decode_while_busy(path);
        if (decoded.empty()) {
            set_status(QStringLiteral("Failed to load image"));
            return;
        }
        rescale_and_take_page(decoded, path);
        reset_view(false);
        preview_frame->hide();
        display_image(original_image);
        set_status(QStringLiteral("Loaded and upscaled image: %1").arg(file_name_part(path)));
    } catch (const std::exception& e) {
        say(QStringLiteral("Error during image loading: %1").arg(QString::fromUtf8(e.what())));
        set_status(QStringLiteral("Error loading image. Please try again."));
    }
}

void Quadlift::load_specific_image(const QString& file_path) {
    // Tested before leaving, so that a stale path does not close the open story; it is only
    // dropped from the recent files below.
    if (file_exists(file_path)) story_->leave();
    if (!file_exists(file_path)) {
        set_status(QStringLiteral("File not found: %1").arg(file_path));
        recent_files.removeAll(file_path);
        return;
    }
    image_path = file_path;
    try {
        const cv::Mat decoded = decode_while_busy(file_path);
        if (decoded.empty()) {
            set_status(QStringLiteral("Failed to load image"));
            return;
        }
        // Listed only after decoding, so a damaged file does not move to the top; load_image lists
        // its file before decoding it.
        add_to_recent_files(file_path);
        rescale_and_take_page(decoded, file_path);
        reset_view(false);
        display_image(original_image);
        set_status(QStringLiteral("Loaded and upscaled image: %1").arg(file_name_part(file_path)));
        // Hidden only now, so the page keeps the size it was fitted to until redisplayed.
        preview_frame->hide();
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        say(QStringLiteral("Error loading specific image: %1").arg(error));
        set_status(QStringLiteral("Error loading image: %1").arg(error));
    }
}

void Quadlift::prompt_upscale_width() {
    UpscaleWidthDialog dialog(root, upscale_width, default_upscale_width, *dialogs_);
    dialog.exec();
    // A dialog closed without a width keeps the previous one, and the page is still rescaled to
    // that.
    if (const auto width = dialog.accepted_width()) upscale_width = *width;
}

void Quadlift::add_to_recent_files(const QString& file_path) {
    if (!file_exists(file_path)) return;
    // Removing before prepending moves a known file up instead of listing it twice: a, b, c
    // becomes c, a, b when c is added. The oldest entries fall off the end.
    recent_files.removeAll(file_path);
    recent_files.prepend(file_path);
    while (recent_files.size() > max_recent_files) recent_files.removeLast();
}

void Quadlift::clear_image() {
    story_->leave();
    image_path.reset();
    original_image = cv::Mat();
    adjusted_image = cv::Mat();
    decoded_size = decoded_working_size = cv::Size();
    selection_image = cv::Mat();
    page_file_name.clear();
    release_canvases();
    panels.clear();
    mark_history->clear();
    processed_panels.clear();
    leave_selection_mode();
    reset_view(true);
    preview_frame->hide();
    set_status(QStringLiteral("Image cleared. Click 'Load Image' to begin."));
}

}  // namespace quadlift
