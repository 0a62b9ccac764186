#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

namespace quadlift {

class TimeBar;

// The panel playing, fitted in a large view, with the time it has left and
// the bar of the whole running time below.
class PlayView : public QWidget {
public:
    explicit PlayView(QWidget* parent);

    void show_picture(const QImage& picture);
    // "Panel 3 of 12" and its frames left as "1+12".
    void show_place(const QString& panel, const QString& left);
    TimeBar* bar() const { return bar_; }
    QLabel* left_label() const { return left_; }
    QLabel* panel_label() const { return panel_; }
    const QImage& picture() const { return picture_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QLabel* screen_;
    QLabel* panel_;
    QLabel* left_;
    TimeBar* bar_;
    QImage picture_;
};

}  // namespace quadlift
