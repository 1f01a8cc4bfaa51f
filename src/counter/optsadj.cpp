/*
 * Edits how a bill's amount is split among staff, using a temporary work table between the stored
 * opitems rows and the grid. The constructor copies the bill's shares into it and remembers what
 * it read. Edits go to the work table by pkno, and showRows() rebuilds the grid from there, except
 * that cellEdited() refreshes just its own cell. confirm() checks the total, then store() replaces
 * the stored shares in one transaction, refusing if the bill or its shares have changed since they
 * were read. The work table is dropped after a successful store, or otherwise when the dialog
 * closes or is destroyed.
 */
#include "counter/optsadj.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/numberpictures.h"
#include "core/tempfile.h"
#include "counter/messages.h"
#include "framework/errorboundary.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/showgrid.h"
#include "platform/db/createdbf.h"
#include "platform/db/ddl.h"
#include "platform/db/insertrow.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace memberpos::counter {

using text::Decimal;

namespace {

// Amounts are whole numbers when the globals set no decimals.
int amountDecimals()
{
    return core::globals().camodec.value_or(0);
}

QString fieldText(const db::Value& v)
{
    return QString::fromStdString(db::asText(v));
}

} // namespace

Optsadj::Optsadj(QWidget* parent, const QVariantList& args)
    : StaffSplitForm(QStringLiteral("optsadj"), false, parent), tradeno_(args.value(0).toString())
{
    // The dialog works in the caller's set of open tables.
    if (framework::Stdforms* caller = framework::formOf(parent))
        useConnection(caller->session().connection());
    else if (auto* own = qobject_cast<framework::Stdforms*>(parent))
        useConnection(own->session().connection());
    // Taken after the switch above, because useConnection() decides which connection session()
    // works on.
    db::Connection& c = session().connection();

    // 1. The work list.
    db::TableSet areas(session());
    // Two names are kept for the work list: the path, from which dropWorkTable() derives the alias
    // to close, and the table name that the SQL uses.
    workPath_ = core::tempfile(QStringLiteral("F")).toStdString();
    db::OpenTable& work = db::createdbf(
        areas, workPath_,
        {"tradeno C(10)", "salesno C(10)", "salesname C(40)", "comm N(14,4)", "pkno INT"});
    workTable_ = work.table();

    // 2. The logged-in user's department.
    const auto& g = core::globals();
    {
        auto cur =
            c.query("SELECT deptno FROM sales WHERE salesno = ?", {g._xnowuser.toStdString()});
        if (cur->next())
            deptno->setText(fieldText(cur->value(0)).trimmed());
    }
    // 3. The bill.
    {
        auto cur = c.query("SELECT salesno, bonkind, amount FROM outp WHERE tradeno = ?",
                           {tradeno_.trimmed().toStdString()});
        if (cur->next()) {
            found_ = true;
            // Operator and bonus kind are kept exactly as read, untrimmed, because store() matches
            // them against the row in its WHERE clause.
            readSalesno_ = db::asText(cur->value(0));
            readBonkind_ = db::asText(cur->value(1));
            amount_ = db::asDecimal(cur->value(2));
            salesno->setText(QString::fromStdString(readSalesno_));
            bonkind->setText(QString::fromStdString(readBonkind_));
        }
    }
    // 4. Its shares, in stored order, with the staff names.
    if (found_) {
        // readShares_ is the snapshot store() compares with and must not follow the edits. The
        // work rows are numbered afresh: stored pkno 3 and 7 become 1 and 2 in the list.
        readShares_ = storedShares();
        for (const Share& s : readShares_) {
            QString name;
            auto cur =
                c.query("SELECT salesname FROM sales WHERE salesno = ?", {s.salesno.toStdString()});
            if (cur->next())
                name = fieldText(cur->value(0));
            appendRow(s.salesno, name, s.comm);
        }
    }

    grid1 = new QTableWidget(0, 3, this);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->setHorizontalHeaderLabels(
        {core::text(msg::colSalesno), core::text(msg::colSalesname), core::text(msg::colComm)});
    grid1->verticalHeader()->hide();
    grid1->verticalHeader()->setDefaultSectionSize(44);
    grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    grid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid1->setColumnWidth(0, 140);
    grid1->setColumnWidth(1, 220);
    grid1->horizontalHeader()->setStretchLastSection(true);
    // Connected before the first showRows(), so filling the grid also raises cellChanged; the
    // showing_ flag keeps cellEdited() from taking that for typing.
    connect(grid1, &QTableWidget::cellChanged, this, &Optsadj::cellEdited);
    buildFace(grid1);
    showRows();
    start();
}

