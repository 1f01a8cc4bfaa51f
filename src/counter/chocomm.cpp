/*
 * Lets an operator divide the amount of a counter's open sale among staff members. StaffSplitForm
 * builds the fields and buttons and turns clicks into virtual calls, and Chocomm answers those
 * calls on the caller's own `opitems_v` rows, so edits land in the open sale at once. New rows
 * come from pickStaff(), which fills a temporary table, lets `choosales` reduce it and reads it
 * back. A derived dialog must create its grid before it calls buildFace(). On OK the shares are
 * compared with the sale's amount, and the operator and bonus kind travel back as one string that
 * chocommAnswer() cuts apart.
 */
#include "counter/chocomm.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/tempfile.h"
#include "counter/choosales.h"
#include "counter/messages.h"
#include "counter/optsadj.h"
#include "framework/detailgrid.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/list_moves.h"
#include "framework/lookupfields.h"
#include "framework/showgrid.h"
#include "input/keyboard.h"
#include "input/keypad_messages.h"
#include "platform/db/createdbf.h"
#include "platform/db/ddl.h"
#include "platform/db/view.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <map>

namespace memberpos::counter {

using text::Decimal;

namespace {

// Width of the operator's part in the combined answer. The field's length limit, the padding in
// confirm() and the cut in chocommAnswer() share it, and the work table's salesno column is
// declared with the same 10, so a change has to cover that too.
constexpr int kSalesnoWidth = 10;

QPushButton* button(QWidget* parent, const char* name, const core::Message& caption)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // QDialog makes its push buttons auto-default, so Enter in a field would otherwise press one
    // of them.
    b->setAutoDefault(false);
    b->setMinimumSize(80, 44);
    return b;
}

// Decimals for amounts, 0 when the setting is absent. The equal split, the typed amounts and the
// grid's text all take their precision from here, so what is shown matches what is stored by those
// two.
int amountDecimals()
{
    return core::globals().camodec.value_or(0);
}

// The grid shows a column's text made from its row instead of the field as stored.
class RowText : public framework::LineGridDelegate {
public:
    // The callback receives the grid's row number and uses it directly as the row of the data, so
    // it fits a grid whose rows stand in the same order as the view's.
    RowText(std::function<QString(int row)> text, Qt::Alignment align, QObject* parent)
        : LineGridDelegate(parent), text_(std::move(text)), align_(align)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the model, so the text and alignment have to be
        // replaced after it; set earlier they would be overwritten.
        LineGridDelegate::initStyleOption(option, index);
        option->text = text_(index.row());
        option->displayAlignment = align_ | Qt::AlignVCenter;
    }

private:
    std::function<QString(int)> text_;
    Qt::Alignment align_;
};

} // namespace

// Rounds one share and gives it to all rows but the last. 100 over 3 rows at 0 decimals yields 33,
// 33, 34; 200 over 3 yields 67, 67, 66, so the last row can be smaller as well as larger. With no
// rows the early return also avoids a division by zero.
std::vector<Decimal> equalSplit(Decimal amount, int rows, int decimals)
{
    std::vector<Decimal> out;
    if (rows <= 0)
        return out;
    const Decimal share = (amount / Decimal(rows)).round(decimals);
    out.assign(std::size_t(rows), share);
    // The remainder of the division goes to the last row, so the split passes the check.
    out.back() = amount - share * Decimal(rows - 1);
    return out;
}

