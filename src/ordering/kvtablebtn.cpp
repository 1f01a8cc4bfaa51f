/*
 * Paints one slot of an area's row on a table button and runs the commands given to that button.
 * paintSlot leaves the slot's state in pnowcond and pbtrem, and the commands decide from these
 * painted values before they go to the store. A change of table takes two commands: the first
 * chooses the source, the second, with the host's poldpkno no longer zero, moves the order here.
 * Opening a table resets poldpkno, holds a mark on the slot while the ordering form runs and then
 * paints the slot afresh.
 */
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

// Taking and releasing the holder mark both build their key here, so the release meets the row the
// mark was set on.
Cells areaKey(const QString& area)
{
    return {{"areano", textValue(fixedCode(area, 10))}};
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
    // Qt stacks a later child above the earlier ones, so without the raise the two labels would
    // lie over the button when shown.
    execbtn->raise();
}

void Kvtablebtn::paintSlot(const OrderingRow& row, int n)
{
    const std::string btrem = slotColumn("btrem", n);
    // An empty pbtrem means the slot is not merged; a row without the column counts as that.
    pbtrem = row.has(btrem) ? row.text(btrem).trimmed() : QString();
    const QString time = row.text(slotColumn("ttime", n)).trimmed();
    // The state comes from the seating time alone, with the same text change() compares against.
    pnowcond = time.isEmpty() ? QString() : dineInText();
    tbnowcond->setText(pnowcond);
    tbintime->setText(time);
    QString guests = QString::number(row.integer(slotColumn("tmqty", n))) + QStringLiteral("人");
    const db::Decimal amount = row.number(slotColumn("tamo", n));
    // A zero amount is left out: four guests show "4人", and with an amount of 350 and no decimals
    // "4人$350".
    if (amount != db::Decimal())
        guests += u'$' + QString::fromStdString(amount.toString(host_.settings().amountDecimals));
    tbinpno->setText(guests);
    const long long own = row.integer(slotColumn("tabcolor", n));
    // An occupied slot takes the combined colour when merged, else the in-use colour. A free slot
    // takes its own colour when that is above zero, else the empty colour.
    tableform->setColour(
        !time.isEmpty() ? (pbtrem.isEmpty() ? host_.look()._xUseColor : host_.look()._xCombcolor)
                        : (own > 0 ? own : host_.look()._xEmptyColor));
    // The allowed time has no slot number in its column name: one value serves the whole area.
    const long long allowed = row.integer("usetime");
    if (!time.isEmpty() && allowed > 0) {
        if (const auto m = diningMinutes(time, host_.now()))
            setBar(timeShare(*m, allowed));
    } else if (time.isEmpty()) {
        setBar({});
    }
}

std::optional<bool> Kvtablebtn::command(int pcmdtype)
{
    switch (pcmdtype) {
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

void Kvtablebtn::readFailed(const QString&)
{
    core::msgbox(core::text(msg::channelFailed));
}

void Kvtablebtn::emptiedByChange()
{
    TableButtonBase::emptiedByChange();
    // The painted state goes too, so the next command on this button finds a free table without
    // waiting for a repaint.
    pnowcond.clear();
}

std::optional<bool> Kvtablebtn::open()
{
    // Opening a table drops a change whose source was already chosen; otherwise the next change
    // command would take its button for the target.
    host_.poldpkno = 0;
    TableStore& store = host_.store();
    const QString operatorId = core::globals()._xnowuser.trimmed();
    QString area = host_.pnowareano.trimmed();
    int slot = static_cast<int>(ppkno);
    if (!pbtrem.isEmpty()) {
        // A merged slot works on its main table's area, the first character of the number: "A05"
        // gives area "A". The slot is then looked up in that area's row by this button's own
        // number.
        area = pbtrem.left(1);
        const ReadResult r = readAreaRow(store, area);
        if (!r.ok) {
            core::msgbox(core::text(msg::channelFailed));
            return false;
        }
        // An area without a row gives slot 0, for which no mark is taken and nothing is repainted.
        slot = r.rows.empty() ? 0 : slotOf(r.rows.front(), pnowtableno);
    }
    // The holder mark is taken on either path: several workstations share the local
    // tables of a shared store as well.
    const Workstation ws = thisWorkstation();
    const QString id = secondDesignId(ws);
    MarkOutcome mark = MarkOutcome::NoRow;
    // The setting "!" turns the marks off. The outcome then stays NoRow, so the release after the
    // form is skipped as well.
    if (host_.settings().tableHolderCheck != QLatin1String("!") && slot > 0) {
        const MarkResult m =
            takeMark(store, "tstable2", areaKey(area), secondDesignMark(slot), id, ws);
        if (m.outcome == MarkOutcome::Failed) {
            core::msgbox(core::text(msg::channelFailed));
            return false;
        }
        if (m.outcome == MarkOutcome::Held) {
            core::msgbox(core::text(msg::heldBy).arg(m.holder));
            // This path leaves before the start at the end of the method, so it starts the timer
            // itself.
            host_.timer1()->start();
            return std::nullopt;
        }
        mark = m.outcome;
    }
    const QString time = host_.now().toString(QStringLiteral("HH:mm"));
    // Only a slot merged under another number opens the main table with that table's area; a main
    // table, whose pbtrem is its own number, takes the ordinary branch.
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
    // The add mode counts for one opening and was already handed to the form in its arguments.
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
    // Zero means no source is chosen yet, so this button becomes the source, unless it shows a
    // state other than dining.
    if (host_.poldpkno == 0) {
        if (!state.isEmpty() && !dining) {
            core::msgbox(core::text(msg::cannotChange).arg(state));
            endCommand();
            return std::nullopt;
        }
        return chooseChangeSource();
    }
    if (!state.isEmpty()) {
        core::msgbox(core::text(msg::targetNotEmpty));
        endCommand();
        return std::nullopt;
    }
    // Both areas are the first characters of the table numbers, so a move from "A03" to "B07" goes
    // from area "A" to area "B".
    return moveChangeHere([this] {
        return changeSlot(host_.store(), host_.pOldtradeno, host_.pOldtableno.left(1),
                          static_cast<int>(host_.poldpkno), pnowtableno, pnowtableno.left(1),
                          static_cast<int>(ppkno));
    });
}

void Kvtablebtn::clear()
{
    setFrame(Frame::Blue);
    // Only collects the choice, nothing is written to the store. Each key goes in behind a comma,
    // so choosing 3 and then 12 from an empty list gives ",3,12"; a key already there is not added
    // twice.
    if (listHolds(host_.pPklist, ppkno)) {
        core::msgbox(core::text(msg::alreadyChosen));
        return;
    }
    host_.pPklist += u',' + QString::number(ppkno);
}

} // namespace memberpos::ordering