Optsadj::~Optsadj()
{
    dropWorkTable();
}

void Optsadj::done(int r)
{
    // The work list goes however the dialog closes.
    dropWorkTable();
    StaffSplitForm::done(r);
}

// May be called repeatedly: an empty workTable_ means the work is done, so confirm(), done() and
// the destructor need not know of each other. A DbError ends only the database part; the file and
// the name are still cleared, and no later call tries again.
void Optsadj::dropWorkTable()
{
    if (workTable_.empty())
        return;
    const std::string alias = db::aliasOf(workPath_);
    try {
        session().close(alias);
        db::dropTempTable(session().connection(), workTable_);
    } catch (const db::DbError&) {
        // the connection drops its temporary tables when it ends
    }
    core::erasetemp(QString::fromStdString(workPath_));
    workTable_.clear();
}

// Used by the constructor and again inside store()'s transaction. Both reads must keep the same
// order and conversions, or an unchanged bill would compare as changed. The const_cast is there to
// reach session() from a const method.
std::vector<Optsadj::Share> Optsadj::storedShares() const
{
    std::vector<Share> out;
    auto cur = const_cast<Optsadj*>(this)->session().connection().query(
        "SELECT salesno, comm, pkno FROM opitems WHERE tradeno = ? ORDER BY pkno",
        {tradeno_.trimmed().toStdString()});
    while (cur->next())
        out.push_back(
            {fieldText(cur->value(0)), db::asDecimal(cur->value(1)), db::asInt(cur->value(2))});
    return out;
}

void Optsadj::appendRow(const QString& salesno, const QString& salesname, Decimal comm)
{
    db::Connection& c = session().connection();
    const std::string t = c.dialect().quoteIdent(workTable_);
    // While the dialog is open a row's pkno is its place in the list: the last plus one.
    const std::int64_t key =
        db::asInt(c.scalar("SELECT coalesce(max(pkno), 0) FROM " + t).value_or(db::Value{})) + 1;
    db::insertRow(c, workTable_,
                  {{"tradeno", tradeno_.trimmed().toStdString()},
                   {"salesno", salesno.toStdString()},
                   {"salesname", salesname.toStdString()},
                   {"comm", comm},
                   {"pkno", key}});
}

void Optsadj::showRows()
{
    if (!grid1)
        return;
    db::Connection& c = session().connection();
    // Read before the rows are cleared, which loses the current row; max() turns the -1 of "none"
    // into 0.
    const int keep = std::max(0, grid1->currentRow());
    showing_ = true;
    grid1->setRowCount(0);
    const QString picture = core::getpiccomma(14, amountDecimals());
    auto cur = c.query("SELECT salesno, salesname, comm, pkno FROM " +
                       c.dialect().quoteIdent(workTable_) + " ORDER BY pkno");
    int r = 0;
    while (cur->next()) {
        grid1->insertRow(r);
        auto* code = new QTableWidgetItem(fieldText(cur->value(0)));
        auto* name = new QTableWidgetItem(fieldText(cur->value(1)));
        auto* comm = new QTableWidgetItem(
            framework::pictureText(db::asDecimal(cur->value(2)), picture).trimmed());
        // Only the share can be typed over; code and name come from the staff table or the staff
        // picker.
        code->setFlags(code->flags() & ~Qt::ItemIsEditable);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        comm->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Edits find their row by this key, since grid position and pkno part after a deletion: of
        // keys 1, 2, 3 without 2, positions 0 and 1 hold keys 1 and 3.
        code->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(db::asInt(cur->value(3))));
        grid1->setItem(r, 0, code);
        grid1->setItem(r, 1, name);
        grid1->setItem(r, 2, comm);
        ++r;
    }
    // Restores the cursor within the new list: if position 2 was current and two rows remain,
    // min(2, 1) selects the new last row.
    if (r > 0)
        grid1->setCurrentCell(std::min(keep, r - 1), 2);
    showing_ = false;
}