// Passes the candidates to `choosales` through a temporary table, because the form is opened by
// name and gets just the table's name as argument. That dialog rewrites the table on finishing,
// and the rows then found in it are the result.
std::vector<StaffPick> pickStaff(db::Session& session, const QString& deptno, QWidget* parent)
{
    db::Connection& c = session.connection();
    db::TableSet areas(session);
    const QString path = core::tempfile(QStringLiteral("F"));
    db::OpenTable& work = db::createdbf(areas, path.toStdString(),
                                        {"chkmk N(1,0)", "salesno C(10)", "salesname C(10)"});
    // A copy, since drop() still needs the alias after it has closed the table that `work` refers
    // to.
    const std::string alias = work.alias();
    const std::string table = c.dialect().quoteIdent(work.table());
    // Run on both the normal and the failing path. The table is closed before it is dropped, and a
    // database error from the drop is swallowed so that it neither loses the picked staff nor
    // replaces the exception being passed on.
    const auto drop = [&] {
        areas.close(alias);
        try {
            db::dropTempTable(c, alias);
        } catch (const db::DbError&) {
            // the connection drops its temporary tables when it ends
        }
        core::erasetemp(path);
    };
    std::vector<StaffPick> picked;
    try {
        std::string sql = "INSERT INTO " + table +
                          " (chkmk, salesno, salesname) SELECT 0, salesno, salesname FROM sales";
        std::vector<db::Value> params;
        // A blank department means no condition at all, so the whole staff is offered. Otherwise
        // the trimmed text is bound as a parameter and has to equal the stored deptno.
        if (!deptno.trimmed().isEmpty()) {
            sql += " WHERE deptno = ?";
            params.emplace_back(deptno.trimmed().toStdString());
        }
        sql += " ORDER BY " + c.dialect().machineOrder("salesno");
        c.exec(sql, params);
        framework::openForm(QStringLiteral("choosales"), {QString::fromStdString(work.table())},
                            parent);
        auto cur = c.query("SELECT salesno, salesname FROM " + table);
        while (cur->next())
            picked.push_back({QString::fromStdString(db::asText(cur->value(0))),
                              QString::fromStdString(db::asText(cur->value(1)))});
    } catch (...) {
        drop();
        throw;
    }
    drop();
    return picked;
}

// --- the shared face --------------------------------------------------------------------

StaffSplitForm::StaffSplitForm(const QString& name, bool withSplit, QWidget* parent)
    : Stdforms(name, parent), withSplit_(withSplit)
{
    setWindowTitle(core::text(msg::splitTitle));
    setWindowFlag(Qt::FramelessWindowHint, true);
    pxytype = 5;
    setPcondflag(framework::kEditing);
    setStyleSheet(QStringLiteral("font-size: 16px;"));

    // The constructor just creates the controls. Placing and connecting them waits for
    // buildFace(), because that needs gridView(), which is pure virtual here and cannot be reached
    // until the derived constructor runs.
    salesno = new framework::Fgetkey(this);
    salesno->setObjectName(QStringLiteral("salesno"));
    salesno->setCaption(core::text(msg::lblSplitSalesno));
    salesno->setLookup(QStringLiteral("sales"), QStringLiteral("salesno"), QStringLiteral("salesn"),
                       QStringLiteral("seeksales"));
    salesno->text1()->setMaxLength(kSalesnoWidth);
    bonkind = new framework::Getkey(this);
    bonkind->setObjectName(QStringLiteral("bonkind"));
    bonkind->setCaption(core::text(msg::lblBonkind));
    bonkind->text1()->setMaxLength(30);
    deptno = new framework::Getkey(this);
    deptno->setObjectName(QStringLiteral("deptno"));
    deptno->setCaption(core::text(msg::lblDeptno));
    deptno->text1()->setMaxLength(10);
    for (QLabel* l : {salesno->label1(), bonkind->label1(), deptno->label1()})
        l->setFixedWidth(90);
    // These filters, with the one buildFace() puts on the grid, feed `last_`. The salesno box has
    // none, so focusing it leaves the on-screen keyboard's target as it was.
    bonkind->text1()->installEventFilter(this);
    deptno->text1()->installEventFilter(this);

    salesSearch = button(this, "salessearch", msg::slotSearch);
    kindSearch = button(this, "kindsearch", msg::slotSearch);
    deptSearch = button(this, "deptsearch", msg::slotSearch);
    addbtn = button(this, "addbtn", msg::keyAdd);
    removebtn = button(this, "removebtn", msg::keyRemove);
    clearbtn = button(this, "clearbtn", msg::keyClear);
    // Without the split key `splitbtn` stays null, which is why buildFace() tests it both when
    // placing and when connecting the buttons.
    if (withSplit_)
        splitbtn = button(this, "splitbtn", msg::keySplitEqual);
    keybtn = button(this, "keybtn", msg::keyKeyboard);
    topbtn = button(this, "topbtn", msg::keyFirst);
    pgupbtn = button(this, "pgupbtn", msg::keyPageUp);
    pgdnbtn = button(this, "pgdnbtn", msg::keyPageDown);
    endbtn = button(this, "endbtn", msg::keyLast);
    okbtn = button(this, "okbtn", input::msg::ok);
    cancelbtn = button(this, "cancelbtn", input::msg::cancel);
}

