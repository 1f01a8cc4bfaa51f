#pragma once
// checkcard: the reader test of the advanced settings. "檢查" reads the card number of the
// card in the reader and closes with it (empty when none was read); the close picture
// closes with the empty text.
#include "members/chipcard_dialog.h"

class QPushButton;

namespace memberpos::members {

class Checkcard : public ChipDialog {
    Q_OBJECT

public:
    Checkcard(QWidget* parent = nullptr, const QVariantList& args = {});
    QPushButton* checkButton() const { return check_; }
    QPushButton* closeButton() const { return close_; }

private:
    QPushButton* check_;
    QPushButton* close_;
};

} // namespace memberpos::members
