#pragma once
// A settings box that holds at most `width` Big5 bytes: typing past the width is cut on a
// character boundary, the caret kept where it was.
class QLineEdit;

namespace memberpos::settingsforms {

void limitToBig5(QLineEdit* box, int width);

} // namespace memberpos::settingsforms
