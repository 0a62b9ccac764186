#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>

#include "storyboard/working_page.h"

namespace quadlift {

// Holds working pages made ahead of need, each made on a worker thread of its
// own, one after another: the pages the user is most likely to go to next,
// and the page the window waits for. `made` tells, on the thread that asked,
// that a page is there.
class PagePreparer : public QObject {
    Q_OBJECT
public:
    explicit PagePreparer(QObject* parent = nullptr);
    ~PagePreparer() override;  // waits for a page being made

    // Starts making this page, unless it is held already.
    void prepare(int index, const QString& path, std::int64_t width, const std::optional<ColourSettings>& colours);
    // Holds a page made before (the one the window showed last) as made.
    void hold(int index, WorkingPage page);
    // Lets go of this page, its memory with it; a page still being made is abandoned.
    void drop(int index);
    // Lets go of every page but these.
    void keep_only(const std::vector<int>& indices);
    void drop_all();

    bool holds(int index) const { return slots_.count(index) > 0; }
    bool ready(int index) const;
    std::vector<int> held() const;
    // The page when it is made and held; nothing otherwise.
    const WorkingPage* made_page(int index) const;

    // The page when it is made; nothing when it is not held or still being
    // made. It is held no more afterwards.
    std::optional<WorkingPage> take_ready(int index);

signals:
    void made(int index);

private:
    // A page being made has its watcher (a child of this object); a page made has its page.
    struct Slot {
        QFutureWatcher<WorkingPage>* watcher = nullptr;
        std::optional<WorkingPage> page;
    };
    void page_made(int index);
    // Lets go of the slot's watcher, and of the page it made when nobody took it.
    static void let_go_of_watcher(Slot& slot);

    QThreadPool pool_;
    std::map<int, Slot> slots_;
};

}  // namespace quadlift
