/*
 * Runs the return screen, where sold lines that can still come back are listed, ticked, given a
 * quantity and returned. A listing fills the work table named by the caller, showWork draws the
 * grid from it, and cellEdited writes each accepted tick or quantity straight back, so a return
 * takes its lines from the table and not from the grid. Ticked lines or one whole bill then go
 * through commitReturn, which hands them to returnSales and closes the screen. filling_ is set
 * while showWork and cellEdited change cells themselves, so those changes are not taken for the
 * user's. A whole bill must first pass the tests for an invoice and for live returns, and its
 * refund must be confirmed.
 */
#include "invoice/backoutp.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "invoice/backoutp_messages.h"
#include "invoice/backpay.h"
#include "platform/db/session.h"
#include "platform/db/view.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace memberpos::invoice {

namespace marks = core::marks;

namespace {

constexpr int kKeyRole = Qt::UserRole;       // the sold bill and line key
constexpr int kLimitRole = Qt::UserRole + 1; // the returnable quantity
// The points of one unit, kept on the quantity cell so that an edit can work out the points column
// again without a query.
constexpr int kPointsRole = Qt::UserRole + 2;

int digits(core::MarkPos at)
{
    // digitValue gives -1 for a character that is not a digit. The floor of 0 matters because
    // these figures are also used as string lengths in fitColumns.
    return std::max(0, core::markChar(at).digitValue());
}

QString q(const db::Value& v)
{
    return QString::fromStdString(db::asText(v));
}

QString num(Decimal v, int decimals)
{
    return QString::fromStdString(v.toString(decimals));
}

} // namespace

