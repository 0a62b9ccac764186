#pragma once

#include <cstdint>

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>

#include "storyboard/page_finding.h"

namespace quadlift {

// Finds the panels of one page at a time on a worker thread of its own, at
// idle priority so that the window's work always comes first. The result
// arrives on the thread that asked, with `found`.
class BackgroundFinder : public QObject {
    Q_OBJECT
public:
    explicit BackgroundFinder(QObject* parent = nullptr);
    // Waits for the page being found, whose result is then dropped.
    ~BackgroundFinder() override;

    // `with_panels` false: the page is only decoded for its picture and size.
    void find(int index, const QString& path, std::int64_t width, bool with_panels);
    bool busy() const { return busy_; }
    // Drops the result of the page being found, if any.
    void forget();

signals:
    void found(int index, quadlift::PageFindings findings);

private:
    QThreadPool pool_;
    QFutureWatcher<PageFindings> watcher_;
    int index_ = -1;
    bool busy_ = false;
};

}  // namespace quadlift
