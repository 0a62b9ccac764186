/*
 * Lists a folder's names and writes panels into it. Each panel passes from the JPEG encoder to a
 * save file, and the reason for a failure comes back as text, with no value meaning success. A
 * batch carries on past failures and keeps the first reason.
 */
#include "export/panel_files.h"

#include <QDir>
#include <QSaveFile>

#include "export/jpeg.h"
#include "export/numbering.h"

namespace quadlift {

std::optional<std::vector<std::string>> list_file_names(const QString& directory) {
    QDir dir(directory);
    if (!dir.exists() || !dir.isReadable()) return std::nullopt;
    // Hidden entries and folders are listed too, so a number they carry counts as taken when
    // numbering continues.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const QString& entry : entries) names.push_back(entry.toStdString());
    return names;
}

std::optional<QString> write_panel_file(const cv::Mat& panel, const QString& path) {
    const std::vector<uchar> bytes = encode_jpeg(panel);
    if (bytes.empty()) return QStringLiteral("the JPEG encoder failed");
    return write_file_bytes(bytes, path);
}

std::optional<QString> write_file_bytes(const std::vector<uchar>& bytes, const QString& path) {
    QSaveFile file(path);
    // Returning anywhere before a successful commit leaves the existing target as it was, because
    // QSaveFile drops its temporary file.
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
        return file.errorString();
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

WriteReport write_panel_files(const std::vector<cv::Mat>& panels, const QString& directory,
                              const QString& base_name, std::int64_t first) {
    WriteReport report;
    const QDir dir(directory);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const QString name = QString::fromStdString(
            panel_file_name(base_name.toStdString(), first + static_cast<std::int64_t>(i)));
        if (const auto failure = write_panel_file(panels[i], dir.filePath(name))) {
            if (!report.first_failure) report.first_failure = name + QStringLiteral(": ") + *failure;
            continue;
        }
        ++report.written;
    }
    return report;
}

}  // namespace quadlift