Backoutp::Backoutp(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("backoutp"), parent)
{
    // The screen works in the counter's set of open tables and on its connection.
    auto* caller = qobject_cast<framework::Stdforms*>(parent);
    // The parent may be a plain widget inside a form, so the form around it is looked up when the
    // parent is not one itself.
    if (!caller && parent)
        caller = framework::formOf(parent);
    // This has to come before the first use of session().connection() below, or the query for the
    // salesperson's name would run before the counter's connection is set.
    if (caller)
        useConnection(caller->session().connection());
    if (caller && caller->hasSession())
        if (auto* sale = caller->session().get<db::View>("outp_v"); sale && sale->rowCount() > 0) {
            stno_ = QString::fromStdString(sale->text("stno"));
            tradedate_ =
                QDate::fromString(QString::fromStdString(sale->text("tradedate")), Qt::ISODate);
        }
    // Without an open sale, or with a sale whose date cannot be read, the return is dated with the
    // program's own working date.
    if (!tradedate_.isValid())
        tradedate_ = core::globals()._xtoday;
    // The caller passes the operator's number first and the name of the work table second;
    // listing, editing and returning all use that one table.
    operator_ = args.value(0).toString();
    work_ = args.value(1).toString().toStdString();
    pfuture1 = args.value(1);
    // The decimals are read once, when the screen is built, so every figure shown and every
    // quantity checked while it is open follows the same rounding.
    qtyDec_ = digits(marks::qty_decimals);
    priceDec_ = digits(marks::price_decimals);
    amoDec_ = digits(marks::amount_decimals);

    setWindowTitle(core::text(msg::backoutpTitle));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    pxytype = 5;
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(core::text(msg::backoutpTitle), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    outer->addWidget(title);

    const auto box = [this](const char* name, bool readOnly, int width) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setReadOnly(readOnly);
        if (readOnly)
            b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(width);
        b->setMaximumWidth(width * 2);
        b->setMinimumHeight(36);
        return b;
    };
    const auto button = [this](const core::Message& m, const char* name) {
        auto* b = new QPushButton(core::text(m), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(44);
        return b;
    };
    auto* top = new QGridLayout;
    salesno_ = box("salesno", true, 110);
    salesname_ = box("salesname", true, 140);
    goodno_ = box("goodno", false, 200);
    goodno_->setMaxLength(20);
    date_ = box("returndate", false, 130);
    date_->setText(QDate::currentDate().toString(Qt::ISODate));
    days_ = box("days", false, 60);
    // Up to three digits are accepted, and so is an empty box, which listDates reads as 0 days.
    days_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), days_));
    days_->setText(QStringLiteral("0"));
    bill_ = box("tradeno", true, 140);
    salesno_->setText(operator_.trimmed());
    if (auto cur = session().connection().query("SELECT salesname FROM sales WHERE salesno = ?",
                                                {operator_.trimmed().toStdString()});
        cur->next())
        salesname_->setText(q(cur->value(0)).trimmed());

    auto* search = button(msg::boGoodno, "goodsearch");
    search->setText(QStringLiteral("…"));
    auto* editQty = button(msg::boEditQty, "editqty");
    auto* calendar = button(msg::boDate, "calendarpic");
    calendar->setText(QStringLiteral("…"));
    auto* query = button(msg::boQuery, "query");
    auto* keys = button(msg::boKeyboard, "keyboard");
    days_->installEventFilter(this);
    top->addWidget(new QLabel(core::text(msg::boSalesno), this), 0, 0);
    top->addWidget(salesno_, 0, 1);
    top->addWidget(salesname_, 0, 2);
    top->addWidget(new QLabel(core::text(msg::boGoodno), this), 0, 3);
    top->addWidget(goodno_, 0, 4);
    top->addWidget(search, 0, 5);
    top->addWidget(editQty, 0, 6);
    top->addWidget(new QLabel(core::text(msg::boDate), this), 1, 0);
    top->addWidget(date_, 1, 1);
    top->addWidget(calendar, 1, 2);
    auto* daysRow = new QHBoxLayout;
    daysRow->addWidget(new QLabel(core::text(msg::boDaysBefore), this));
    daysRow->addWidget(days_);
    daysRow->addWidget(new QLabel(core::text(msg::boDaysHint), this));
    top->addLayout(daysRow, 1, 3, 1, 2);
    top->addWidget(query, 1, 5, 1, 2);
    top->addWidget(new QLabel(core::text(msg::boBill), this), 2, 0);
    top->addWidget(bill_, 2, 1, 1, 2);
    top->setColumnStretch(7, 1);
    for (QPushButton* b : {search, calendar})
        b->setMaximumWidth(56);
    outer->addLayout(top);

    grid_ = new QTableWidget(0, ColumnCount, this);
    grid_->setObjectName(QStringLiteral("grid1"));
    grid_->setHorizontalHeaderLabels(
        {core::text(msg::boColTradeno), core::text(msg::boColDate), core::text(msg::boColCtm),
         core::text(msg::boColGoods), core::text(msg::boColQty), core::text(msg::boColPrice),
         core::text(msg::boColSubtotal), core::text(msg::boColBack), core::text(msg::boColTick),
         core::text(msg::boColShift), core::text(msg::boColSales), core::text(msg::boColPoints)});
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->verticalHeader()->setDefaultSectionSize(34);
    // The resize events that matter for the column widths arrive at the viewport and not at the
    // table, so the filter is set there.
    grid_->viewport()->installEventFilter(this);
    outer->addWidget(grid_, 1);

    auto* moves = new QHBoxLayout;
    auto* first = button(msg::boFirst, "first");
    auto* prior = button(msg::boPrior, "prior");
    auto* next = button(msg::boNext, "next");
    auto* last = button(msg::boLast, "last");
    for (QPushButton* b : {first, prior, next, last})
        moves->addWidget(b);
    moves->addWidget(keys);
    moves->addStretch(1);
    auto* single = button(msg::boSingle, "single");
    auto* whole = button(msg::boWhole, "whole");
    auto* reopen = button(msg::boReopen, "reopen");
    auto* end = button(msg::boEnd, "end");
    for (QPushButton* b : {single, whole, reopen, end}) {
        b->setMinimumSize(124, 56);
        moves->addWidget(b);
    }
    outer->addLayout(moves);

    connect(goodno_, &QLineEdit::editingFinished, this, [this] {
        const QString code = goodno_->text().trimmed();
        if (code.isEmpty()) {
            goodno_->clear();
            listedCode_.clear();
            return;
        }
        if (code == listedCode_)
            return; // the same leave reported twice (Enter, then the focus going)
        listedCode_ = code;
        listGoods(code);
    });
    // textEdited comes only from the user's typing, so after any keystroke the same code can be
    // listed again. Places that clear the box in code send no such signal and have to clear
    // listedCode_ themselves.
    connect(goodno_, &QLineEdit::textEdited, this, [this] { listedCode_.clear(); });
    connect(search, &QPushButton::clicked, this, &Backoutp::pickGoods);
    // This button does not touch the grid: it empties the goods code and puts the cursor in that
    // box for a new one.
    connect(editQty, &QPushButton::clicked, this, [this] {
        goodno_->clear();
        listedCode_.clear();
        goodno_->setFocus();
    });
    connect(calendar, &QPushButton::clicked, this, &Backoutp::pickDate);
    connect(query, &QPushButton::clicked, this, &Backoutp::listDates);
    connect(keys, &QPushButton::clicked, this, &Backoutp::keyboard);
    connect(single, &QPushButton::clicked, this, &Backoutp::singleReturn);
    connect(whole, &QPushButton::clicked, this, [this] { wholeReturn(false); });
    connect(reopen, &QPushButton::clicked, this, [this] { wholeReturn(true); });
    connect(end, &QPushButton::clicked, this, &QDialog::reject);
    const auto page = [this](int rows) {
        if (grid_->rowCount() == 0)
            return;
        // The clamp lets callers ask for more rows than there are. With 12 rows and the cursor on
        // row 3, moving by -10 gives -7, which becomes 0, and moving by 1000000 ends on row 11;
        // this is how the first and last buttons work.
        const int r = std::clamp(grid_->currentRow() + rows, 0, grid_->rowCount() - 1);
        grid_->setCurrentCell(r, ColBack);
    };
    connect(first, &QPushButton::clicked, this, [page] { page(-1000000); });
    connect(last, &QPushButton::clicked, this, [page] { page(1000000); });
    // A page is the number of whole rows that fit in the viewport: a height of 340 with rows of 34
    // moves by 10. At least one row is moved, so the button still works in a very low window.
    connect(prior, &QPushButton::clicked, this, [this, page] {
        page(-std::max(1, grid_->viewport()->height() /
                              grid_->verticalHeader()->defaultSectionSize()));
    });
    connect(next, &QPushButton::clicked, this, [this, page] {
        page(std::max(1,
                      grid_->viewport()->height() / grid_->verticalHeader()->defaultSectionSize()));
    });
    // itemChanged also fires for changes made by the code, so whatever sets cells after this point
    // has to raise filling_ first or it will write to the work table.
    connect(grid_, &QTableWidget::itemChanged, this, &Backoutp::cellEdited);
    // A click on a bill number only copies it into the bill box; that box, not the grid's current
    // row, decides which bill a whole return takes.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == ColTradeno)
            if (QTableWidgetItem* it = grid_->item(row, ColTradeno))
                bill_->setText(it->text().trimmed());
    });
    // A double click on one of these read-only columns leaves the screen without a return.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column == ColDate || column == ColCtm || column == ColGoods || column == ColQty)
            reject();
    });
    // The size is set before the columns are fitted, and the placing comes last because it needs
    // the final width and height.
    coverCounter(parent);
    fitColumns();
    start();
    if (parent)
        placeOverCounter(parent);
    goodno_->setFocus();
}

