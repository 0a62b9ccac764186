#pragma once

#include <optional>

#include <QString>

#include "storyboard/sidecar.h"

namespace quadlift {

// "{page file name}.quadlift.json".
QString marks_file_name(const QString& page_path);
// The marks file beside the page.
QString marks_beside(const QString& page_path);
// Where the marks go when the page's folder cannot be written: the
// application's data location, under a name made from the page's absolute
// path (pages of the same name in different folders keep apart).
QString marks_in_data_location(const QString& page_path);

// The page's marks file: the later of the two places when both hold one; an
// empty path when neither does.
QString marks_file(const QString& page_path);

// The page file's size and SHA-256; nothing when it cannot be read.
std::optional<PageIdentity> identify_page(const QString& page_path);

enum class SavedState {
    none,          // no marks file in either place
    usable,        // marks of this very page
    unreadable,    // a marks file that cannot be read or makes no sense
    page_changed,  // marks of the page as it was before it was changed (rescanned)
};

// A page's marks as found beside it or in the data location (the later of the
// two when both exist).
struct SavedLookup {
    SavedState state = SavedState::none;
    QString file;                         // the marks file, unless none
    std::optional<SavedMarks> marks;      // when usable
    QString problem;                      // why unreadable
    std::optional<PageIdentity> identity; // the page's, when it had to be read
};
SavedLookup look_up_marks(const QString& page_path);

// Writes the marks whole or not at all (a temporary file renamed into place):
// beside the page, else in the data location; never over `spare`.
struct MarksWrite {
    QString file;                    // where they went
    std::optional<QString> failure;  // why they went nowhere
};
MarksWrite write_marks(const QString& page_path, const SavedMarks& marks, const QString& spare = {});

// Copies a marks file that is about to be replaced to a free name beside it
// ("….kept", "….kept-2", …): the copy's path, or nothing when it could not be made.
std::optional<QString> keep_copy(const QString& file);

}  // namespace quadlift
