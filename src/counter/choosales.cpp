/*
 * Shows the staff rows of a work table with a tick box each and leaves the ticked ones in that
 * table as the answer. The constructor copies the table into `rows_`, and from then on the boxes
 * write their state there and the database is not touched. finish() writes `rows_` back, so the
 * caller learns the choice by reading the table again. The grid's row numbers double as indexes
 * into `rows_`, so the two must keep the same order and length.
 */
#include "counter/choosales.h"

#include "core/messages.h"
#include "counter/messages.h"
#include "framework/formregistry.h"
#include "framework/list_moves.h"
#include "input/keypad_messages.h"
#include "platform/db/connection.h"
#include "platform/db/insertrow.h"
#include "platform/db/session.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace memberpos::counter {

namespace {

QPushButton* button(QWidget* parent, const char* name, const core::Message& caption)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Keeps Enter from pressing a button, which QDialog's automatic default would otherwise allow.
    b->setAutoDefault(false);
    b->setMinimumSize(88, 44);
    return b;
}

} // namespace

// The first argument names the work table, which must be readable through this dialog's own
// session and have the columns chkmk, salesno and salesname.
Choosales::Choosales(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("choosales"), parent), table_(args.value(0).toString().toStdString())
{
    setWindowTitle(core::text(msg::choosalesTitle));
    setWindowFlag(Qt::FramelessWindowHint, true);
    pxytype = 5;
    setPcondflag(framework::kEditing);
    setStyleSheet(QStringLiteral("font-size: 16px;"));

    db::Connection& c = session().connection();
    const std::string t = c.dialect().quoteIdent(table_);
    {
        auto cur = c.query("SELECT chkmk, salesno, salesname FROM " + t);
        // A chkmk of 1 starts out ticked. pickStaff() fills the column with 0, so its list opens
        // with nothing chosen.
        while (cur->next())
            rows_.push_back({db::asInt(cur->value(0)) == 1,
                             QString::fromStdString(db::asText(cur->value(1))),
                             QString::fromStdString(db::asText(cur->value(2)))});
    }

    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(core::text(msg::choosalesTitle), this);
    title->setObjectName(QStringLiteral("Slabel1"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);

    grid1 = new QTableWidget(int(rows_.size()), 3, this);
    grid1->setObjectName(QStringLiteral("Grid1"));
    grid1->setHorizontalHeaderLabels(
        {core::text(msg::colChoose), core::text(msg::colSalesno), core::text(msg::colSalesname)});
    grid1->verticalHeader()->hide();
    // move() divides by this same 44 to work out a page, so the two figures have to change
    // together.
    grid1->verticalHeader()->setDefaultSectionSize(44);
    grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid1->setColumnWidth(0, 70);
    grid1->setColumnWidth(1, 140);
    grid1->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < int(rows_.size()); ++r) {
        auto* box = new QCheckBox(grid1);
        box->setObjectName(QStringLiteral("Check%1").arg(r + 1));
        box->setChecked(rows_[std::size_t(r)].ticked);
        box->setStyleSheet(QStringLiteral("QCheckBox { margin-left: 22px; }"
                                          "QCheckBox::indicator { width: 26px; height: 26px; }"));
        // Connected after setChecked(), so the initial state causes no signal. The lambda keeps
        // the row number and not a reference; this holds because `rows_` is not resized or
        // reordered once the grid is built.
        connect(box, &QCheckBox::toggled, this,
                [this, r](bool on) { rows_[std::size_t(r)].ticked = on; });
        grid1->setCellWidget(r, 0, box);
        grid1->setItem(r, 1, new QTableWidgetItem(rows_[std::size_t(r)].salesno));
        grid1->setItem(r, 2, new QTableWidgetItem(rows_[std::size_t(r)].salesname));
    }
    // Starts on column 1 because column 0 is covered by the tick box widget; move() stays on
    // column 1 too.
    if (!rows_.empty())
        grid1->setCurrentCell(0, 1);
    outer->addWidget(grid1, 1);

    auto* bar = new QHBoxLayout;
    topbtn = button(this, "topbtn", msg::keyFirst);
    pgupbtn = button(this, "pgupbtn", msg::keyPageUp);
    pgdnbtn = button(this, "pgdnbtn", msg::keyPageDown);
    endbtn = button(this, "endbtn", msg::keyLast);
    allbtn = button(this, "allbtn", msg::selectAll);
    nonebtn = button(this, "nonebtn", msg::selectNone);
    okbtn = button(this, "okbtn", input::msg::ok);
    closebtn = button(this, "closebtn", msg::close);
    for (QPushButton* b : moveButtons())
        bar->addWidget(b);
    bar->addStretch(1);
    for (QPushButton* b : {allbtn, nonebtn, okbtn, closebtn})
        bar->addWidget(b);
    outer->addLayout(bar);

    connectMoves(this, [this](int how) { move(how); });
    connect(allbtn, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(nonebtn, &QPushButton::clicked, this, [this] { tickAll(false); });
    // OK and the close key do the same: the caller adds whatever is left ticked.
    connect(okbtn, &QPushButton::clicked, this, &Choosales::finish);
    connect(closebtn, &QPushButton::clicked, this, &Choosales::finish);
    resize(620, 560);
    start();
}

// Goes through the boxes instead of `rows_`: each box that changes emits toggled, which updates
// its row, so screen and data agree. The cast relies on column 0 holding a QCheckBox in every row,
// as the constructor sets it.
void Choosales::tickAll(bool on)
{
    for (int r = 0; r < grid1->rowCount(); ++r)
        static_cast<QCheckBox*>(grid1->cellWidget(r, 0))->setChecked(on);
}

// With 5 staff listed and 2 ticked, the table ends with those 2 rows; with none ticked it ends
// empty and the caller adds nobody. The delete and the inserts share one transaction, so no
// half-written list is committed, and accept() is reached just after the commit succeeded.
void Choosales::finish()
{
    db::Connection& c = session().connection();
    const std::string t = c.dialect().quoteIdent(table_);
    // The work table keeps the ticked rows in their order: written anew, since its rows
    // carry no key of their own.
    db::Transaction tx(c);
    c.exec("DELETE FROM " + t);
    for (const Row& r : rows_)
        if (r.ticked)
            db::insertRow(c, table_,
                          {{"chkmk", std::int64_t(1)},
                           {"salesno", r.salesno.toStdString()},
                           {"salesname", r.salesname.toStdString()}});
    tx.commit();
    accept();
}

void Choosales::move(int how)
{
    const int n = grid1->rowCount();
    if (n == 0)
        return;
    // At least one row per page, however low the viewport. Below, currentRow() is -1 when nothing
    // is current, and the max() turns that into the first row.
    const int page = std::max(1, grid1->viewport()->height() / 44);
    const int row = framework::movedRow(how, std::max(0, grid1->currentRow()), n, page);
    grid1->setCurrentCell(row, 1);
    grid1->scrollTo(grid1->model()->index(row, 1));
}

} // namespace memberpos::counter
