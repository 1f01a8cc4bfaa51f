#pragma once
// The simplified edition's directory button: a touch makes its directory the current one
// and fills the item grid with the directory's first page of items.
#include "ordering/button_picture.h"
#include "ordering/buttons.h"

namespace memberpos::ordering {

class Tmenubtn : public Ordbtn, public ButtonPicture {
    Q_OBJECT
public:
    explicit Tmenubtn(OrderingHost& host, QWidget* parent = nullptr);
    bool touch() override;
    void refreshFace() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// A directory touch on any simplified host: the item grid cleared, counted and filled with
// the directory's first page. False after a failed read (the grid stays cleared).
bool directoryTouch(OrderingHost& host, const QString& directory);

} // namespace memberpos::ordering
