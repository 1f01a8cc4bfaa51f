/*
 * Keeps the shift records: one form edits them beside a browsable list, and a small search window
 * turns a name into a shift number. The form holds two views, shifts for the buffered record being
 * edited and listView for the grid, and syncList brings the second into line with the first. A
 * click in the grid goes through listClicked to showShift, which moves shifts, refreshes the
 * fields and ends in syncList. The search window copies matching shifts into a scratch table and
 * answers through pkeyvalue.
 */
#include "masters/possch_form.h"

#include "core/blanks.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/tempfile.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/showgrid.h"
#include "framework/stextbox.h"
#include "input/adjustwindow.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/messages.h"
#include "masters/possch_pickers.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"
#include "touchkit/touchform.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace memberpos::masters {

using core::rightTrimmed;

using enum framework::FormState;

namespace {

constexpr int kRightsRow = 16;

// Leading digits read as a number (none: 0), as the stored number is read.
std::int64_t leadingNumber(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    std::int64_t n = 0;
    // The test on n ends the loop soon after the limit is passed, which keeps a long digit string
    // from overflowing: "12345678" stops at 1234567, still above 999999, so nextShiftNumber
    // refuses it.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && n <= kLastShiftNumber; ++i)
        n = n * 10 + (s[i] - '0');
    return n;
}

QString blankNumber()
{
    return QString(kSchnoWidth, QLatin1Char(' '));
}

} // namespace

// Zero filling keeps text order equal to number order, so max() finds the greatest even when it
// compares text: "000010" sorts after "000009", whereas "10" would sort before "9". A stored
// "000041" leads to "000042".
std::optional<QString> nextShiftNumber(db::Connection& c)
{
    const db::Dialect& d = c.dialect();
    const auto greatest =
        c.scalar("SELECT max(" + d.quoteIdent("schno") + ") FROM " + d.quoteIdent("possch"));
    const std::int64_t n = greatest ? leadingNumber(db::asText(*greatest)) : 0;
    if (n >= kLastShiftNumber)
        return std::nullopt;
    return QStringLiteral("%1").arg(n + 1, 6, 10, QLatin1Char('0'));
}

// The caller owns the scratch table and has to close it in the session, as Posschsfmt::ok() does.
// Throws when possch is not known to the connection.
std::string shiftsNamed(db::Session& session, const QString& name, int& found)
{
    db::Connection& c = session.connection();
    const db::Dialect& d = c.dialect();
    const db::TableDef* def = c.table("possch");
    if (!def)
        throw db::DbError(db::DbError::Kind::NotFound, "no table possch");
    std::vector<db::FieldDef> fields;
    for (const char* f : {"schno", "schname", "scbdate", "scedate"})
        for (const db::FieldDef& field : def->fields)
            if (field.name == f)
                fields.push_back(field);
    std::string list =
        session.createTempCursor(core::tempfile(QStringLiteral("C")).toStdString(), fields);
    // A name of two characters is compared with the first two of each stored name. An empty one
    // would compare an empty prefix, and ok() returns before it calls here with that.
    const QString wanted = framework::trimBlanks(name);
    const std::string columns = d.quoteIdent("schno") + ", " + d.quoteIdent("schname") + ", " +
                                d.quoteIdent("scbdate") + ", " + d.quoteIdent("scedate");
    // The name is bound; only its length, a number the program counted, is written out.
    c.exec("INSERT INTO " + d.quoteIdent(list) + " (" + columns + ") SELECT " + columns + " FROM " +
               d.quoteIdent("possch") + " WHERE substr(" + d.quoteIdent("schname") + ", 1, " +
               std::to_string(wanted.size()) + ") = ? ORDER BY " + d.quoteIdent("schno"),
           {wanted.toStdString()});
    found = int(
        db::asInt(c.scalar("SELECT count(*) FROM " + d.quoteIdent(list)).value_or(db::Value{})));
    return list;
}

// --- the form ----------------------------------------------------------------------------------

