#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include "timing/panel_picture.h"
#include "timing/panel_store.h"

namespace quadlift {

// The panels of one page wanted as pictures.
struct PagePictureJob {
    TimedPage page;
    std::vector<std::array<cv::Point, 4>> boxes;
};

// Straightened panel pictures of one size, made on a worker one batch after
// another and kept by page and outline: a moved corner asks for a new one.
class PanelPictures : public QObject {
    Q_OBJECT
public:
    // Pictures fit inside `bound`; pages are read no wider than `widest`.
    // With `keep` > 0 only that many pictures are kept, the latest wanted first.
    // `behind` pictures are made only with the time the window leaves over.
    PanelPictures(QSize bound, int widest, int keep = 0, bool behind = false, QObject* parent = nullptr);
    ~PanelPictures() override;

    static QString key_of(const QString& path, const std::array<cv::Point, 4>& box);
    // The picture when made, else null.
    QImage find(const QString& key) const { return made_.value(key); }
    // Makes the pictures not made yet, after the batch being made; a batch not
    // started yet gives way to this one.
    void request(std::vector<PagePictureJob> jobs);
    bool busy() const { return watcher_.isRunning(); }

signals:
    void ready(const QString& key);

private:
    struct Made {
        QString key;
        QImage picture;
    };
    void start_next();
    void keep_latest(const std::vector<PagePictureJob>& wanted);

    QSize bound_;
    int widest_;
    int keep_;
    bool behind_;
    QHash<QString, QImage> made_;
    std::vector<PagePictureJob> waiting_;
    // Its own thread, so that one kind of picture never queues behind another.
    QThreadPool pool_;
    QFutureWatcher<Made> watcher_;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace quadlift