void Backoutp::coverCounter(QWidget* parent)
{
    // The screen covers the counter it is opened over, at every screen layout: no strip of
    // the counter's keys shows around it, and the list's columns have the counter's width.
    QSize size(1024, 700);
    // The counter's size is taken over but never less than 800 by 600: a counter of 700 by 900
    // gives a screen of 800 by 900. Without a parent the fixed size stands.
    if (parent)
        size = parent->window()->size().expandedTo(QSize(800, 600));
    resize(size);
}

void Backoutp::placeOverCounter(QWidget* parent)
{
    // Centred over the counter to the pixel: a screen of the counter's size lies on it.
    const QRect area = parent->window()->geometry();
    // A screen larger than the counter overlaps it evenly: with 800 over 700 the offset is -50, so
    // 50 pixels stand out on each side.
    move(area.topLeft() + QPoint((area.width() - width()) / 2, (area.height() - height()) / 2));
}

QPushButton* Backoutp::button(const char* objectName) const
{
    return findChild<QPushButton*>(QString::fromLatin1(objectName));
}

QDate Backoutp::returnDate() const
{
    const QDate d = QDate::fromString(date_->text().trimmed(), Qt::ISODate);
    // Text that is not a valid ISO date counts as today, so a listing always has an end date.
    return d.isValid() ? d : QDate::currentDate();
}

