#include "ordering/kvtablebtn.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "ordering/helpers.h"
#include "ordering/messages.h"
#include "ordering/tsmap_host.h"
#include "ordering/tsmap_messages.h"
#include "ordering/tsorder.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace memberpos::ordering {

namespace {

db::Value text(const QString& s)
{
    return db::Value{s.toStdString()};
}

Cells areaKey(const QString& area)
{
    return {{"areano", text(fixedCode(area, 10))}};
}

} // namespace

QString dineInText()
{
    return core::text(msg::dineIn);
}

Kvtablebtn::Kvtablebtn(TableMapHost& host, QWidget* parent) : TableButtonBase(host, parent)
{
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->hide();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();
    execbtn->raise();
}

void Kvtablebtn::paintSlot(const OrderingRow& row, int n)
{
    const std::string btrem = slotColumn("btrem", n);
    pbtrem = row.has(btrem) ? row.text(btrem).trimmed() : QString();
    const QString time = row.text(slotColumn("ttime", n)).trimmed();
    pnowcond = time.isEmpty() ? QString() : dineInText();
    tbnowcond->setText(pnowcond);
    tbintime->setText(time);
    QString guests = QString::number(row.integer(slotColumn("tmqty", n))) + QStringLiteral("人");
    const db::Decimal amount = row.number(slotColumn("tamo", n));
    if (amount != db::Decimal())
        guests += u'$' + QString::fromStdString(amount.toString(host_.settings().amountDecimals));
    tbinpno->setText(guests);
    const long long own = row.integer(slotColumn("tabcolor", n));
    tableform->setColour(
        !time.isEmpty() ? (pbtrem.isEmpty() ? host_.look()._xUseColor : host_.look()._xCombcolor)
                        : (own > 0 ? own : host_.look()._xEmptyColor));
    const long long allowed = row.integer("usetime");
    if (!time.isEmpty() && allowed > 0) {
        if (const auto m = diningMinutes(time, host_.now()))
            setBar(timeShare(*m, allowed));
    } else if (time.isEmpty()) {
        setBar({});
    }
}

void Kvtablebtn::endCommand()
{
    host_.pcmdtype = 0;
    host_.timer1()->start();
}