// Expects the derived dialog's grid to exist already: gridView() is dereferenced here to install
// the focus filter. `list` is the widget to lay out, which may be a container around that grid, as
// with Chocomm's Xbrowse.
void StaffSplitForm::buildFace(QWidget* list)
{
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(core::text(msg::splitTitle), this);
    title->setObjectName(QStringLiteral("Slabel1"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    outer->addWidget(title);

    auto* fields = new QGridLayout;
    fields->addWidget(salesno, 0, 0);
    fields->addWidget(salesSearch, 0, 1);
    fields->addWidget(bonkind, 1, 0);
    fields->addWidget(kindSearch, 1, 1);
    fields->addWidget(deptno, 2, 0);
    fields->addWidget(deptSearch, 2, 1);
    // Finger-sized boxes, all three alike.
    for (QLineEdit* box :
         std::initializer_list<QLineEdit*>{salesno->text1(), bonkind->text1(), deptno->text1()})
        box->setFixedHeight(44);
    fields->setColumnStretch(0, 1);
    outer->addLayout(fields);

    auto* rows = new QHBoxLayout;
    for (QPushButton* b : {addbtn, removebtn, clearbtn, splitbtn, keybtn})
        if (b)
            rows->addWidget(b);
    rows->addStretch(1);
    outer->addLayout(rows);
    gridView()->installEventFilter(this);
    outer->addWidget(list, 1);

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : moveButtons())
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(okbtn);
    bar->addWidget(cancelbtn);
    outer->addLayout(bar);

    connect(salesSearch, &QPushButton::clicked, this, &StaffSplitForm::pickSales);
    connect(kindSearch, &QPushButton::clicked, this, &StaffSplitForm::pickKind);
    connect(deptSearch, &QPushButton::clicked, this, &StaffSplitForm::pickDept);
    connect(addbtn, &QPushButton::clicked, this, &StaffSplitForm::pickStaffRows);
    connect(removebtn, &QPushButton::clicked, this, [this] { removeCurrent(); });
    connect(clearbtn, &QPushButton::clicked, this, &StaffSplitForm::clearAll);
    if (splitbtn)
        connect(splitbtn, &QPushButton::clicked, this, [this] { split(); });
    connect(keybtn, &QPushButton::clicked, this, &StaffSplitForm::keyboard);
    connectMoves(this, [this](int how) { moveList(how); });
    connect(okbtn, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelbtn, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 640);
}

// Records which input had the focus last, since pressing the keyboard button can take the focus
// away before keyboard() asks for its target. The event is passed on to the base class, so focus
// handling itself is unchanged.
bool StaffSplitForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == deptno->text1())
            last_ = Last::Dept;
        else if (watched == bonkind->text1())
            last_ = Last::Kind;
        else if (watched == gridView())
            last_ = Last::Cell;
    }
    return Stdforms::eventFilter(watched, event);
}

