#pragma once

#include <cstdint>
#include <optional>

#include <QFuture>
#include <QThreadPool>

#include "storyboard/working_page.h"

namespace quadlift {

// Makes one working page ahead of need on a worker thread of its own: the
// page the user is most likely to go to next.
class PagePreparer {
public:
    PagePreparer();
    ~PagePreparer();  // waits for a page being made
    PagePreparer(const PagePreparer&) = delete;
    PagePreparer& operator=(const PagePreparer&) = delete;

    // Starts making this page, in place of the one prepared before.
    void prepare(int index, const QString& path, std::int64_t width, const std::optional<ColourSettings>& colours);
    // The page when it is the one prepared, waiting for it if it is still
    // being made; nothing otherwise. Nothing stays prepared afterwards.
    std::optional<WorkingPage> take(int index);
    // Lets go of the page prepared (its memory with it).
    void drop();
    // The page prepared or being prepared, -1 when none.
    int index() const { return index_; }
    bool ready() const { return index_ >= 0 && future_.isFinished(); }

private:
    QThreadPool pool_;
    QFuture<WorkingPage> future_;
    int index_ = -1;
};

}  // namespace quadlift