PosschForm::PosschForm(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("possch"), parent)
{
    setWindowTitle(QStringLiteral("班別資料建立系統"));
    peoffile = QStringLiteral("possch");
    declareViews({.master = QStringLiteral("possch"),
                  .key = QStringLiteral("schno"),
                  .nextKey = nextShiftNumber,
                  .keysUsedUp = msg::shiftNumbersUsedUp,
                  .search = QStringLiteral("posschsfmt"),
                  .searchArgument = blankNumber()});
    // 新增 and 修改 put the cursor in the name: the number takes no typing.
    pgetkey = QStringLiteral("schname");
    // Edits stay in this buffered view while the grid reads the other, so a change shows in the
    // list only after listView is queried again.
    shifts = &framework::openTableBuffer(session(), "possch", db::Buffering::Table, "posschn");
    listView = &db::View::open(session(), "possch_bv");
    listView->requery();

    cmdmenu1 = new framework::Cmdmenu(this);
    cmdmenu1->setObjectName(QStringLiteral("cmdmenu1"));
    fpointer1 = new framework::Fpointer(this);
    fpointer1->setObjectName(QStringLiteral("fpointer1"));
    // The shifts print nothing.
    framework::refuseToolbarButton(cmdmenu1->prnbtn);
    toolbar1 = new input::Toolbar1(cmdmenu1, fpointer1, this);
    auto* pages = new touchkit::OwnPictures(this);
    pages->setObjectName(QStringLiteral("pagepictures"));
    auto browsing = [this] { return pcondflag() == kBrowsing; };
    pageUpPicture = pages->add(
        "pageupbtn", QStringLiteral("上頁"), [this] { pageList(false); }, browsing);
    pageDownPicture = pages->add(
        "pagedownbtn", QStringLiteral("下頁"), [this] { pageList(true); }, browsing);
    funbar = new input::Funbar(cmdmenu1, this);

    QVBoxLayout* top =
        touchkit::touchFormTop(this, QStringLiteral("班別資料建立"), QStringLiteral("titlelabel"),
                               {cmdmenu1, fpointer1}, {toolbar1, pages});

    auto* body = new QHBoxLayout;
    auto* fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto box = [this](const char* name) {
        auto* b = new framework::Stextbox(this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumHeight(34);
        return b;
    };
    schno = box("schno");
    schno->setKeepReadOnly(true);
    schno->setFocusPolicy(Qt::NoFocus);
    schno->setMaximumWidth(140);
    fields->addRow(QStringLiteral("班別代號"), schno);
    schname = box("schname");
    schname->setMaxLength(kSchnameWidth);
    seekbtn = new QToolButton(this);
    seekbtn->setObjectName(QStringLiteral("seekbtn"));
    seekbtn->setText(QStringLiteral("..."));
    seekbtn->setToolTip(QStringLiteral("班別選擇視窗"));
    seekbtn->setFocusPolicy(Qt::NoFocus);
    seekbtn->setMinimumSize(40, 34);
    connect(seekbtn, &QToolButton::clicked, this, [this] { pickName(); });
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(schname, 1);
    nameRow->addWidget(seekbtn);
    fields->addRow(QStringLiteral("班別名稱"), nameRow);
    scbdate = box("scbdate");
    scbdate->setMaxLength(5);
    scbdate->setMaximumWidth(100);
    fields->addRow(QStringLiteral("開始時間"), scbdate);
    scedate = box("scedate");
    scedate->setMaxLength(5);
    scedate->setMaximumWidth(100);
    fields->addRow(QStringLiteral("結束時間"), scedate);
    auto* fieldColumn = new QVBoxLayout;
    fieldColumn->addLayout(fields);
    fieldColumn->addStretch(1);
    // The function bar under the fields: the picture row is as wide as a 1024 screen.
    fieldColumn->addWidget(funbar, 0, Qt::AlignLeft);
    body->addLayout(fieldColumn, 2);

    auto* listColumn = new QVBoxLayout;
    list = new QTableView(this);
    list->setObjectName(QStringLiteral("grid1"));
    // The model works on *listView and belongs to this form: QTableView does not take ownership in
    // setModel, so the destructor has to detach it.
    model_ = std::make_unique<framework::ViewRowsModel>(
        *listView,
        QList<framework::PickColumn>{{QStringLiteral("schno"), QStringLiteral("班別代號"), 0},
                                     {QStringLiteral("schname"), QStringLiteral("班別名稱"), 0}});
    list->setModel(model_.get());
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setColumnWidth(0, 120);
    // clicked comes from the mouse or touch, not from setCurrentIndex. Were the selection change
    // connected instead, the setCurrentIndex in syncList would lead back into showShift and from
    // there into syncList again.
    connect(list, &QTableView::clicked, this,
            [this](const QModelIndex& index) { listClicked(index.row()); });
    listColumn->addWidget(list, 1);
    auto* pageRow = new QHBoxLayout;
    pageUp = new QPushButton(QStringLiteral("上頁(&B)"), this);
    pageUp->setObjectName(QStringLiteral("pageup"));
    pageDown = new QPushButton(QStringLiteral("下頁(&N)"), this);
    pageDown->setObjectName(QStringLiteral("pagedown"));
    for (QPushButton* b : {pageUp, pageDown}) {
        b->setMinimumSize(80, 40);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        pageRow->addWidget(b);
    }
    pageRow->addStretch(1);
    connect(pageUp, &QPushButton::clicked, this, [this] { pageList(false); });
    connect(pageDown, &QPushButton::clicked, this, [this] { pageList(true); });
    listColumn->addLayout(pageRow);
    body->addLayout(listColumn, 3);
    top->addLayout(body, 1);

    binder().bind(schno, QStringLiteral("schno"));
    binder().bind(schname, QStringLiteral("schname"));
    binder().bind(scbdate, QStringLiteral("scbdate"));
    binder().bind(scedate, QStringLiteral("scedate"));
    // A toolbar action may add, change or remove a shift, so the list is read again after each
    // one.
    connect(cmdmenu1, &framework::Cmdmenu::actionDone, this, [this] { syncList(); });
    resize(1024, 600);
    // The order counts: a current row before show(), the rights before applyRights(), and
    // syncList() last, when the row and the state it reads are settled.
    shifts->first();
    binder().show();
    start(args);
    pUserright = touchkit::touchFormRights(args, kRightsRow);
    applyRights();
    syncList();
}

PosschForm::~PosschForm()
{
    // The list reads the view: it goes before the session closes the view.
    list->setModel(nullptr);
    // The table was detached first, so it never points at a deleted model; as a child widget it is
    // itself deleted later, by the base class.
    model_.reset();
}

void PosschForm::syncList()
{
    listView->requery();
    model_->reload();
    const bool browsing = pcondflag() == kBrowsing;
    pageUp->setEnabled(browsing);
    pageDown->setEnabled(browsing);
    // The list row of the current shift, read as far as it takes (the list reads its rows
    // as it scrolls); its first row when the shift is not listed.
    int row = -1;
    if (shifts->hasRow()) {
        const QString current = QString::fromStdString(shifts->text("schno"));
        int r = 0;
        // When r reaches the rows loaded so far, the loop fetches more and tests the same r again.
        // With 50 rows loaded and the shift at index 60, it scans 0 to 49, fetches, and goes on at
        // 50. A shift that is not listed makes it load the whole list before it breaks off.
        while (row < 0) {
            if (r >= model_->rowCount()) {
                if (!model_->canFetchMore({}))
                    break;
                model_->fetchMore({});
                continue;
            }
            if (rightTrimmed(model_->keyText(r)) == rightTrimmed(current))
                row = r;
            ++r;
        }
    }
    if (row < 0 && model_->rowCount() > 0)
        row = 0;
    if (row >= 0) {
        list->setCurrentIndex(model_->index(row, 0));
        model_->setActiveRow(row);
        list->scrollTo(model_->index(row, 0));
    }
    // While a shift is edited the focus stays in its field, and the call from the constructor
    // comes before the form is visible, so neither moves it.
    if (browsing && pcondflag() == kBrowsing && isVisible())
        list->setFocus();
}

// The caller has to make sure that nothing is being edited, as listClicked does: the row is
// changed here without a test of the state.
void PosschForm::showShift(const QString& number)
{
    const int field = shifts->fieldIndex("schno");
    const int at = framework::locateRow(*shifts, field, db::Value{number.toStdString()});
    if (at >= 0)
        shifts->moveTo(at);
    else
        shifts->first();
    binder().show();
    // The order of the tests decides for a single shift: it is first and last at once and gets 1.
    // A position below 0 gets 1 too.
    if (shifts->position() <= 0)
        fpointer1->onoffbtn(1);
    else if (shifts->isLast())
        fpointer1->onoffbtn(2);
    else
        fpointer1->onoffbtn(3);
    syncList();
}

void PosschForm::pageList(bool down)
{
    if (pcondflag() != kBrowsing)
        return;
    // Paging is left to the table's own key handling. sendEvent delivers at once and does not take
    // the event over, so it may live on the stack. Only the grid's cursor moves; no clicked signal
    // follows, so shifts stays on its row.
    list->setFocus();
    QKeyEvent press(QEvent::KeyPress, down ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(list, &press);
}

void PosschForm::listClicked(int row)
{
    if (pcondflag() != kBrowsing || row < 0)
        return;
    // The number is copied out before showShift runs, because syncList queries listView again and
    // the row index may then mean another shift.
    const int field = listView->fieldIndex("schno");
    showShift(QString::fromStdString(db::asText(listView->valueAt(row, field))));
}

void PosschForm::pickName()
{
    // Outside editing the button does nothing, so a browsed shift keeps its name.
    if (!isEditable())
        return;
    const std::optional<QString> answer = framework::openForm(
        QStringLiteral("seekpossch"), {QString(kSchnameWidth, QLatin1Char(' '))}, this);
    if (answer && !framework::trimBlanks(*answer).isEmpty()) {
        schname->setText(rightTrimmed(*answer));
        // setText changes the box alone; write() carries the name to the buffered row so that a
        // save includes it.
        binder().write();
    }
    schname->setFocus();
}

// --- the search window ---------------------------------------------------------------------------

Posschsfmt::Posschsfmt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("posschsfmt"), parent)
{
    setWindowTitle(QStringLiteral("班別資料查詢"));
    setPcondflag(kEditing);
    // pkeyvalue is the answer of this window. It starts as the caller's number, so an OK that
    // finds no shift returns that value unchanged.
    pkeyvalue = args.isEmpty() ? blankNumber() : args.at(0).toString();
    auto* top = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("班別資料查詢"), this);
    caption->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    caption->setAlignment(Qt::AlignCenter);
    top->addWidget(caption);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("班別名稱"), this));
    schname = new framework::Stextbox(this);
    schname->setObjectName(QStringLiteral("schname"));
    // Filled from the picker only.
    schname->setKeepReadOnly(true);
    schname->setMinimumHeight(34);
    row->addWidget(schname, 1);
    seekbtn = new QToolButton(this);
    seekbtn->setObjectName(QStringLiteral("seekbtn"));
    seekbtn->setText(QStringLiteral("..."));
    seekbtn->setMinimumSize(40, 34);
    seekbtn->setFocusPolicy(Qt::NoFocus);
    row->addWidget(seekbtn);
    top->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okbtn = new QPushButton(QStringLiteral("確定"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    cancelbtn = new QPushButton(QStringLiteral("取消"), this);
    cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    for (QPushButton* b : {okbtn, cancelbtn}) {
        b->setMinimumSize(88, 44);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    top->addStretch(1);
    connect(seekbtn, &QToolButton::clicked, this, [this] { pickName(); });
    connect(okbtn, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancelbtn, &QPushButton::clicked, this, [this] { reject(); });
    resize(460, 180);
    pxytype = 5;
    start({});
}

void Posschsfmt::pickName()
{
    const std::optional<QString> answer = framework::openForm(
        QStringLiteral("seekpossch"), {QString(kSchnameWidth, QLatin1Char(' '))}, this);
    if (answer && !framework::trimBlanks(*answer).isEmpty())
        schname->setText(rightTrimmed(*answer));
}

// The name is matched as a beginning, so even a name taken from the picker can find several: "早班"
// also finds "早班A", found is 2 and lookpossch asks which. One hit is taken without asking, and
// none leaves pkeyvalue as it was. With no name filled in, the window stays open.
void Posschsfmt::ok()
{
    const QString wanted = framework::trimBlanks(schname->text());
    if (wanted.isEmpty())
        return;
    int found = 0;
    const std::string table = shiftsNamed(session(), wanted, found);
    if (found == 1) {
        const auto no = session().connection().scalar(
            "SELECT schno FROM " + session().connection().dialect().quoteIdent(table));
        // Padded to the same width lookpossch answers with, so callers get one form of number
        // either way.
        pkeyvalue = QString::fromStdString(
            text::big5Pad(no ? db::asText(*no) : std::string(), std::size_t(kSchnoWidth)));
    } else if (found > 1) {
        // lookpossch takes its rows from the table named here, so the table may be closed only
        // after the answer is in.
        const std::optional<QString> answer = framework::openForm(
            QStringLiteral("lookpossch"), {QString::fromStdString(table)}, this);
        pkeyvalue = answer ? *answer : blankNumber();
    }
    session().close(table);
    accept();
}

// PosschForm asks for posschsfmt by name, and the windows ask for seekpossch and lookpossch, so
// all of them have to be registered before the first is opened.
void registerShiftForms()
{
    framework::registerForm(QStringLiteral("possch"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new PosschForm(parent, args);
                            });
    framework::registerForm(QStringLiteral("posschsfmt"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Posschsfmt(parent, args);
                            });
    input::registerAdjustWindow({QStringLiteral("scr_possch"), false, {}});
    registerShiftPickers();
}

} // namespace memberpos::masters