bool Backoutp::eventFilter(QObject* watched, QEvent* e)
{
    // The flag is only ever raised, so one visit to the days box is enough for the keyboard button
    // to work until the screen closes.
    if (watched == days_ && e->type() == QEvent::FocusIn)
        daysHadFocus_ = true;
    if (grid_ && watched == grid_->viewport() && e->type() == QEvent::Resize)
        fitColumns();
    return Stdforms::eventFilter(watched, e);
}

// The on-screen keyboard edits the days box, once the box has had the focus.
void Backoutp::keyboard()
{
    if (!daysHadFocus_)
        return;
    const auto answer =
        framework::openForm(QStringLiteral("kvkeyboard"), {days_->text(), false}, this);
    // setText does not go through the box's validator, so the limit of three digits is applied
    // again here: 1500 becomes 999 and an unreadable answer becomes 0.
    if (answer)
        days_->setText(QString::number(std::clamp(answer->trimmed().toInt(), 0, 999)));
}

void Backoutp::listGoods(const QString& code)
{
    if (listReturnable(session().connection(), work_, ReturnList::Goods, code) == 0)
        core::msgbox(core::text(msg::boNoGoodsLines));
    // The grid is redrawn even when nothing was found, so that it shows what the work table holds
    // after the listing and not the result of an earlier one.
    showWork();
}

void Backoutp::listDates()
{
    const QDate to = returnDate();
    // The days count back from the chosen date, and both ends are handed over: 2024-03-10 with 7
    // days starts at 2024-03-03, and 0 days lists the one date.
    const QDate from = to.addDays(-days_->text().trimmed().toInt());
    if (listReturnable(session().connection(), work_, ReturnList::Date, {}, from, to) == 0)
        core::msgbox(core::text(msg::boNoGoodsLines));
    showWork();
}

void Backoutp::pickGoods()
{
    const auto code = framework::openForm(QStringLiteral("seekgood"), {QString(20, u' ')}, this);
    // The chosen code is listed at once and is not put into the goods box; a cancelled or blank
    // choice leaves the list as it is.
    if (code && !code->trimmed().isEmpty())
        listGoods(code->trimmed());
}

void Backoutp::pickDate()
{
    const auto d = framework::openForm(QStringLiteral("calendar"), {returnDate()}, this);
    // A cancelled calendar and an unreadable answer both end up as an invalid date, which leaves
    // the date box untouched.
    const QDate picked = d ? QDate::fromString(d->trimmed(), Qt::ISODate) : QDate();
    if (picked.isValid())
        date_->setText(picked.toString(Qt::ISODate));
}