std::optional<bool> Kvtablebtn::touch()
{
    if (tbnowcond->text().trimmed() == QString::fromUtf8(kPaid) && host_.pcmdtype != 1) {
        core::msgbox(core::text(msg::paidFirst));
        return false;
    }
    if (prunmode >= 1) {
        if (host_.pTablesize || host_.pTablemove)
            return std::nullopt;
        if (host_.pprepkno != 0)
            if (auto* b = sibling<Kvtablebtn>(host_.pprepkno))
                b->setFrame(Frame::None);
        setFrame(Frame::Red);
        host_.pprepkno = ppkno;
        return std::nullopt;
    }
    host_.timer1()->stop();
    switch (host_.pcmdtype) {
    case 0:
        return open();
    case 3:
        return change();
    case 1:
        clear();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<bool> Kvtablebtn::open()
{
    host_.poldpkno = 0;
    TableStore& store = host_.store();
    const QString operatorId = core::globals()._xnowuser.trimmed();
    QString area = host_.pnowareano.trimmed();
    int slot = static_cast<int>(ppkno);
    if (!pbtrem.isEmpty()) {
        area = pbtrem.left(1);
        const ReadResult r = readAreaRow(store, area);
        if (!r.ok) {
            core::msgbox(core::text(msg::channelFailed));
            return false;
        }
        slot = r.rows.empty() ? 0 : slotOf(r.rows.front(), pnowtableno);
    }
    // The holder mark is taken on either path: several workstations share the local
    // tables of a shared store as well.
    const Workstation ws = thisWorkstation();
    const QString id = secondDesignId(ws);
    MarkOutcome mark = MarkOutcome::NoRow;
    if (host_.settings().tableHolderCheck != QLatin1String("!") && slot > 0) {
        const MarkResult m =
            takeMark(store, "tstable2", areaKey(area), secondDesignMark(slot), id, ws);
        if (m.outcome == MarkOutcome::Failed) {
            core::msgbox(core::text(msg::channelFailed));
            return false;
        }
        if (m.outcome == MarkOutcome::Held) {
            core::msgbox(core::text(msg::heldBy).arg(m.holder));
            host_.timer1()->start();
            return std::nullopt;
        }
        mark = m.outcome;
    }
    const QString time = host_.now().toString(QStringLiteral("HH:mm"));
    if (!pbtrem.isEmpty() && pbtrem != pnowtableno)
        framework::openForm(
            host_.orderingForm(),
            Tsorder::tableArgs({pbtrem, time, pbtrem.left(1), operatorId, host_.paddmode}),
            host_.hostWidget());
    else
        framework::openForm(host_.orderingForm(),
                            Tsorder::tableArgs({pnowtableno, time, host_.pnowareano.trimmed(),
                                                operatorId, host_.paddmode}),
                            host_.hostWidget());
    // The mark goes when the ordering form closes, or every other workstation would be
    // refused from then on.
    if (mark == MarkOutcome::Taken &&
        !releaseMark(store, "tstable2", areaKey(area), secondDesignMark(slot), id).ok)
        core::msgbox(core::text(msg::writeFailed));
    host_.paddmode = false;
    const ReadResult r = readAreaRow(store, area);
    if (!r.ok) {
        core::msgbox(core::text(msg::channelFailed));
        return false;
    }
    if (!r.rows.empty() && slot > 0)
        paintSlot(r.rows.front(), slot);
    host_.timer1()->start();
    return std::nullopt;
}

std::optional<bool> Kvtablebtn::change()
{
    const QString state = pnowcond.trimmed();
    const bool dining = !state.isEmpty() && state == dineInText();
    if (host_.poldpkno == 0) {
        if (!state.isEmpty() && !dining) {
            core::msgbox(core::text(msg::cannotChange).arg(state));
            endCommand();
            return std::nullopt;
        }
        const ReadResult order = openOrder(host_.store(), pnowtableno);
        if (!order.ok) {
            core::msgbox(core::text(msg::channelFailed));
            return false;
        }
        if (order.rows.empty()) {
            core::msgbox(core::text(msg::noOrderToChange));
            endCommand();
            return std::nullopt;
        }
        host_.poldpkno = ppkno;
        host_.pOldtradeno = order.rows.front().text("tradeno").trimmed();
        host_.pOldtableno = pnowtableno;
        setFrame(Frame::Blue);
        return std::nullopt;
    }
    if (!state.isEmpty()) {
        core::msgbox(core::text(msg::targetNotEmpty));
        endCommand();
        return std::nullopt;
    }
    if (core::msgbox(core::text(msg::changeTo).arg(pnowtableno)) == core::kAnswerYes) {
        const ChangeResult r =
            changeSlot(host_.store(), host_.pOldtradeno, host_.pOldtableno.left(1),
                       static_cast<int>(host_.poldpkno), pnowtableno, pnowtableno.left(1),
                       static_cast<int>(ppkno));
        if (!r.ok) {
            core::msgbox(core::text(msg::saveFailed).arg(r.error));
        } else {
            core::msgbox(core::text(msg::changed));
            if (auto* b = sibling<Kvtablebtn>(host_.poldpkno)) {
                b->setFrame(Frame::None);
                b->setBar({});
                b->pnowcond.clear();
            }
        }
    }
    if (auto* b = sibling<Kvtablebtn>(host_.poldpkno))
        b->setFrame(Frame::None);
    host_.poldpkno = 0;
    host_.pOldtableno.clear();
    host_.pOldtradeno.clear();
    endCommand();
    return std::nullopt;
}

void Kvtablebtn::clear()
{
    setFrame(Frame::Blue);
    if (listHolds(host_.pPklist, ppkno)) {
        core::msgbox(core::text(msg::alreadyChosen));
        return;
    }
    host_.pPklist += u',' + QString::number(ppkno);
}

} // namespace memberpos::ordering
