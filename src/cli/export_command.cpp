#include "cli/export_command.h"

#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <opencv2/core/utility.hpp>

#include "export/page_panels.h"
#include "export/panel_jpegs.h"
#include "export/working_image.h"
#include "cli/animatic_command.h"
#include "cli/interruption.h"
#include "cli/progress_line.h"
#include "intake/read_page.h"
#include "export/numbering.h"
#include "export/panel_files.h"
#include "export/review_sheet.h"
#include "find/find_panels.h"
#include "intake/page_file.h"
#include "intake/rescale.h"
#include "shapes/scaled_panels.h"
#include "shapes/unsure_panels.h"
#include "storyboard/sidecar_file.h"

namespace quadlift {

namespace {

std::string counted(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

std::string joined(const QStringList& names) { return names.join(QStringLiteral(", ")).toStdString(); }

// What the run counts for its total line and exit status; a page without panels counts against
// success even though nothing failed.
struct Tally {
    std::int64_t written = 0;
    QStringList without_panels;
    QStringList unreadable;
    // Panels left out for want of area and review pictures count here too, not only panel files
    // that could not be written.
    std::int64_t failed_files = 0;
    bool numbers_ran_out = false;

    bool all_well() const {
        return without_panels.isEmpty() && unreadable.isEmpty() && failed_files == 0 && !numbers_ran_out;
    }
};

// The number of the first file: --start, or after the highest number already
// in the folder by the window's own rule (--start when none carries one).
std::optional<std::int64_t> first_number(const ExportOptions& options, std::ostream& err) {
    // Without continuing, the folder is not looked at, and --start is used as it is.
    if (!options.continuing) return options.start;
    const auto names = list_file_names(options.out_directory);
    if (!names) {
        err << "quadlift: cannot list the files in " << options.out_directory.toStdString() << '\n';
        return std::nullopt;
    }
    // The pages' panels are not counted yet: room for one more number is checked here.
    const auto first = continued_first_number(*names, options.base_name.toStdString(), 1, options.start);
    if (!first) {
        err << "quadlift: the files in " << options.out_directory.toStdString()
            << " already carry the highest number there can be\n";
    }
    return first;
}

bool make_folder(const QString& folder, std::ostream& err) {
    if (QDir().mkpath(folder)) return true;
    err << "quadlift: cannot make the folder " << folder.toStdString() << '\n';
    return false;
}

// Each file written whole, in parallel; per file, why it could not be.
std::vector<std::optional<QString>> write_jpegs(const std::vector<PanelJpeg>& jpegs, const std::vector<QString>& paths) {
    // Sized beforehand so that each worker fills its own elements and no lock is needed.
    std::vector<std::optional<QString>> failures(jpegs.size());
    cv::parallel_for_(cv::Range(0, static_cast<int>(jpegs.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i)
            failures[i] = jpegs[i].bytes.empty() ? std::optional(QStringLiteral("the JPEG encoder failed"))
                                                 : write_file_bytes(jpegs[i].bytes, paths[i]);
    });
    return failures;
}

class PageExporter {
public:
    PageExporter(const ExportOptions& options, std::int64_t first, std::ostream& out, std::ostream& err,
                 ProgressLine& progress)
        : options_(options), next_(first), out_(out), err_(err), progress_(progress),
          mode_(options.mode.toStdString()), base_(options.base_name.toStdString()) {}

    // `read` is the page decoded; `page_made` is called once the working page
    // exists and the decoded one is gone. Returns false when the numbers ran
    // out and no later page can be written.
    bool export_page(const QString& path, ReadPage read, const std::function<void()>& page_made, Tally& tally) {
        const cv::Size decoded = read.page.size();
        const auto saved = read.page.empty() || options_.ignore_saved ? std::nullopt : saved_marks(path, decoded);
        const std::int64_t width = saved && !options_.width_given ? saved->working_width : options_.width;
        // A page without marks is found as decoded, as the storyboard and
        // --find-panels find it, while its working page is made.
        std::future<PanelFindings> finding;
        if (!saved && !read.page.empty())
            finding = std::async(std::launch::async, [&page = read.page] { return find_panels_with_confidence(page); });
        const auto reason = make_working_page(read, width, saved ? saved->colours : std::nullopt);
        const PanelFindings findings = finding.valid() ? finding.get() : PanelFindings{};
        read.page.release();
        const cv::Mat& working = working_;
        page_made();
        if (reason) {
            progress_.clear();
            out_ << path.toStdString() << ": cannot read: " << reason->toStdString() << '\n' << std::flush;
            tally.unreadable << path;
            return true;
        }
        const Panels found = saved ? with_timing(to_working_pixels(saved->panels, decoded, working.size()), saved->timing)
                                   : found_panels(findings, decoded, working.size());
        const char* source = saved ? " (saved marks)" : " (found)";
        Panels panels;
        std::vector<PanelJpeg> jpegs;
        auto made = panel_jpegs(found, working, mode_);
        progress_.clear();
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (made[i]) {
                panels.push_back(found[i]);
                jpegs.push_back(std::move(*made[i]));
            } else {
                err_ << "quadlift: " << path.toStdString() << ": found panel " << i + 1
                     << " encloses no area at " << mode_ << " resolution; left out\n";
                ++tally.failed_files;
            }
        }
        const auto count = static_cast<std::int64_t>(jpegs.size());
        if (count > 0 && (!next_ || *next_ > std::numeric_limits<std::int64_t>::max() - (count - 1))) {
            err_ << "quadlift: the file numbers would pass the highest there can be\n";
            tally.numbers_ran_out = true;
            return false;
        }

        std::vector<QString> paths;
        std::vector<std::string> labels;
        const QDir out_dir(options_.out_directory);
        const std::int64_t first = count > 0 ? *next_ : 0;
        for (std::int64_t k = 0; k < count; ++k) {
            paths.push_back(out_dir.filePath(QString::fromStdString(panel_file_name(base_, first + k))));
            labels.push_back(format_file_number(first + k));
        }
        const auto failures = write_jpegs(jpegs, paths);
        for (std::size_t k = 0; k < failures.size(); ++k) {
            if (!failures[k]) {
                ++tally.written;
                written_.push_back({QFileInfo(paths[k]).absoluteFilePath(), jpegs[k].size, file_name_part(path),
                                    page_number_, panels[k].timing, saved ? saved->hold_rate : rate_24});
                continue;
            }
            err_ << "quadlift: cannot write " << paths[k].toStdString() << ": " << failures[k]->toStdString() << '\n';
            ++tally.failed_files;
        }
        jpegs.clear();
        ++page_number_;
        if (options_.review_directory) write_review(path, working, panels, labels, tally);

        if (count == 0) {
            out_ << path.toStdString() << (saved ? ": no panels in its saved marks\n" : ": no panels found\n");
            tally.without_panels << path;
        } else {
            out_ << path.toStdString() << ": " << counted(count, "panel", "panels") << source << " -> "
                 << panel_file_name(base_, first);
            if (count > 1) out_ << " .. " << panel_file_name(base_, first + count - 1);
            out_ << '\n';
        }
        out_ << std::flush;
        if (count > 0) {
            const std::int64_t last = first + count - 1;
            // No number follows the largest one.
            if (last == std::numeric_limits<std::int64_t>::max()) next_.reset();
            else next_ = last + 1;
        }
        return true;
    }

    // Every panel file written, in order.
    const std::vector<WrittenPanel>& written() const { return written_; }

private:
    // The page as the window loads it: decoded, rescaled to the working width,
    // then its colours adjusted as they were when its marks were saved.
    std::optional<QString> make_working_page(const ReadPage& read, std::int64_t width,
                                             const std::optional<ColourSettings>& colours) {
        if (read.page.empty()) return read.reason;
        if (const auto why = make_working_image(read.page, width, colours, working_)) return QString::fromStdString(*why);
        return std::nullopt;
    }

    // The panels found on the decoded page, in working pixels, those the
    // finder is unsure of flagged for the review picture.
    static Panels found_panels(const PanelFindings& findings, cv::Size decoded, cv::Size working) {
        Panels panels = working_panels(findings.panels, decoded, working);
        flag_unsure(panels, findings.unsure);
        return panels;
    }

    // The page's saved marks when they are of this very page; why not on `err` otherwise.
    std::optional<SavedMarks> saved_marks(const QString& path, cv::Size decoded) {
        SavedLookup found = look_up_marks(path);
        const std::string page = path.toStdString();
        if (found.state != SavedState::none && found.state != SavedState::usable) progress_.clear();
        switch (found.state) {
        case SavedState::none:
            return std::nullopt;
        case SavedState::unreadable:
            err_ << "quadlift: " << page << ": its saved marks in " << found.file.toStdString()
                 << " cannot be read (" << found.problem.toStdString() << "); its panels are found instead\n";
            return std::nullopt;
        case SavedState::page_changed:
            err_ << "quadlift: " << page << ": page changed since its marks were saved; its panels are found instead\n";
            return std::nullopt;
        case SavedState::usable:
            break;
        }
        // Marks that pass the lookup still need the size of the decoded page to match, as their
        // coordinates are scaled from it.
        if (found.marks->page_size != decoded) {
            progress_.clear();
            err_ << "quadlift: " << page << ": its saved marks are of a page of another size; its panels are found "
                    "instead\n";
            return std::nullopt;
        }
        return std::move(found.marks);
    }

    // The page's file name; a later page of a name already used gets its
    // folder's name in front, and a number after where even that is used (the
    // same page given twice), so that no review picture replaces another.
    QString review_name(const QString& path) {
        // With pages a/1.png, b/1.png and b/1.png again, the names start with 1.png, b_1.png and
        // b_1.png_2.
        const QString name = file_name_part(path);
        QString chosen = name;
        if (review_names_.contains(chosen)) {
            const QString folder = QFileInfo(path).absoluteDir().dirName();
            const QString with_folder = folder.isEmpty() ? name : folder + QLatin1Char('_') + name;
            chosen = with_folder;
            for (int n = 2; review_names_.contains(chosen); ++n) chosen = with_folder + QStringLiteral("_%1").arg(n);
        }
        review_names_.insert(chosen);
        return chosen + QStringLiteral(".review.jpg");
    }

    void write_review(const QString& path, const cv::Mat& working, const Panels& panels,
                      const std::vector<std::string>& labels, Tally& tally) {
        const QString review_path = QDir(*options_.review_directory).filePath(review_name(path));
        if (const auto failure = write_panel_file(review_sheet(working, panels, labels), review_path)) {
            err_ << "quadlift: cannot write " << review_path.toStdString() << ": " << failure->toStdString() << '\n';
            ++tally.failed_files;
        }
    }

    const ExportOptions& options_;
    // The working page's pixels, reused from page to page of the same size.
    cv::Mat working_;
    std::optional<std::int64_t> next_;  // nothing once the largest number is used
    std::ostream& out_;
    std::ostream& err_;
    ProgressLine& progress_;
    const std::string mode_;
    const std::string base_;
    QSet<QString> review_names_;
    std::vector<WrittenPanel> written_;
    int page_number_ = 0;
};

// pages is the number of pages finished, not of those asked for. With 5 pages and 1 unreadable,
// the line says "4 of 5 pages".
void print_total(const Tally& tally, qsizetype pages, const ExportOptions& options, std::ostream& out) {
    out << counted(tally.written, "panel", "panels") << " from ";
    if (!tally.unreadable.isEmpty()) out << pages - tally.unreadable.size() << " of ";
    out << counted(pages, "page", "pages") << " written to " << options.out_directory.toStdString();
    if (!tally.without_panels.isEmpty())
        out << "; " << counted(tally.without_panels.size(), "page", "pages")
            << " without panels: " << joined(tally.without_panels);
    if (!tally.unreadable.isEmpty())
        out << "; " << counted(tally.unreadable.size(), "page", "pages")
            << " could not be read: " << joined(tally.unreadable);
    if (tally.failed_files > 0)
        out << "; " << counted(tally.failed_files, "file", "files") << " could not be written";
    out << '\n' << std::flush;
}

}  // namespace

int export_command(const ExportOptions& options, const QStringList& pages, std::ostream& out,
                   std::ostream& err, bool show_progress) {
    if (!make_folder(options.out_directory, err)) return 1;
    if (options.review_directory && !make_folder(*options.review_directory, err)) return 1;
    const auto first = first_number(options, err);
    if (!first) return 1;

    Tally tally;
    std::vector<WrittenPanel> written;
    // Lives until the function returns, so a first signal during the animatic is caught too
    // instead of ending the process.
    const StopOnInterrupt interruption;
    qsizetype exported = 0;
    {
        // The block ends before the total is printed; on an early stop, the destructor of next
        // waits for a decoding still running.
        ProgressLine progress(err, show_progress);
        PageExporter exporter(options, *first, out, err, progress);
        // The next page is decoded on the other core while this one is found,
        // straightened and written; it waits for this page's rescaling so that
        // only one decoded page is held at a time.
        std::future<ReadPage> next;
        if (!pages.isEmpty()) next = std::async(std::launch::async, read_page, pages.first());
        // The signal is looked at only between pages, so a page that has begun is finished.
        // exported does not count a page on which export_page returned false.
        for (qsizetype i = 0; i < pages.size() && !StopOnInterrupt::signal(); ++i, ++exported) {
            progress.show(i, pages.size(), pages[i]);
            const auto read_next = [&] {
                if (i + 1 < pages.size()) next = std::async(std::launch::async, read_page, pages[i + 1]);
            };
            if (!exporter.export_page(pages[i], next.get(), read_next, tally)) break;
        }
        written = exporter.written();
    }
    print_total(tally, exported, options, out);
    if (const int signal = StopOnInterrupt::signal()) {
        err << "quadlift: stopped when asked; " << counted(pages.size() - exported, "page", "pages") << " of "
            << pages.size() << " not exported" << (options.animatic ? ", no animatic written" : "") << '\n'
            << std::flush;
        // The shell's convention for a process ended by a signal: SIGINT is 2, which gives 130.
        return 128 + signal;
    }
    // The animatic is tried even when some pages failed, with the panels that were written.
    const bool animatic_well = !options.animatic || write_animatic(written, options, out, err, show_progress);
    return tally.all_well() && animatic_well ? 0 : 1;
}

}  // namespace quadlift