void Backoutp::showWork()
{
    // Without this each cell filled below would reach cellEdited through itemChanged, while later
    // cells of the same row do not exist yet.
    filling_ = true;
    grid_->setRowCount(0);
    // The left join keeps lines whose member number is blank or unknown; they show an empty name
    // instead of dropping out of the list.
    auto cur = session().connection().query(
        "SELECT w.tradeno, w.tradedate, COALESCE(m.ctmname, ''), w.goodname, w.rem, w.tradeqty, "
        "w.saleprice, w.tradeqty2, w.chomark, w.schno, w.salesno, w.pointqty, w.pkno FROM " +
        work_ +
        " w LEFT JOIN ctm m ON m.ctmno = w.ctmno ORDER BY w.tradedate DESC, w.tradeno, "
        "w.line_no, w.pkno");
    // Cells start as selectable but not editable, and only the return quantity and the tick get
    // more below. The grid owns each item once it is set.
    const auto cell = [this](int row, int column, const QString& text, bool right = false) {
        auto* it = new QTableWidgetItem(text);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (right)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(row, column, it);
        return it;
    };
    while (cur->next()) {
        const int r = grid_->rowCount();
        grid_->insertRow(r);
        const Decimal qty = db::asDecimal(cur->value(5));
        const Decimal price = db::asDecimal(cur->value(6));
        const Decimal back = db::asDecimal(cur->value(7));
        const Decimal points = db::asDecimal(cur->value(11));
        auto* key = cell(r, ColTradeno, q(cur->value(0)).trimmed());
        // The bill number and pkno together identify the line in the work table. They travel with
        // the row's first cell, so cellEdited does not depend on the order of the rows.
        key->setData(kKeyRole, QVariantList{q(cur->value(0)).trimmed(),
                                            qlonglong(db::asInt(cur->value(12)))});
        cell(r, ColDate, q(cur->value(1)));
        cell(r, ColCtm, q(cur->value(2)).trimmed());
        cell(r, ColGoods, q(cur->value(3)).trimmed() + q(cur->value(4)).trimmed());
        cell(r, ColQty, num(qty, qtyDec_), true);
        // The sold line's price: what was paid is what is refunded.
        cell(r, ColPrice, num(price, priceDec_), true);
        // The subtotal is rounded after multiplying: 3 at 33.33 gives 99.99, which shows as 100
        // with no decimals.
        cell(r, ColSubtotal, num((qty * price).round(amoDec_), amoDec_), true);
        auto* backItem = cell(r, ColBack, num(back, qtyDec_), true);
        backItem->setFlags(backItem->flags() | Qt::ItemIsEditable);
        // The limit is tradeqty2 as it stands at this moment, so showWork belongs directly after a
        // listing. Redrawing after an edit would make the reduced quantity the new limit. It is
        // stored unrounded, apart from the text shown.
        backItem->setData(kLimitRole, QString::fromStdString(back.toString()));
        backItem->setData(kPointsRole, QString::fromStdString(points.toString()));
        auto* tick = cell(r, ColTick, {});
        tick->setFlags(tick->flags() | Qt::ItemIsUserCheckable);
        tick->setCheckState(db::asDecimal(cur->value(8)).isZero() ? Qt::Unchecked : Qt::Checked);
        cell(r, ColShift, q(cur->value(9)).trimmed());
        cell(r, ColSales, q(cur->value(10)).trimmed());
        // The points follow the quantity to be returned and not the one sold: 2 units of 1.5
        // points give 3.
        cell(r, ColPoints, num((back * points).round(qtyDec_), qtyDec_), true);
    }
    if (grid_->rowCount() > 0)
        grid_->setCurrentCell(0, ColBack);
    filling_ = false;
    fitColumns();
}

void Backoutp::fitColumns()
{
    const QFontMetrics cells(grid_->font());
    QFont bold = grid_->horizontalHeader()->font();
    bold.setBold(true); // the current column's caption is drawn bold
    const QFontMetrics heads(bold);
    // The padding covers the focus frame's margin plus one pixel on both sides, with 12 pixels to
    // spare.
    const int pad =
        2 * (grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1) + 12;
    // The widest values the pictures give, so a longer figure typed or listed later still
    // shows whole.
    const auto figure = [](int digits, int decimals) {
        // The minus sign and the point are counted as well: 5 digits with 2 decimals measure
        // '-99999.99', and without decimals '-99999'.
        return QStringLiteral("-") + QString(digits, u'9') +
               (decimals > 0 ? u'.' + QString(decimals, u'9') : QString());
    };
    // Columns given no sample keep an empty text here, so their width comes from the caption and
    // the listed rows alone.
    QStringList widest(ColumnCount);
    widest[ColDate] = QStringLiteral("0000-00-00");
    widest[ColCtm] = QStringLiteral("王王王王");
    widest[ColQty] = figure(5, qtyDec_);
    widest[ColBack] = widest[ColQty];
    widest[ColPoints] = figure(6, qtyDec_);
    widest[ColPrice] = figure(6, priceDec_);
    widest[ColSubtotal] = figure(7, amoDec_);
    widest[ColTick] = QStringLiteral("MM");
    int used = 0;
    for (int c = 0; c < ColumnCount; ++c) {
        // The goods name is left out of the sum because it receives whatever room the other
        // columns leave over.
        if (c == ColGoods)
            continue;
        int need = std::max(heads.horizontalAdvance(grid_->horizontalHeaderItem(c)->text()),
                            cells.horizontalAdvance(widest[c]));
        for (int r = 0; r < grid_->rowCount(); ++r)
            if (const QTableWidgetItem* it = grid_->item(r, c))
                need = std::max(need, cells.horizontalAdvance(it->text()));
        grid_->setColumnWidth(c, need + pad);
        used += need + pad;
    }
    // 品項名稱 keeps at least ten characters even when the screen is narrow.
    const int room = grid_->viewport()->width();
    // With a viewport of 1000 and 820 used, the name gets 180 if ten characters need less than
    // that; with 950 used it keeps the ten characters and the columns together become wider than
    // the view.
    grid_->setColumnWidth(
        ColGoods, std::max(cells.horizontalAdvance(QString(10, QChar(0x5B57))) + pad, room - used));
}

