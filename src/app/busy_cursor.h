#pragma once

#include <QApplication>
#include <QCursor>

namespace quadlift {

// Shows the busy cursor while alive: around long work on the page, never
// around a dialog that waits for the user. Restored on every path out.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace quadlift