void StaffSplitForm::pickSales()
{
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("seeksales"), {QString()}, this);
    // A cancelled, blank or kNoShow answer leaves the field's present text alone. The focus goes
    // back to the field in every case.
    if (answer && !answer->trimmed().isEmpty() && answer->trimmed() != framework::kNoShow)
        salesno->setText(answer->trimmed());
    salesno->text1()->setFocus(Qt::OtherFocusReason);
}

void StaffSplitForm::pickKind()
{
    if (auto answer = framework::pickDistinctValue(session(), QStringLiteral("goods"),
                                                   QStringLiteral("kindno"),
                                                   QStringLiteral("lookkind"), this)) {
        bonkind->setText(answer->trimmed());
        // The focus change also reaches eventFilter(), so the on-screen keyboard then writes into
        // this field. Without an answer neither the text nor the focus is touched.
        bonkind->text1()->setFocus(Qt::OtherFocusReason);
    }
}

void StaffSplitForm::pickDept()
{
    if (auto answer = framework::pickDistinctValue(session(), QStringLiteral("sales"),
                                                   QStringLiteral("deptno"),
                                                   QStringLiteral("lookdept"), this)) {
        deptno->setText(answer->trimmed());
        deptno->text1()->setFocus(Qt::OtherFocusReason);
    }
}

void StaffSplitForm::pickStaffRows()
{
    // The department field acts as a filter for the picker here; its text is not written to the
    // new rows.
    addStaff(pickStaff(session(), deptno->text(), this));
}

// The department is left standing, so the next pick of staff still offers the same group.
void StaffSplitForm::clearAll()
{
    salesno->setText(QString());
    bonkind->setText(QString());
    clearRows();
}

// Sends the on-screen keyboard to whatever eventFilter() noted last; until one of the watched
// inputs has had the focus, the key does nothing.
void StaffSplitForm::keyboard()
{
    switch (last_) {
    case Last::None:
        return;
    case Last::Dept:
        input::keyboardInto(deptno->text1());
        return;
    case Last::Kind:
        input::keyboardInto(bonkind->text1());
        return;
    case Last::Cell: {
        // For the grid the target is the current row's amount, whichever column is selected. No
        // current row means no keypad, and an empty answer keeps the old amount. With 2 decimals
        // set, a typed 12.348 is stored as 12.35.
        const std::optional<Decimal> now = currentAmount();
        if (!now)
            return;
        const std::optional<QVariant> typed =
            input::kvkeyboard(QVariant::fromValue(*now), false, this);
        if (typed && typed->canConvert<Decimal>())
            setCurrentAmount(typed->value<Decimal>().round(amountDecimals()));
        return;
    }
    }
}

void StaffSplitForm::moveList(int how)
{
    QAbstractItemView* grid = gridView();
    QAbstractItemModel* m = grid->model();
    if (!m)
        return;
    // A model that loads in portions counts just the rows fetched so far. For `how` of 2 and up
    // the rest is loaded first, so that movedRow() works with the full row count.
    while (how >= 2 && m->canFetchMore({}))
        m->fetchMore({});
    const int n = m->rowCount();
    if (n == 0)
        return;
    // 44 is the row height Chocomm gives its grid, so a viewport 440 high makes a page of 10 rows.
    // The lower bound of 1 keeps a very low viewport from giving a page of zero.
    const int page = std::max(1, grid->viewport()->height() / 44);
    const QModelIndex current = grid->currentIndex();
    const int row = framework::movedRow(how, current.isValid() ? current.row() : 0, n, page);
    const int column = current.isValid() ? current.column() : 0;
    grid->setCurrentIndex(m->index(row, column));
    grid->scrollTo(m->index(row, column));
}

// --- the counter's dialog ----------------------------------------------------------------

