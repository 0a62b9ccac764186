#pragma once

#include <QString>

namespace quadlift {

// An absolute path as editors' timelines name media: "file://localhost/" and
// the path percent-encoded as UTF-8, so that spaces and any letter survive.
QString file_url(const QString& path);

}  // namespace quadlift
