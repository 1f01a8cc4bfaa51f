/*
 * Lets the user mark unpaid instalment periods and records the marked ones as paid. The
 * constructor copies a work table into periods_, and from then on a grid row and its entry in
 * periods_ share one index, on which toggling, paging and confirming rely. confirm writes the
 * marks in one transaction and closes through settled. When the outcome of the commit is unknown,
 * unconfirmed_ keeps the save's token, the marks are frozen, and the next confirm has to resolve
 * that state before it writes.
 */
#include "instalments/lookoutinstpay.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/runtime_options.h"
#include "core/settings_catalogue.h"
#include "database/sys_tables.h"
#include "framework/errorboundary.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "input/touchwidgets.h"
#include "instalments/counter_window.h"
#include "instalments/messages.h"
#include "ledger/savecheck.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "touchkit/form_parts.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace memberpos::instalments {

using text::Decimal;

namespace {

// page divides by this height to learn how many rows fit, so the grid's section size must use the
// same value.
constexpr int kRowHeight = 48;

// Header labels and widths are filled by position and must follow this order. kColumns stands last
// and so gives the number of columns, seven.
enum Column { Select, Due, Month, Mark, Goods, Amount, Rem, kColumns };

QString textOf(const db::Value& v)
{
    return QString::fromStdString(db::asText(v)).trimmed();
}

} // namespace

