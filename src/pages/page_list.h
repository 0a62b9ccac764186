#pragma once

#include <functional>

#include <QFrame>

#include <opencv2/core.hpp>

class QListWidget;

namespace quadlift {

struct StoryPage;

// The strip at the left of the view: one item per page with its picture and
// outlines, its file name and its state. Choosing an item (click, or the
// arrow keys while the list has the focus) calls `on_choose`.
class PageList : public QFrame {
public:
    explicit PageList(QWidget* parent);

    void set_count(int count);
    void show_page_state(int index, const StoryPage& page);
    // Marks this item as the page shown, without calling `on_choose`.
    void select(int index);
    QListWidget* items() const { return items_; }

    std::function<void(int)> on_choose;

private:
    QListWidget* items_;
};

}  // namespace quadlift