std::int64_t Optsadj::currentKey() const
{
    const int r = grid1->currentRow();
    if (r < 0 || !grid1->item(r, 0))
        return 0;
    return grid1->item(r, 0)->data(Qt::UserRole).toLongLong();
}

void Optsadj::cellEdited(int row, int column)
{
    if (showing_ || column != 2)
        return;
    const std::int64_t key = grid1->item(row, 0)->data(Qt::UserRole).toLongLong();
    QString typed = grid1->item(row, 2)->text();
    // The picture shows thousands separators that the parser should not meet: "1,250" is read as
    // 1250. Text that is no number counts as 0.
    typed.remove(QLatin1Char(','));
    const Decimal value =
        Decimal::parse(typed.trimmed().toStdString()).value_or(Decimal()).round(amountDecimals());
    db::Connection& c = session().connection();
    c.exec("UPDATE " + c.dialect().quoteIdent(workTable_) + " SET comm = ? WHERE pkno = ?",
           {value, key});
    // The cell shows the value as stored; the table is not rebuilt under its own editor.
    showing_ = true;
    grid1->item(row, 2)->setText(
        framework::pictureText(value, core::getpiccomma(14, amountDecimals())).trimmed());
    showing_ = false;
}

bool Optsadj::eventFilter(QObject* watched, QEvent* event)
{
    // The grid adds a blank row when it takes the focus over an empty list, as the
    // framework's detail grid does.
    if (watched == grid1 && event->type() == QEvent::FocusIn && isEditable() &&
        grid1->rowCount() == 0) {
        appendRow({}, {}, Decimal());
        showRows();
    }
    return StaffSplitForm::eventFilter(watched, event);
}

QAbstractItemView* Optsadj::gridView() const
{
    return grid1;
}

// Added up in Decimal, the type confirm() compares with; an empty list totals 0.
Decimal Optsadj::listTotal()
{
    db::Connection& c = session().connection();
    Decimal total;
    auto cur = c.query("SELECT comm FROM " + c.dialect().quoteIdent(workTable_));
    while (cur->next())
        total += db::asDecimal(cur->value(0));
    return total;
}

void Optsadj::addStaff(const std::vector<StaffPick>& picked)
{
    // New staff start with a share of 0, and the grid is rebuilt once, after the last of them.
    for (const StaffPick& p : picked)
        appendRow(p.salesno, p.salesname, Decimal());
    showRows();
}

void Optsadj::removeCurrent()
{
    const std::int64_t key = currentKey();
    if (key == 0)
        return;
    db::Connection& c = session().connection();
    c.exec("DELETE FROM " + c.dialect().quoteIdent(workTable_) + " WHERE pkno = ?", {key});
    showRows();
}

void Optsadj::clearRows()
{
    db::Connection& c = session().connection();
    c.exec("DELETE FROM " + c.dialect().quoteIdent(workTable_));
    showRows();
}

