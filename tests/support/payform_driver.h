#pragma once
// Answering the dialogs a checkout opens, as a cashier does: each payment dialog by the
// next action of a list, the troubleshooting window by its OK button.
#include "counter/errorhint.h"
#include "counter/payform.h"
#include "input/tiles.h"
#include "input/touchwidgets.h"

#include <QApplication>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <deque>

namespace memberpos::test {

// What the cashier does in the payment dialog each time it opens.
enum class Pay { ExactCash, Cancel, CloseOnly };

// Answers the dialogs the checkout opens, in turn: each payment dialog by the next
// action, the troubleshooting window by its OK button.
class ModalDriver : public QObject {
public:
    ModalDriver()
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }
    std::deque<Pay> pays;
    int payforms = 0;
    int errorhints = 0;

private:
    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        // Marked on the widget: a later dialog can come at the address of an earlier one.
        if (!w || w->property("driven").toBool())
            return;
        w->setProperty("driven", true);
        if (auto* p = qobject_cast<counter::Payform*>(w)) {
            ++payforms;
            const Pay a = pays.empty() ? Pay::Cancel : pays.front();
            if (!pays.empty())
                pays.pop_front();
            if (a == Pay::ExactCash)
                QTest::mouseClick(p->tile(7)->area(), Qt::LeftButton);
            else if (a == Pay::Cancel)
                QTest::mouseClick(p->area(1), Qt::LeftButton);
            else
                p->done(QDialog::Rejected); // closed without completion or cancel
        } else if (auto* e = qobject_cast<counter::Errorhint*>(w)) {
            ++errorhints;
            QTest::mouseClick(e->okButton(), Qt::LeftButton);
        }
    }
    QTimer timer_;
};

} // namespace memberpos::test
