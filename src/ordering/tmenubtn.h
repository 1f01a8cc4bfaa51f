#pragma once
// The simplified edition's directory button: a touch makes its directory the current one
// and fills the item grid with the directory's first page of items.
#include "ordering/buttons.h"

class QLabel;

namespace memberpos::ordering {

class Tmenubtn : public Ordbtn {
    Q_OBJECT
public:
    explicit Tmenubtn(OrderingHost& host, QWidget* parent = nullptr);
    bool touch() override;
    void refreshFace() override;
    QLabel* image1() const { return image1_; }
    // Set by the host: the button shows its picture.
    bool pimgmk = false;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* image1_;
};

// A directory touch on any simplified host: the item grid cleared, counted and filled with
// the directory's first page. False after a failed read (the grid stays cleared).
bool directoryTouch(OrderingHost& host, const QString& directory);

} // namespace memberpos::ordering