// nullopt means there is no current row, which a caller can tell from a row whose share is 0. The
// value comes from the work table, not from the formatted cell.
std::optional<Decimal> Optsadj::currentAmount()
{
    const std::int64_t key = currentKey();
    if (key == 0)
        return std::nullopt;
    db::Connection& c = session().connection();
    auto cur = c.query("SELECT comm FROM " + c.dialect().quoteIdent(workTable_) + " WHERE pkno = ?",
                       {key});
    if (!cur->next())
        return std::nullopt;
    return db::asDecimal(cur->value(0));
}

void Optsadj::setCurrentAmount(Decimal amount)
{
    const std::int64_t key = currentKey();
    if (key == 0)
        return;
    db::Connection& c = session().connection();
    c.exec("UPDATE " + c.dialect().quoteIdent(workTable_) + " SET comm = ? WHERE pkno = ?",
           {amount, key});
    showRows();
}

void Optsadj::confirm()
{
    if (!found_) {
        core::msgbox(core::text(msg::splitNoBill));
        return;
    }
    // A bill without an amount (a store-value transaction) takes any split and keeps 0.
    if (!amount_.isZero() && listTotal() != amount_) {
        core::msgbox(core::text(msg::sharesMismatch));
        return;
    }
    // On failure the dialog stays open with the work list intact, because the list is dropped only
    // after store() has returned.
    try {
        store();
    } catch (const db::DbError& e) {
        core::msgbox(framework::errorMessage(e));
        return;
    }
    dropWorkTable();
    core::msgbox(core::text(msg::splitStored));
    accept();
}

void Optsadj::store()
{
    db::Connection& c = session().connection();
    const std::string bill = tradeno_.trimmed().toStdString();
    // The list is read out before the transaction begins, so this does not lengthen the time the
    // bill's row is locked.
    std::vector<Share> rows;
    {
        auto cur = c.query("SELECT salesno, comm FROM " + c.dialect().quoteIdent(workTable_) +
                           " ORDER BY pkno");
        while (cur->next()) {
            const QString code = fieldText(cur->value(0));
            if (!code.trimmed().isEmpty())
                rows.push_back({code, db::asDecimal(cur->value(1)), 0});
        }
    }
    // The three checks below raise the same conflict, which confirm() catches and shows as a
    // message.
    const auto changed = [&bill] {
        return db::DbError(db::DbError::Kind::Conflict,
                           "update conflict in outp: the row tradeno=" + bill +
                               " was changed or deleted by another workstation since it was read");
    };
    db::Transaction tx(c);
    // The bill's row first: it stays locked against the other workstations until the end,
    // and a row whose operator or bonus kind changed meanwhile matches nothing.
    const std::int64_t hit =
        c.exec("UPDATE outp SET salesno = ?, bonkind = ? WHERE tradeno = ? AND salesno = ? AND "
               "bonkind = ?",
               {salesno->text().toStdString(), bonkind->text().toStdString(), bill, readSalesno_,
                readBonkind_});
    if (hit != 1)
        throw changed();
    {
        // The amount is not part of the UPDATE's condition, yet confirm() checked the total
        // against the amount as first read. If it has changed since, that check no longer holds.
        auto cur = c.query("SELECT amount FROM outp WHERE tradeno = ?", {bill});
        if (!cur->next() || db::asDecimal(cur->value(0)) != amount_)
            throw changed();
    }
    // Catches a change the bill's row does not reveal: another workstation may have saved a new
    // split with the same operator and bonus kind, so the UPDATE above still matched.
    if (storedShares() != readShares_)
        throw changed();
    c.exec("DELETE FROM opitems WHERE tradeno = ?", {bill});
    // Stored rows are numbered from 1 without gaps, whatever keys the list had: 1, 3, 4 are stored
    // as 1, 2, 3.
    std::int64_t pkno = 0;
    for (const Share& s : rows)
        db::insertRow(c, "opitems",
                      {{"tradeno", bill},
                       {"salesno", s.salesno.toStdString()},
                       {"comm", s.comm},
                       {"pkno", ++pkno}});
    tx.commit();
}

} // namespace memberpos::counter
