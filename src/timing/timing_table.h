#pragma once

#include <functional>

#include <QTableView>

namespace quadlift {

// The animatic's rows. Typing a hold starts in the current row's hold field
// whichever column has the focus, and the play keys reach the player.
class TimingTable : public QTableView {
public:
    explicit TimingTable(QWidget* parent);

    // Opens the row's hold field, its text selected.
    void edit_hold(int row);
    // The rows selected, in order; the current one when none is.
    std::vector<int> chosen_rows() const;

    // Space, Left, Right, Home: true when taken.
    std::function<bool(int key)> on_play_key;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quadlift