void Backoutp::cellEdited(QTableWidgetItem* item)
{
    if (filling_ || !item)
        return;
    const int r = item->row();
    const QVariantList key = grid_->item(r, ColTradeno)->data(kKeyRole).toList();
    // The placeholders are filled by position, so these two values go in the order tradeno, pkno,
    // and the updates below put the new value in front of them.
    const std::vector<db::Value> where{key.value(0).toString().toStdString(),
                                       std::int64_t(key.value(1).toLongLong())};
    db::Connection& c = session().connection();
    if (item->column() == ColTick) {
        // A tick is stored as soon as it is set, as 1 or 0, because tickedLines and the invoice
        // test in singleReturn look at the table.
        std::vector<db::Value> p{std::int64_t(item->checkState() == Qt::Checked ? 1 : 0)};
        p.insert(p.end(), where.begin(), where.end());
        c.exec("UPDATE " + work_ + " SET chomark = ? WHERE tradeno = ? AND pkno = ?", p);
        return;
    }
    if (item->column() != ColBack)
        return;
    const Decimal limit =
        Decimal::parse(item->data(kLimitRole).toString().toStdString()).value_or(Decimal());
    // The quantity last accepted is read back from the table, since the cell already holds the new
    // text and could not supply it for a refusal.
    auto stored =
        c.query("SELECT tradeqty2 FROM " + work_ + " WHERE tradeno = ? AND pkno = ?", where);
    const Decimal before = stored->next() ? db::asDecimal(stored->value(0)) : Decimal();
    // With a limit of 3 and no decimals, 2 is accepted, while 0, 4, 1.5 and unreadable text are
    // refused. The test on rounding turns away digits that the quantity setting could not show.
    const auto typed = Decimal::parse(item->text().trimmed().toStdString());
    // No more than is still returnable, and something: a return of 0 or less would put
    // nothing back or take stock away.
    if (!typed || *typed <= Decimal() || *typed > limit || typed->round(qtyDec_) != *typed) {
        core::msgbox(core::text(msg::boBadQty).arg(num(limit, qtyDec_)));
        // Putting the old figure back changes the cell again; without the flag that would start
        // this function a second time from within itself.
        filling_ = true;
        item->setText(num(before, qtyDec_));
        filling_ = false;
        return;
    }
    std::vector<db::Value> p{*typed};
    p.insert(p.end(), where.begin(), where.end());
    c.exec("UPDATE " + work_ + " SET tradeqty2 = ? WHERE tradeno = ? AND pkno = ?", p);
    const Decimal points =
        Decimal::parse(item->data(kPointsRole).toString().toStdString()).value_or(Decimal());
    filling_ = true;
    // The accepted figure is written back in the column's own form, so with two decimals a typed 2
    // shows as 2.00, and the points beside it are worked out from the new quantity.
    item->setText(num(*typed, qtyDec_));
    grid_->item(r, ColPoints)->setText(num((*typed * points).round(qtyDec_), qtyDec_));
    filling_ = false;
}

void Backoutp::singleReturn()
{
    db::Connection& c = session().connection();
    // One ticked line with an invoice number is enough to stop the whole return, before any line
    // is collected.
    if (c.scalar("SELECT 1 FROM " + work_ + " WHERE chomark = 1 AND recpno <> ''")) {
        core::msgbox(core::text(msg::boLineInvoiced));
        return;
    }
    ReturnRequest r;
    // The lines come from the work table, where cellEdited has already put the ticks and
    // quantities.
    r.lines = tickedLines(c, work_);
    if (r.lines.empty()) {
        core::msgbox(core::text(msg::boNothingTicked));
        return;
    }
    commitReturn(r, false);
}