// Reads the periods before the grid is built, because their number sizes it. Without a table name
// the window opens with an empty grid, which moveTo and page allow for.
Lookoutinstpay::Lookoutinstpay(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("lookoutinstpay"), parent)
{
    // The caption is the window's name in the operation log; the window has no title bar.
    frameOverCounter(this, QStringLiteral("客戶資料瀏覽視窗"), 16);

    db::Connection& c = session().connection();
    const std::string work = args.value(0).toString().toStdString();
    if (!work.empty()) {
        // The table name is an identifier, so it is quoted into the text and not bound. The left
        // join keeps a period whose goods record is missing, with a blank name. No column shows
        // pkno; it is read because confirm needs it to find the record.
        auto q = c.query("SELECT w.tradeno, w.tradedate, w.month, g.goodname, w.rem, w.amount, "
                         "w.pkno FROM " +
                         c.dialect().quoteIdent(work) +
                         " w LEFT JOIN goods g ON g.goodno = w.goodno "
                         "ORDER BY w.tradeno, w.tradedate, w.month");
        while (q->next())
            periods_.push_back({textOf(q->value(0)), textOf(q->value(1)), textOf(q->value(2)),
                                textOf(q->value(3)), textOf(q->value(4)),
                                db::asDecimal(q->value(5)), db::asInt(q->value(6)), false});
    }

    auto* top = new QVBoxLayout(this);
    auto* title = new QLabel(core::text(msg::settleTitle), this);
    title->setObjectName(QStringLiteral("lbltitle"));
    title->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: #1b4f8a;"));
    top->addWidget(title);

    grid = new QTableWidget(int(periods_.size()), kColumns, this);
    grid->setObjectName(QStringLiteral("grid1"));
    grid->setHorizontalHeaderLabels({QStringLiteral("選取"), QStringLiteral("付款日期"),
                                     QStringLiteral("期數"), QStringLiteral("付款"),
                                     QStringLiteral("品項名稱"), QStringLiteral("金額"),
                                     QStringLiteral("備註")});
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // toInt gives 0 for a setting that is blank or no number.
    const int amountDecimals = core::mark(core::marks::amount_decimals).trimmed().toInt();
    for (int r = 0; r < int(periods_.size()); ++r) {
        const Period& p = periods_[std::size_t(r)];
        auto* b = new QPushButton(core::text(msg::select), grid);
        b->setObjectName(QStringLiteral("select%1").arg(r));
        // Otherwise Enter could press a row's button and flip a mark unnoticed.
        b->setAutoDefault(false);
        // The captured row number stays right only while rows are neither sorted nor removed.
        connect(b, &QPushButton::clicked, this, [this, r] { toggle(r); });
        grid->setCellWidget(r, Select, b);
        const auto cell = [&](int col, const QString& text, Qt::Alignment align = Qt::AlignLeft) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(align | Qt::AlignVCenter);
            grid->setItem(r, col, item);
        };
        // The period itself keeps the ISO text, which confirm compares with tradedate; only the
        // cell gets the display form.
        cell(Due, core::formatDate(QDate::fromString(p.due, Qt::ISODate)));
        cell(Month, p.month, Qt::AlignCenter);
        // Created although it is empty, because toggle writes to this item without a null test.
        cell(Mark, QString(), Qt::AlignCenter);
        cell(Goods, p.goodname);
        cell(Amount, QString::fromStdString(p.amount.toString(amountDecimals)), Qt::AlignRight);
        cell(Rem, p.rem);
    }
    // The last width is not applied: the loop stops before it, and the remarks column stretches
    // over what the first six, 670 pixels together, leave free.
    const int widths[] = {80, 130, 60, 60, 220, 120, 0};
    for (int col = 0; col < kColumns - 1; ++col)
        grid->setColumnWidth(col, widths[col]);
    grid->horizontalHeader()->setStretchLastSection(true);
    top->addWidget(grid, 1);
    // Gives the paging buttons a row to start from.
    if (!periods_.empty())
        grid->setCurrentCell(0, Due);

    auto* buttons = new QHBoxLayout;
    const auto move = [this, buttons](const char* name, const core::Message& caption) {
        auto* b = new QPushButton(core::text(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumSize(88, 52);
        buttons->addWidget(b);
        return b;
    };
    topButton = move("topbtn", msg::first);
    upButton = move("prevbtn", msg::pageUp);
    downButton = move("nextbtn", msg::pageDown);
    endButton = move("endbtn", msg::last);
    buttons->addStretch(1);
    okImage = touchkit::image(this, "okimage", "ok.png", msg::ok);
    cancelImage = touchkit::image(this, "cancelimage", "del.png", msg::cancel);
    for (input::PictureButton* b : {okImage, cancelImage}) {
        b->setFixedSize(96, 52);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(topButton, &QPushButton::clicked, this, [this] { moveTo(0); });
    // Without periods this passes -1, and moveTo returns before using it.
    connect(endButton, &QPushButton::clicked, this, [this] { moveTo(int(periods_.size()) - 1); });
    connect(upButton, &QPushButton::clicked, this, [this] { page(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { page(1); });
    connect(okImage, &QToolButton::clicked, this, [this] { confirm(); });
    connect(cancelImage, &QToolButton::clicked, this, [this] { reject(); });
    setFixedSize(820, 560);
    Stdforms::start({});
}

QPushButton* Lookoutinstpay::selectButton(int row) const
{
    return qobject_cast<QPushButton*>(grid->cellWidget(row, Select));
}

// Reads the cell, not periods_; toggle keeps the two in step. A row without an item gives an empty
// string.
QString Lookoutinstpay::mark(int row) const
{
    const QTableWidgetItem* item = grid->item(row, Mark);
    return item ? item->text() : QString();
}

// Changes the flag that confirm reads together with the V that the user sees; if they parted,
// periods would be settled that do not look marked. The row also becomes current, so paging goes
// on from it.
void Lookoutinstpay::toggle(int row)
{
    Period& p = periods_[std::size_t(row)];
    p.marked = !p.marked;
    grid->item(row, Mark)->setText(p.marked ? QStringLiteral("V") : QString());
    grid->setCurrentCell(row, Due);
}

// Pulls any row number into the grid, so callers need not check the ends: with 10 periods, 13
// becomes 9 and -4 becomes 0. The empty case has to leave first, because std::clamp requires an
// upper bound that is not below the lower one.
void Lookoutinstpay::moveTo(int row)
{
    if (periods_.empty())
        return;
    row = std::clamp(row, 0, int(periods_.size()) - 1);
    grid->setCurrentCell(row, Due);
    grid->scrollToItem(grid->item(row, Due));
}

void Lookoutinstpay::page(int direction)
{
    // One row less than fits, so a row of the previous page stays in view: 400 pixels hold 400 /
    // 48 = 8 rows and the step is 7. A very low viewport still moves by one row.
    const int visible = std::max(1, grid->viewport()->height() / kRowHeight - 1);
    // currentRow is -1 while no cell is current; the count then starts from row 0.
    moveTo(std::max(0, grid->currentRow()) + direction * visible);
}

// Switches the selection buttons alone. The confirm button stays usable, since it is the way to
// look up a pending save.
void Lookoutinstpay::setMarking(bool on)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        selectButton(r)->setEnabled(on);
}

// Shared by a save confirmed at once and one found stored later, so that both end with the same
// message.
void Lookoutinstpay::settled(const QStringList& elsewhere)
{
    if (elsewhere.isEmpty())
        core::msgbox(core::text(msg::settleDone));
    else
        core::msgbox(core::text(msg::settleDoneExcept).arg(elsewhere.join(u'\n')));
    accept();
}

// Resolves an earlier save of unknown outcome first, then makes a new one. The window closes only
// once a settlement is known to be stored; after a failure it stays open with its marks.
void Lookoutinstpay::confirm()
{
    db::Connection& c = session().connection();
    // A confirm before whose commit answer was lost: the store says first whether it holds
    // that settlement. Stored, it is told as that confirm would have told it, and nothing
    // is written again (its periods would now look settled elsewhere).
    if (unconfirmed_) {
        // The lookup can fail to get an answer too. It runs before the reset, so unconfirmed_ is
        // then still in place and the next confirm asks again.
        try {
            const bool stored = ledger::saveStored(c, unconfirmed_->token);
            // Copied out because the reset destroys the list that settled still has to show.
            const QStringList before = unconfirmed_->elsewhere;
            unconfirmed_.reset();
            if (stored)
                return settled(before);
        } catch (const ledger::SaveUnconfirmed& e) {
            core::msgbox(QString::fromUtf8(e.what()));
            return;
        }
        // The earlier save is known not to be stored, so marking is opened again and the code goes
        // on to save the same marks afresh.
        setMarking(true);
    }
    const std::string today = core::globals()._xtoday.toString(Qt::ISODate).toStdString();
    // Declared outside the try block because the handler for an unknown outcome keeps it.
    QStringList elsewhere;
    try {
        // All marked periods or none; a period that is no longer unpaid keeps its date.
        database::ensureSysTables(c); // the save's mark; attached outside the transaction
        db::Transaction t(c);
        for (const Period& p : periods_) {
            if (!p.marked)
                continue;
            // Testing paymark = 0 in the update itself joins check and write: of two workstations
            // settling the same period, one changes the row and the other changes 0 rows. The
            // latter is noted for the message and does not stop the remaining periods.
            const std::int64_t changed =
                c.exec("UPDATE instpitem SET paymark = 1, paydate = ? WHERE tradeno = ? AND "
                       "pkno = ? AND tradedate = ? AND paymark = 0",
                       {today, p.tradeno.toStdString(), p.pkno, p.due.toStdString()});
            if (changed == 0)
                elsewhere << core::text(msg::settlePeriod).arg(p.tradeno, p.month);
        }
        // A commit whose answer was lost is looked up before the settlement is called failed.
        ledger::commitChecked(c, t);
    } catch (const ledger::SaveUnconfirmed& e) {
        // Whether the periods are settled is not known yet: the window stays with its
        // marks as they were saved, and the next confirm asks the store first.
        unconfirmed_ = Unconfirmed{e.token, elsewhere};
        // The token belongs to exactly these marks; if they could change, the later answer would
        // be told for a different selection.
        setMarking(false);
        core::msgbox(QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception& e) {
        // unconfirmed_ is empty here, so the next confirm starts a new save without a lookup.
        core::msgbox(core::text(msg::settleFailed).arg(framework::errorMessage(e)));
        return;
    }
    settled(elsewhere);
}

void registerLookoutinstpay()
{
    framework::registerFormClass<Lookoutinstpay>(QStringLiteral("lookoutinstpay"));
}

} // namespace memberpos::instalments
