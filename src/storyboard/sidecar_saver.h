#pragma once

#include <functional>
#include <set>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace quadlift {

// Writes pages' marks files at most once per interval: a change after a
// quiet spell is written at once, a run of quick changes (a corner dragged
// about) when the interval is up, so that the last state is always written.
class SidecarSaver : public QObject {
public:
    static constexpr int interval_ms = 200;

    explicit SidecarSaver(std::function<void(int)> write);

    // The page's marks changed.
    void request(int index);
    // Writes every page still waiting, now.
    void flush();
    bool waiting() const { return !waiting_.empty(); }

private:
    void write_waiting();

    std::function<void(int)> write_;
    QTimer timer_;
    QElapsedTimer since_write_;
    std::set<int> waiting_;
};

}  // namespace quadlift
