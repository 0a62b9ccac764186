#pragma once

#include <atomic>
#include <memory>

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>

#include "storyboard/export_pages.h"

namespace quadlift {

// Exports every page on a worker thread of its own; progress and the end are
// told on the thread that started it.
class ExportJob : public QObject {
    Q_OBJECT
public:
    explicit ExportJob(QObject* parent = nullptr);
    // Stops after the file being written and waits for it.
    ~ExportJob() override;

    void start(std::vector<ExportPage> pages, const ExportSettings& settings);
    // Stops after the file being written; `finished` still follows.
    void stop() { *stop_ = true; }
    bool running() const { return running_; }

signals:
    void page_started(int index);
    void finished(quadlift::ExportReport report);

private:
    QThreadPool pool_;
    QFutureWatcher<ExportReport> watcher_;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    bool running_ = false;
};

}  // namespace quadlift
