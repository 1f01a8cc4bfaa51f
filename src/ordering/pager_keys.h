#pragma once
// A grid's pager `point1`: 上頁 and 下頁 side by side, filling the pager's place, never
// taking the focus. What a click turns is the pager's own.
#include <QFrame>

namespace memberpos::framework {
class Scmdbtn;
}

namespace memberpos::ordering {

class PagerKeys : public QFrame {
    Q_OBJECT
public:
    framework::Scmdbtn* backbtn() const { return back_; }
    framework::Scmdbtn* nextbtn() const { return next_; }

protected:
    // `margin` around the two keys, each at least `least` pixels square.
    PagerKeys(QWidget* parent, int margin, int least);
    // A click: one step back or on; false after a failed read.
    virtual bool turn(bool forward) = 0;

private:
    framework::Scmdbtn* back_;
    framework::Scmdbtn* next_;
};

} // namespace memberpos::ordering