Chocomm::Chocomm(QWidget* parent, const QVariantList& args)
    : StaffSplitForm(QStringLiteral("chocomm"), true, parent)
{
    // The parent may be the calling form itself or a widget inside it; formOf() covers the second
    // case. Both views are taken from that form's session and not from this dialog's own, because
    // the rows to edit are the caller's. The dialog holds plain pointers to them and never deletes
    // them.
    auto* caller = qobject_cast<framework::Stdforms*>(parent);
    if (!caller)
        caller = framework::formOf(parent);
    if (caller) {
        header_ = caller->session().get<db::View>("outp_v");
        shares_ = caller->session().get<db::View>("opitems_v");
    }
    if (!header_ || !shares_)
        throw db::DbError(db::DbError::Kind::NotFound,
                          "chocomm works on the open sale of the counter that opens it");

    const auto& g = core::globals();
    salesno->setText(g._xnowuser);
    // A bonus kind already on the sale wins over the default passed as first argument.
    const QString own = QString::fromStdString(header_->text("bonkind")).trimmed();
    bonkind->setText(own.isEmpty() ? args.value(0).toString().trimmed() : own);
    {
        auto cur = session().connection().query("SELECT deptno FROM sales WHERE salesno = ?",
                                                {g._xnowuser.toStdString()});
        // An operator without a row in `sales` leaves the department blank, and the picker then
        // offers the whole staff.
        if (cur->next())
            deptno->setText(QString::fromStdString(db::asText(cur->value(0))).trimmed());
    }

    xbrowse1 = new framework::Xbrowse(this);
    xbrowse1->setObjectName(QStringLiteral("xbrowse1"));
    xbrowse1->setRowButtonsVisible(false);
    // The shares' keys are given by the sale's save, not from the sale's line keys.
    xbrowse1->pautokey = false;
    xbrowse1->pbrowselect = QStringLiteral("opitems_v");
    xbrowse1->pbrowmark = QStringLiteral("001");
    xbrowse1->setView(shares_);
    // The first two columns are both bound to salesno. The second is drawn by the delegate below,
    // which turns the code into the person's name.
    xbrowse1->setColumns({{QStringLiteral("salesno"), core::text(msg::colSalesno), 140},
                          {QStringLiteral("salesno"), core::text(msg::colSalesname), 220},
                          {QStringLiteral("comm"), core::text(msg::colComm), 180}});
    QTableView* grid = xbrowse1->grid();
    grid->verticalHeader()->setDefaultSectionSize(44);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Names are looked up once per code, as the delegate asks for them at every repaint. A code
    // not found is remembered as blank, so it is not queried again either. The map is held by
    // shared_ptr because the lambda's captured copies are const, while the map behind the pointer
    // can still grow.
    auto names = std::make_shared<std::map<QString, QString>>();
    const int salesField = shares_->fieldIndex("salesno");
    const int commField = shares_->fieldIndex("comm");
    grid->setItemDelegateForColumn(
        1,
        new RowText(
            [this, names, salesField](int r) {
                const QString code =
                    QString::fromStdString(db::asText(shares_->valueAt(r, salesField))).trimmed();
                if (code.isEmpty())
                    return QString();
                auto it = names->find(code);
                if (it == names->end()) {
                    auto cur = session().connection().query(
                        "SELECT salesname FROM sales WHERE salesno = ?", {code.toStdString()});
                    it = names
                             ->emplace(
                                 code,
                                 cur->next()
                                     ? QString::fromStdString(db::asText(cur->value(0))).trimmed()
                                     : QString())
                             .first;
                }
                return it->second;
            },
            Qt::AlignLeft, grid));
    grid->setItemDelegateForColumn(
        2, new RowText(
               [this, commField](int r) {
                   return QString::fromStdString(
                       db::asDecimal(shares_->valueAt(r, commField)).toString(amountDecimals()));
               },
               Qt::AlignRight, grid));
    // Must follow the creation of `xbrowse1`, which gridView() dereferences.
    buildFace(xbrowse1);
    if (shares_->rowCount() > 0)
        shares_->moveTo(0);
    xbrowse1->refresh();
    start();
}

QAbstractItemView* Chocomm::gridView() const
{
    return xbrowse1->grid();
}

