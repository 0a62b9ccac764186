#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include <opencv2/core.hpp>

namespace quadlift {

// Names of the entries of a directory, or nothing when it cannot be listed.
std::optional<std::vector<std::string>> list_file_names(const QString& directory);

// Writes one panel as a JPEG file. The bytes are encoded first and then written
// to a temporary file that replaces the target only when complete, so a good
// file is never left truncated. Returns the reason on failure.
std::optional<QString> write_panel_file(const cv::Mat& panel, const QString& path);

// Writes the bytes to a temporary file that replaces the target only when
// complete. Returns the reason on failure.
std::optional<QString> write_file_bytes(const std::vector<uchar>& bytes, const QString& path);

struct WriteReport {
    int written = 0;
    std::optional<QString> first_failure;  // "{file}: {reason}"
};

// Writes the panels as base + number + ".jpg", numbers consecutive from `first`.
WriteReport write_panel_files(const std::vector<cv::Mat>& panels, const QString& directory,
                              const QString& base_name, std::int64_t first);

}  // namespace quadlift