void Backoutp::wholeReturn(bool reopen)
{
    db::Connection& c = session().connection();
    // Both whole-bill buttons end up here. reopen only chooses the wording for an invoiced bill
    // and lets commitReturn pass the bill number back to the caller.
    const QString bill = bill_->text().trimmed();
    if (bill.isEmpty()) {
        core::msgbox(core::text(msg::boNoBill));
        return;
    }
    BackpayAmounts amounts;
    QString recpno;
    {
        auto cur = c.query("SELECT tamount, cashpay, billpay, pcardpay, crdpay, othpay3, othpay1, "
                           "othpay2, recpno, retcash FROM outp WHERE tradeno = ?",
                           {bill.toStdString()});
        if (cur->next()) {
            amounts.total = db::asDecimal(cur->value(0));
            // The reference makes the figures land in amounts, which the refund form receives. A
            // bill paid with 1000 in cash and 250 in change offers 750, and the floor of 0 covers
            // change larger than the cash.
            RefundSplit& s = amounts.split;
            // The cash kept is what was handed over less the change given back: the
            // refund offers that, not the note the customer paid with.
            s.cashpay =
                std::max(Decimal(), db::asDecimal(cur->value(1)) - db::asDecimal(cur->value(9)));
            s.billpay = db::asDecimal(cur->value(2));
            s.pcardpay = db::asDecimal(cur->value(3));
            s.crdpay = db::asDecimal(cur->value(4));
            s.othpay3 = db::asDecimal(cur->value(5));
            s.othpay1 = db::asDecimal(cur->value(6));
            s.othpay2 = db::asDecimal(cur->value(7));
            recpno = q(cur->value(8)).trimmed();
        }
    }
    // An invoiced bill is turned away before the refund form opens, so the operator does not
    // confirm a refund that cannot go through here.
    if (!recpno.isEmpty()) {
        core::msgbox(core::text(reopen ? msg::boReopenInvoiced : msg::boBillInvoiced));
        return;
    }
    // The header's totals, tenders and points would be taken back in full while its
    // lines carry only what is left: a bill with live returns is returned line by line.
    if (c.scalar("SELECT 1 FROM outp WHERE mtradeno = ? AND outmark = 0", {bill.toStdString()})) {
        core::msgbox(core::text(msg::boBillHasReturns));
        return;
    }
    // The form gets the address of the local amounts and fills in the split and the confirmation
    // there, so both must be read after this call and the variable has to outlive it.
    framework::openForm(QStringLiteral("backpay"),
                        {QVariant::fromValue(static_cast<void*>(&amounts))}, this);
    // Leaving the refund form unconfirmed ends here, before the work table or the grid has been
    // touched for this bill.
    if (!amounts.confirmed)
        return;
    pchecktype_ = 1;
    // The bill's lines are listed anew here, so what is returned comes from this listing and not
    // from the one the operator saw when choosing the bill.
    if (listReturnable(c, work_, ReturnList::Bill, bill) == 0)
        core::msgbox(core::text(msg::boNoBillLines));
    showWork();
    ReturnRequest r;
    // These three fields are set for a whole bill only; singleReturn leaves them at their
    // defaults. The split is the one held in amounts after the refund form was confirmed.
    r.wholeBill = true;
    r.soldBill = bill;
    r.split = amounts.split;
    r.lines = tickedLines(c, work_);
    if (r.lines.empty()) {
        core::msgbox(core::text(msg::boNothingTicked));
        pchecktype_ = 0;
        return;
    }
    commitReturn(r, reopen);
    bill_->clear();
    pchecktype_ = 0;
}

void Backoutp::commitReturn(const ReturnRequest& request, bool reopen)
{
    ReturnRequest r = request;
    // The fields common to both kinds of return are filled into a copy, so the callers state only
    // what is being returned. The sale's stno and date were read when the screen was built.
    r.salesno = operator_;
    r.stno = stno_;
    r.schno = core::globals()._xschno;
    r.tradedate = tradedate_;
    const ReturnResult result = returnSales(session().connection(), r);
    if (result.committed) {
        core::msgbox(core::text(msg::boSaved));
        // The chip card carries the balance: it is written once the return is stored.
        for (const ChipChange& chip : result.chip)
            framework::openForm(
                QStringLiteral("disppoint2"),
                {QString::fromStdString(chip.points.toString()), chip.vipno, QString()}, this);
        // The sold bill's number is left in pkeyvalue only when the return was committed, so a
        // failed reopening does not hand the caller a bill to open again.
        if (reopen)
            pkeyvalue = r.soldBill;
    } else if (!result.flags.isEmpty()) {
        core::msgbox(core::text(msg::boSaveFailed).arg(result.flags));
    }
    pchecktype_ = 0;
    // The screen closes in the same way after a committed and an uncommitted return, so the caller
    // cannot tell them apart by the dialog's result alone.
    accept();
}

} // namespace memberpos::invoice