// Reads by row number through valueAt(), so summing does not move the view's current row. An empty
// list gives zero.
Decimal Chocomm::listTotal()
{
    Decimal total;
    const int comm = shares_->fieldIndex("comm");
    const int n = shares_->rowCount();
    for (int i = 0; i < n; ++i)
        total += db::asDecimal(shares_->valueAt(i, comm));
    return total;
}

// New rows start with a zero amount, so adding staff leaves listTotal() as it was. The list is not
// searched for the code first: picking someone already on it appends a second row.
void Chocomm::addStaff(const std::vector<StaffPick>& picked)
{
    for (const StaffPick& p : picked) {
        shares_->append();
        shares_->setValue("salesno", p.salesno.toStdString(), db::Fit::Cut);
        shares_->setValue("comm", Decimal());
    }
    xbrowse1->refresh();
}

void Chocomm::removeCurrent()
{
    if (shares_->hasRow())
        xbrowse1->deleteRow();
    xbrowse1->refresh();
}

void Chocomm::clearRows()
{
    // Removing always takes row 0 until none is left; the moveTo() test ends the loop if the row
    // cannot be reached.
    while (shares_->rowCount() > 0 && shares_->moveTo(0))
        shares_->remove();
    xbrowse1->refresh();
}

// Overwrites whatever amounts the rows held. With an empty list equalSplit() returns nothing and
// the loop does not run. Writing goes through the current row, hence the moveTo() for each part
// and the return to the first row afterwards.
void Chocomm::split()
{
    const int n = shares_->rowCount();
    const std::vector<Decimal> parts =
        equalSplit(db::asDecimal(header_->value("amount")), n, amountDecimals());
    for (int i = 0; i < int(parts.size()); ++i) {
        shares_->moveTo(i);
        shares_->setValue("comm", parts[std::size_t(i)]);
    }
    if (n > 0)
        shares_->moveTo(0);
    xbrowse1->refresh();
}

// The comparison is exact, without a tolerance: for an amount of 100, shares of 33, 33 and 33 are
// refused and the dialog stays open. An empty list totals zero and therefore passes just for a
// zero amount.
void Chocomm::confirm()
{
    if (listTotal() != db::asDecimal(header_->value("amount"))) {
        core::msgbox(core::text(msg::sharesMismatch));
        return;
    }
    lcSalesno_ = salesno->text();
    lcBonkind_ = bonkind->text();
    // The operator is padded or cut to exactly 10 positions so the bonus kind has a fixed start:
    // "A01" and "K1" become "A01", seven blanks, "K1". It has to be set before accept() ends the
    // dialog.
    pkeyvalue = lcSalesno_.leftJustified(kSalesnoWidth, QLatin1Char(' '), true) + lcBonkind_;
    accept();
}

std::optional<Decimal> Chocomm::currentAmount()
{
    if (!shares_->hasRow())
        return std::nullopt;
    return db::asDecimal(shares_->value("comm"));
}

void Chocomm::setCurrentAmount(Decimal amount)
{
    if (!shares_->hasRow())
        return;
    shares_->setValue("comm", amount);
    xbrowse1->refresh();
}

// Reverses the packing in confirm(). The operator comes back with its padding, so "A01" is still
// followed by seven blanks and a caller comparing codes has to allow for that.
ChocommAnswer chocommAnswer(const QString& result)
{
    if (result.isEmpty())
        return {};
    return {result.left(kSalesnoWidth), result.mid(kSalesnoWidth)};
}

// openForm() finds dialogs by these names, so this has to run before the first one is opened;
// "choosales" is the name pickStaff() asks for.
void registerStaffSplitForms()
{
    framework::registerFormClass<Chocomm>(QStringLiteral("chocomm"));
    framework::registerFormClass<Choosales>(QStringLiteral("choosales"));
    framework::registerFormClass<Optsadj>(QStringLiteral("optsadj"));
}

} // namespace memberpos::counter
