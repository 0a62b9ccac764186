#pragma once

#include <ostream>

#include <QString>

namespace quadlift {

// One line on standard error, rewritten in place while the pages go by, and
// cleared before anything else is printed.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool shown) : err_(err), shown_(shown) {}
    ~ProgressLine() { clear(); }

    void show(qsizetype index, qsizetype count, const QString& page) {
        if (!shown_) return;
        err_ << "\r\033[Kquadlift: page " << index + 1 << " of " << count << ": " << page.toStdString()
             << std::flush;
        showing_ = true;
    }
    void clear() {
        if (!showing_) return;
        err_ << "\r\033[K" << std::flush;
        showing_ = false;
    }

private:
    std::ostream& err_;
    bool shown_;
    bool showing_ = false;
};

}  // namespace quadlift
