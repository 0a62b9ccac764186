#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include "animatic/animatic.h"
#include "animatic/animatic_files.h"
#include "timing/panel_store.h"
#include "timing/timing_sheet.h"

class QWidget;

namespace quadlift {

class Dialogs;
class ProgressWindow;

// What writing an animatic needs to know, taken on the window's thread.
struct AnimaticOrder {
    std::vector<TimedPage> pages;
    TimingSheet sheet;
    QString folder;
    std::string resolution;
    std::vector<AnimaticKind> kinds;
};

struct AnimaticOutcome {
    AnimaticWrite files;
    std::int64_t exported = 0;          // panel files written because they were not there
    std::optional<QString> failure;     // a panel file that could not be written
};

// The animatic of the sheet: each panel's file in the folder as "4. Convert &
// Export" names and numbers it. Panels whose file is not there yet are
// straightened and written first, each page's at once.
AnimaticOutcome write_animatic_of(const AnimaticOrder& order, const std::atomic<bool>& stop,
                                  const std::function<void(double)>& progress);

// The edit the files are written from.
Animatic animatic_of(const TimingSheet& sheet, const QString& folder, const std::vector<cv::Size>& sizes);

// "Write Animatic…": the folder asked, the files written on a worker behind a
// progress window whose Cancel leaves no file half written.
class AnimaticWriter : public QObject {
    Q_OBJECT
public:
    AnimaticWriter(QWidget* window, Dialogs& dialogs);
    ~AnimaticWriter() override;

    void start(AnimaticOrder order);
    bool running() const { return watcher_.isRunning(); }

signals:
    // The line for the window's status.
    void finished(const QString& status);

private:
    void progress(double done);

    QWidget* window_;
    Dialogs& dialogs_;
    std::unique_ptr<ProgressWindow> progress_;
    QFutureWatcher<AnimaticOutcome> watcher_;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    AnimaticOrder order_;
};

}  // namespace quadlift
