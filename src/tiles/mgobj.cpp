/*
 * Shows one goods item from plain properties and turns a click on the tile into a loan or a
 * return. The properties are the state, and `refresh()` copies them into the boxes and decides
 * which rows are visible, so a changed property is not seen until it runs. A click reaches
 * `touch()`, which chooses `lend()` or `takeBack()` by `pgstatus`. Each of these opens a form by
 * name, takes its answer as the new status, brings the loan properties into line with it and then
 * asks for a redraw.
 */
#include "tiles/mgobj.h"

#include "core/messages.h"
#include "framework/formregistry.h"
#include "framework/rangepicks.h"
#include "input/tiles.h"
#include "tiles/messages.h"
#include "tiles/mgobj_loans.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStringList>

#include <initializer_list>

namespace memberpos::tiles {

Mgobj::Mgobj(LendHost& host, const QString& name, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(name);
    setMinimumSize(150, 96);
    const core::Message* captions[] = {&msg::lendCode, &msg::lendName, &msg::lendMember,
                                       &msg::lendUntil};
    for (int i = 0; i < 4; ++i) {
        labels_[i] = new QLabel(core::text(*captions[i]), this);
        labels_[i]->setObjectName(QStringLiteral("Slabel%1").arg(i + 1));
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setObjectName(QStringLiteral("Stextbox%1").arg(i + 1));
        boxes_[i]->setReadOnly(true);
        boxes_[i]->setFrame(false);
        boxes_[i]->setFocusPolicy(Qt::NoFocus);
        boxes_[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Kept on top of the labels and boxes so that a click anywhere on the tile reaches it.
    shape3_ = new input::TouchKey(QStringLiteral("Shape3"), {}, this);
    shape3_->setOverPicture(true);
    shape3_->raise();
    connect(shape3_, &QAbstractButton::clicked, this, [this] { touch(); });
    setStyleSheet(
        QStringLiteral("QLabel, QLineEdit { font-size: 15px; background: transparent; }"));
}

// Expects three comma-separated numbers from 0 to 255, with blanks around them allowed: "255,
// 240,0" is a colour, while "256,0,0" or "10,20" gives white.
QColor Mgobj::background() const
{
    const QStringList parts = prgb.split(u',');
    if (parts.size() != 3)
        return Qt::white;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || rgb[i] < 0 || rgb[i] > 255)
            return Qt::white;
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

void Mgobj::resizeEvent(QResizeEvent*)
{
    const int w = width(), h = height();
    const int row = h / 4;
    // At 150 by 96 a row is 24 high, the label 50 wide, and the box runs from 54 to 146.
    const int label = std::min(84, w / 3);
    for (int i = 0; i < 4; ++i) {
        labels_[i]->setGeometry(4, i * row, label, row);
        boxes_[i]->setGeometry(4 + label, i * row, w - label - 8, row);
    }
    shape3_->setGeometry(0, 0, w, h);
}

void Mgobj::refresh()
{
    boxes_[0]->setText(pgoodno);
    boxes_[1]->setText(pgoodname);
    boxes_[2]->setText(pctmno.trimmed() + u'/' + pctmname.trimmed());
    boxes_[3]->setText(pbedate.isValid() ? framework::shownDate(pbedate) : QString());
    // Setting the text leaves the cursor at the end, which would show only the tail of a long code
    // or name.
    boxes_[0]->setCursorPosition(0);
    boxes_[1]->setCursorPosition(0);

    QPalette p = palette();
    p.setColor(QPalette::Window, background());
    setPalette(p);
    // A free tile paints its background and hides the two loan rows; a lent one shows them and
    // paints none. `pshow` overrides both, and then a blank code hides the goods rows too.
    bool opaque = pgstatus;
    bool goods = true;
    bool loan = !pgstatus;
    if (pshow) {
        opaque = false;
        loan = false;
        goods = !pgoodno.trimmed().isEmpty();
    }
    setAutoFillBackground(opaque);
    for (int i = 0; i < 4; ++i) {
        const bool shown = i < 2 ? goods : loan;
        labels_[i]->setVisible(shown);
        boxes_[i]->setVisible(shown);
    }
    update();
}

bool Mgobj::touch()
{
    if (pgoodno.trimmed().isEmpty())
        return false;
    if (pgstatus)
        lend();
    else
        takeBack();
    return true;
}

void Mgobj::lend()
{
    // Starts as free, so a form closed without an answer lends nothing; "F" is the answer that
    // means lent.
    bool lChkmark = true;
    const auto answer = framework::openForm(QStringLiteral("borrowadd"), {pgoodno, pctmno}, this);
    if (answer && (*answer == kChkmarkTrue || *answer == kChkmarkFalse))
        lChkmark = *answer == kChkmarkTrue;
    pgstatus = lChkmark;
    // The answer carries only the mark, so the loan's details are read back from the store. If the
    // item is not found there, the old member and number stay and the date becomes null.
    if (!lChkmark) {
        db::Connection& c = host_.lendConnection();
        QString ctmno = pctmno, btradeno = ptradeno, goodname = pgoodname;
        QDate bedate;
        if (const auto item = lendItem(c, pgoodno)) {
            ctmno = item->ctmno;
            btradeno = item->btradeno;
            bedate = item->bedate;
            goodname = item->goodname;
        }
        pctmno = ctmno;
        pctmname = memberName(c, ctmno);
        ptradeno = btradeno;
        pbedate = bedate;
        pgoodname = goodname;
    }
    host_.refreshAll();
}

void Mgobj::takeBack()
{
    // Starts as lent, the reverse of `lend()`: without an explicit "T" the loan details stay on
    // the tile.
    bool lChkmark = false;
    const auto answer =
        framework::openForm(QStringLiteral("retboradd"), {pgoodno, pctmno, ptradeno}, this);
    if (answer && (*answer == kChkmarkTrue || *answer == kChkmarkFalse))
        lChkmark = *answer == kChkmarkTrue;
    pgstatus = lChkmark;
    if (lChkmark) {
        pctmno.clear();
        pctmname.clear();
        ptradeno.clear();
        pbedate = QDate();
    }
    refresh();
}

} // namespace memberpos::tiles
