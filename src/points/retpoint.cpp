/*
 * Fills a work table from the cards and members in the store, lets the user change points per row,
 * and books the ticked rows as notes. The grid shows the work table through a model, so a method
 * that changes rows must refresh the model afterwards. Nothing reaches the stored balances until
 * save() turns the rows into BatchNote entries and hands them to saveBatch(). The row dialog gets
 * a pointer to variables on the caller's stack, writes them only on OK, and the caller copies them
 * back into the row.
 */
#include "points/retpoint.h"

#include "core/accounts.h"
#include "core/blanks.h"
#include "core/docnumbers.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/rangefields.h"
#include "framework/showgrid.h"
#include "input/keyboard.h"
#include "input/keypadvars.h"
#include "input/touchwidgets.h"
#include "ledger/points.h"
#include "members/lookups.h"
#include "platform/db/insertrow.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"
#include "points/batch_parts.h"
#include "points/messages.h"
#include "points/retpoint_grid.h"
#include "points/settings_positions.h"
#include "touchkit/dialog_parts.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>

#include <algorithm>
#include <set>

namespace memberpos::points {

namespace marks = core::marks;
using text::Decimal;

namespace {

constexpr int kRetpointRightsRow = 25;

// The columns of the work table behind the grid. Points are kept with three decimals here,
// whatever number of decimals the screen shows. baspoint has no grid column; load() reads it when
// the base points are to be filled in.
const std::vector<db::FieldDef>& gridFields()
{
    using db::FieldType;
    static const std::vector<db::FieldDef> fields{
        {"chkmk", FieldType::Numeric, 1, 0},     {"ctmno", FieldType::Char, 10, 0},
        {"ctmname", FieldType::Char, 50, 0},     {"vipno", FieldType::Char, 40, 0},
        {"pointqty", FieldType::Numeric, 13, 3}, {"addpoint", FieldType::Numeric, 13, 3},
        {"usepoint", FieldType::Numeric, 13, 3}, {"pointchg", FieldType::Numeric, 13, 3},
        {"baspoint", FieldType::Numeric, 13, 3}};
    return fields;
}

// Thirteen positions, the last qty_decimals of them behind a point.
QRegularExpressionValidator* pointsValidator(QObject* parent)
{
    // With 2 decimals the pattern allows 12 - 2 - 1 = 9 digits, a point and 2 digits; with the
    // minus sign that makes thirteen characters. Without decimals no point can be typed at all.
    const int d = qtyDecimals();
    const QString pattern =
        d > 0 ? QStringLiteral("-?\\d{0,%1}(\\.\\d{0,%2})?").arg(12 - d - 1).arg(d)
              : QStringLiteral("-?\\d{0,13}");
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

// Turns typed text into an amount with the decimals in use. Text that does not parse, such as a
// lone minus sign, counts as 0, so callers need no error path of their own.
Decimal typedPoints(const QString& s)
{
    return Decimal::parse(s.trimmed().toStdString()).value_or(Decimal()).round(qtyDecimals());
}

// The screen and its dialog keep their own run-time options.
void openOwnSet()
{
    core::RuntimeOptions options = core::runtimeOptions();
    core::init(2, &options);
}

// Builds an entry box for points that starts at a formatted 0, which load() takes as "no batch
// amount". The validator is a child of the box and goes away with it.
framework::Getkey* pointsBox(QWidget* parent, const char* name, const QString& caption,
                             int labelWidth)
{
    framework::Getkey* g = touchkit::queryBox(parent, name, caption, 13, false);
    g->setLabelWidth(labelWidth);
    g->text1()->setValueKind(framework::ValueKind::Number);
    g->text1()->setValidator(pointsValidator(g));
    g->setText(pointsText(Decimal()));
    return g;
}

} // namespace

// Books each note and its card balance first, then the totals of the members concerned. An
// exception on the way leaves before the commit, so notes and balances cannot drift apart.
void saveBatch(db::Connection& c, const std::vector<BatchNote>& notes, const std::string& date)
{
    db::Transaction t(c);
    std::vector<std::string> owners;
    for (const BatchNote& n : notes) {
        Decimal delta = n.addpoint - n.usepoint;
        if (n.wholeBalance) {
            // The card's row is held first, so the balance read is the one the change
            // meets: what was booked on the card since the grid was filled goes too.
            c.exec("UPDATE vipcnast SET pointqty = pointqty WHERE vipno = ?", {n.vipno});
            // This read has to follow the update above. If the grid showed 100 and 20 more were
            // booked since, it finds 120, delta becomes -120 and the card ends at 0. A card
            // without a row falls back to the usepoint of the note.
            const auto stored =
                c.scalar("SELECT pointqty FROM vipcnast WHERE vipno = ? ORDER BY vipno", {n.vipno});
            delta = stored ? -db::asDecimal(*stored) : -n.usepoint;
        }
        // The note carries one signed figure, not the two entries: 20 added and 5 deducted is
        // stored as 15, 0 added and 30 deducted as -30.
        c.exec("INSERT INTO chgpoint (tradeno, datadate, vipno, ctmno, pointqty, remark, sfailmk) "
               "VALUES (?, ?, ?, ?, ?, '', 0)",
               {n.tradeno, date, n.vipno, n.ctmno, delta});
        // The card moves by the same delta that the note records, so the two must be taken from
        // one variable.
        ledger::PointsChange change;
        change.balance = ledger::Balance::Card;
        change.vipno = QString::fromStdString(n.vipno);
        change.points = delta;
        // A delta of 0, for instance 5 added and 5 deducted, may leave the card unchanged, yet its
        // member still gets a fresh total.
        if (ledger::changePoints(c, change).changed || delta.isZero()) {
            // A member with several cards in the batch is listed once, so the total is computed
            // once per member and not once per card.
            if (std::find(owners.begin(), owners.end(), n.ctmno) == owners.end())
                owners.push_back(n.ctmno);
        }
    }
    // Each member's balance is that of all its cards together, as they stand now.
    for (const std::string& ctmno : owners)
        c.exec("UPDATE ctm SET pointqty = (SELECT coalesce(SUM(pointqty), 0) FROM vipcnast "
               "WHERE vipcnast.ctmno = ?) WHERE ctmno = ?",
               {ctmno, ctmno});
    t.commit();
}

// ------------------------------------------------------------------------------ retpoint

Retpoint::Retpoint(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("retpoint"), parent)
{
    // The options are set before anything else because the boxes, the validators and the grid
    // model below ask for the number of decimals while they are built.
    openOwnSet();
    noteDate_ = QDate::currentDate();
    constexpr int width = 1000;
    touchkit::framelessDialogHead(this, msg::retpointTitle, width - 32 - 3 * 72, true);

    // Builds one from/to range with its lookup. The filter on both fields is what lets
    // eventFilter() remember them as the target of the on-screen keyboard.
    const auto range = [this](const char* name, const QString& caption, const char* table,
                              const char* key, const char* tag, const char* picker) {
        auto* r = new framework::Pchoice_w(this);
        r->setObjectName(QLatin1String(name));
        r->setCaption(caption);
        r->setLookup(QLatin1String(table), QLatin1String(key), QLatin1String(tag),
                     QLatin1String(picker));
        for (framework::Bgetkey* f : {r->xbeginno(), r->xendno()}) {
            f->setMatch(framework::KeyMatch::Exact);
            f->installEventFilter(this);
        }
        r->xbeginno()->pdispvalue = 1;
        r->xendno()->pdispvalue = 2;
        return r;
    };
    cards = range("pchoice_w1", QStringLiteral("卡　　號 從"), "vipcnast", "vipno", "vipcnastn",
                  "seekvipcnast");
    members = range("pchoice_w2", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn", "seekctm");
    cardFromPick = touchkit::image(this, "cardfrom", "search2.png", msg::pick);
    cardToPick = touchkit::image(this, "cardto", "search2.png", msg::pick);
    memberFromPick = touchkit::image(this, "ctmfrom", "search2.png", msg::pick);
    memberToPick = touchkit::image(this, "ctmto", "search2.png", msg::pick);
    auto* categoryLabel = new QLabel(QStringLiteral("類別"), this);
    category = new QLineEdit(this);
    category->setObjectName(QStringLiteral("ctmkname"));
    category->installEventFilter(this);
    categoryPick = touchkit::image(this, "kindpick", "search2.png", msg::pick);
    batchAdd = pointsBox(this, "addpoint", QStringLiteral("整批加點"), 90);
    batchUse = pointsBox(this, "usepoint", QStringLiteral("整批扣點"), 90);
    for (framework::Getkey* g : {batchAdd, batchUse})
        g->text1()->installEventFilter(this);
    defaults = new QCheckBox(QStringLiteral("代入預設"), this);
    defaults->setObjectName(QStringLiteral("check1"));

    // The table must exist before the model, which is built on a reference to it; the destructor
    // and leave() undo the tie in the opposite order.
    table_ = std::make_unique<GridTable>(session(), gridFields());
    model_ = new GridTableModel(*table_,
                                {{QStringLiteral("chkmk"), QStringLiteral("選"), 44, true, true},
                                 {QStringLiteral("ctmno"), QStringLiteral("會員代號"), 110},
                                 {QStringLiteral("addpoint"), QStringLiteral("加點"), 110},
                                 {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 180},
                                 {QStringLiteral("vipno"), QStringLiteral("卡號"), 170},
                                 {QStringLiteral("pointqty"), QStringLiteral("目前點數"), 110},
                                 {QStringLiteral("usepoint"), QStringLiteral("扣點"), 110},
                                 {QStringLiteral("pointchg"), QStringLiteral("剩餘點數"), 110}},
                                qtyDecimals(), this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid1"));
    grid->setModel(model_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be opened for typing by a click or key; amounts change through the row dialog,
    // which keeps the remaining points in step with them.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(40);
    for (int i = 0; i < model_->columnCount(); ++i)
        grid->setColumnWidth(i, model_->column(i).width);
    // Mouse presses in a table view arrive at its viewport, not at the view itself, so the filter
    // has to sit there.
    grid->viewport()->installEventFilter(this);

    // These buttons stay hidden and carry the actions; the pictures below only click them. A
    // hidden button still answers click(), but a disabled one would not.
    const auto captioned = [this](const char* name, const core::Message& caption) {
        auto* b = new QPushButton(core::text(caption), this);
        b->setObjectName(QLatin1String(name));
        b->hide();
        return b;
    };
    loadButton = captioned("Command1", msg::load);
    clearButton = captioned("Command2", msg::clear);
    saveButton = captioned("Command3", msg::save);
    closeButton = captioned("Command4", msg::close);
    readImage = touchkit::image(this, "readbtn", "readbtn.jpg", msg::load);
    clearImage = touchkit::image(this, "clearbtn", "clearbtn.jpg", msg::clear);
    selectAllImage = touchkit::image(this, "selectall", "selectall.jpg", msg::selectAll);
    deductAllImage = touchkit::image(this, "datagen2", "datagen2.jpg", msg::deductAll);
    topImage = touchkit::image(this, "ptop", "ptop.jpg", msg::first);
    pageUpImage = touchkit::image(this, "ppageup", "ppageup.jpg", msg::pageUp);
    pageDownImage = touchkit::image(this, "ppagedown", "ppagedown.jpg", msg::pageDown);
    endImage = touchkit::image(this, "pend", "pend.jpg", msg::last);
    saveImage = touchkit::image(this, "tsavebtn", "tsavebtn.jpg", msg::save);
    closeImage = touchkit::image(this, "closebtn", "closebtn.jpg", msg::close);
    keyboardImage = touchkit::image(this, "keyboard", "keyboard.jpg", msg::keyboard);

    // Layout: the title bar's pictures on the right of the title, the filters in two rows,
    // the grid bar, then the grid.
    constexpr int x = 16;
    // Three pictures at steps of 72 end at the right margin: 1000 - 16 - 216 = 768, so they start
    // at 768, 840 and 912.
    int px = width - 16 - 3 * 72;
    for (input::PictureButton* p : {keyboardImage, saveImage, closeImage}) {
        p->setGeometry(px, 6, 68, 48);
        px += 72;
    }
    int y = 64;
    // Half the inner width is 484. Each range takes 412 of it, and the picture for its to-bound
    // fits into the remaining 72.
    const int half = (width - 32) / 2;
    cards->setGeometry(x, y, half - 72, 44);
    cardFromPick->hide();
    cardToPick->setGeometry(x + half - 68, y, 60, 44);
    members->setGeometry(x + half, y, half - 72, 44);
    memberToPick->setGeometry(x + 2 * half - 68, y, 60, 44);
    // The ranges lay out their inner fields now, before the window is shown, because the next step
    // reads the position of the from-fields.
    for (framework::Pchoice_w* r : {cards, members}) {
        if (r->layout())
            r->layout()->activate();
        r->applyStartValues();
    }
    // The from-bound's picture sits right under its field.
    y += 48;
    // Only the horizontal position comes from the field, mapped into the coordinates of the dialog
    // since the field sits inside the range control. The row is given by the caller.
    const auto under = [this](QLineEdit* field, input::PictureButton* picture, int top) {
        const QPoint at = field->mapTo(this, QPoint(0, 0));
        picture->setGeometry(at.x(), top, 60, 40);
        picture->show();
    };
    under(cards->beginField(), cardFromPick, y);
    under(members->beginField(), memberFromPick, y);
    y += 46;
    categoryLabel->setGeometry(x, y, 50, 44);
    category->setGeometry(x + 50, y, 180, 44);
    categoryPick->setGeometry(x + 234, y, 60, 44);
    batchAdd->setGeometry(x + 310, y, 240, 44);
    batchUse->setGeometry(x + 560, y, 240, 44);
    defaults->setGeometry(x + 812, y, 150, 44);
    y += 52;
    int bx = x;
    for (input::PictureButton* p : {readImage, clearImage, selectAllImage, deductAllImage, topImage,
                                    pageUpImage, pageDownImage, endImage}) {
        p->setGeometry(bx, y, 96, 48);
        bx += 100;
    }
    y += 56;
    // The grid takes what is left of the fixed height: y has reached 266 here, so it is 690 - 266
    // - 16 = 408 high. A new row above shrinks it by itself.
    grid->setGeometry(x, y, width - 32, 690 - y - 16);
    setFixedSize(width, 690);

    // Opens a picker with a blank key of the full width. An empty answer keeps what the field
    // held, and the focus goes back to the field in both cases, which also makes it the keyboard's
    // target again.
    const auto pick = [this](QLineEdit* field, const char* picker, int keyWidth) {
        const QString answer = framework::answerOf(framework::openForm(
            QLatin1String(picker), {QString(keyWidth, QLatin1Char(' '))}, this));
        if (!answer.isEmpty())
            field->setText(answer);
        field->setFocus(Qt::OtherFocusReason);
    };
    // The lambdas copy pick, since it is a local of the constructor and the clicks come long after
    // it has returned.
    connect(cardFromPick, &QToolButton::clicked, this,
            [=, this] { pick(cards->xbeginno(), "seekvipcnast", members::kVipnoWidth); });
    connect(cardToPick, &QToolButton::clicked, this,
            [=, this] { pick(cards->xendno(), "seekvipcnast", members::kVipnoWidth); });
    connect(memberFromPick, &QToolButton::clicked, this,
            [=, this] { pick(members->xbeginno(), "seekctm", members::kCtmnoWidth); });
    connect(memberToPick, &QToolButton::clicked, this,
            [=, this] { pick(members->xendno(), "seekctm", members::kCtmnoWidth); });
    connect(categoryPick, &QToolButton::clicked, this, &Retpoint::pickCategory);
    connect(loadButton, &QPushButton::clicked, this, &Retpoint::load);
    connect(clearButton, &QPushButton::clicked, this, &Retpoint::clearGrid);
    connect(saveButton, &QPushButton::clicked, this, &Retpoint::save);
    connect(closeButton, &QPushButton::clicked, this, &Retpoint::leave);
    connect(readImage, &QToolButton::clicked, loadButton, &QPushButton::click);
    connect(clearImage, &QToolButton::clicked, clearButton, &QPushButton::click);
    connect(saveImage, &QToolButton::clicked, saveButton, &QPushButton::click);
    connect(closeImage, &QToolButton::clicked, closeButton, &QPushButton::click);
    connect(selectAllImage, &QToolButton::clicked, this, &Retpoint::tickAll);
    connect(deductAllImage, &QToolButton::clicked, this, &Retpoint::deductAll);
    connect(topImage, &QToolButton::clicked, this, [this] { moveTo(0); });
    connect(pageUpImage, &QToolButton::clicked, this, [this] { moveTo(1); });
    connect(pageDownImage, &QToolButton::clicked, this, [this] { moveTo(2); });
    connect(endImage, &QToolButton::clicked, this, [this] { moveTo(3); });
    connect(keyboardImage, &QToolButton::clicked, this, &Retpoint::keyboard);
    // A click on the tick column must not open the dialog; a click on another column of a row
    // does.
    connect(grid, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && !model_->column(i.column()).tick)
            adjustRow(i.row());
    });
    start(args);
    // Two or more arguments mean that the menu passed its function and row, which selects the
    // per-function rights mode.
    pUserright = core::formOwnRights({kRetpointRightsRow, args.size() >= 2, false});
}

Retpoint::~Retpoint()
{
    // Members are destroyed before the child widgets of the base class. Without this the view
    // would still hold a model whose table is already gone. After leave() the call is harmless, as
    // the model is detached by then.
    grid->setModel(nullptr);
}

// Tracks which input the on-screen keyboard should fill. It only watches: the events go on to the
// base class, so typing and clicking work as usual.
bool Retpoint::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (auto* w = qobject_cast<QLineEdit*>(watched))
            lastInput_ = w;
    } else if (e->type() == QEvent::MouseButtonPress && watched == grid->viewport()) {
        // A click into the grid: the keyboard no longer serves the input last left.
        lastInput_ = nullptr;
    }
    return Stdforms::eventFilter(watched, e);
}

// Reads the cards that meet the filters and rebuilds the work table from them, with no ticks and
// no entries. Both load() and save() use it, and the caller must refresh the model, since only the
// table is reloaded here.
bool Retpoint::select()
{
    db::Connection& c = session().connection();
    const db::Dialect& d = c.dialect();
    // The left join keeps a card whose member number has no member row; its name then comes out
    // empty instead of null.
    std::string sql = "SELECT v.ctmno, coalesce(m.ctmname, ''), v.vipno, v.pointqty, v.baspoint "
                      "FROM vipcnast v LEFT JOIN ctm m ON m.ctmno = v.ctmno WHERE " +
                      keyWithin(d, "v.vipno", members::kVipnoWidth) + " AND " +
                      keyWithin(d, "v.ctmno", members::kCtmnoWidth);
    // The bounds are bound in the order of the conditions: card from, card to, member from, member
    // to. They are padded to the key width so that they compare with the keys at full length.
    std::vector<db::Value> params{paddedKey(cards->xbeginno()->text(), members::kVipnoWidth),
                                  paddedKey(cards->xendno()->text(), members::kVipnoWidth),
                                  paddedKey(members->xbeginno()->text(), members::kCtmnoWidth),
                                  paddedKey(members->xendno()->text(), members::kCtmnoWidth)};
    const QString kind = core::rightTrimmed(category->text());
    if (!kind.trimmed().isEmpty()) {
        // A card whose member is not on file has no category to fail the filter.
        sql += " AND (m.ctmno IS NULL OR m.ctmkname = ?)";
        // The category condition stands last in the text, so its value must be appended after the
        // four bounds. A blank category adds neither.
        params.emplace_back(kind.toStdString());
    }
    sql += " ORDER BY " + d.machineOrder("v.ctmno") + ", " + d.machineOrder("v.vipno");
    auto r = c.query(sql, params);
    // All rows are read before the work table is touched. That allows the early return to leave
    // the old rows in place, and keeps the inserts on the same connection out of the reading loop.
    std::vector<std::vector<db::Value>> picked;
    while (r->next())
        picked.push_back({r->value(0), r->value(1), r->value(2), r->value(3), r->value(4)});
    if (picked.empty()) {
        core::msgbox(core::text(msg::noDataBare));
        return false;
    }
    table_->removeAll();
    // Numbers the rows from 1 in the order of the query, by member and then by card.
    std::int64_t recno = 1;
    for (const auto& p : picked) {
        // The remaining points start equal to the balance, because a fresh row has nothing added
        // or deducted.
        const Decimal balance = db::asDecimal(p[3]);
        db::insertRow(c, table_->name(),
                      {{"chkmk", std::int64_t{0}},
                       {"ctmno", p[0]},
                       {"ctmname", p[1]},
                       {"vipno", p[2]},
                       {"pointqty", balance},
                       {"addpoint", std::int64_t{0}},
                       {"usepoint", std::int64_t{0}},
                       {"pointchg", balance},
                       {"baspoint", p[4]},
                       {"recno", recno++}});
    }
    table_->reload();
    return true;
}

// Fills the grid and spreads the batch amounts over its rows. Nothing is saved and no row is
// ticked by this; the entries count only once the user ticks rows and saves.
void Retpoint::load()
{
    if (!framework::checkFocusedLookup())
        return;
    // Both amounts are taken once, before the question and the refill, and then serve for every
    // row.
    const Decimal add = typedPoints(batchAdd->text());
    const Decimal use = typedPoints(batchUse->text());
    // The question protects entries not yet saved. It is asked only when the first row holds a
    // member number.
    if (table_->rows() > 0 && !core::blank(table_->text(0, "ctmno"))) {
        if (core::msgbox(core::text(msg::reloadAsk)) != core::kAnswerYes)
            return;
    }
    // With no match the old rows stay, and so do the batch amounts, so the user can correct a
    // filter and load again.
    if (!select()) {
        model_->refresh();
        return;
    }
    // The base points are used only if both batch amounts are 0; a typed amount wins over the
    // checkbox.
    const bool base = add.isZero() && use.isZero() && defaults->isChecked();
    for (int r = 0; r < table_->rows(); ++r) {
        const Decimal balance = table_->number(r, "pointqty");
        if (!add.isZero())
            table_->set(r, "addpoint", add);
        if (!use.isZero())
            table_->set(r, "usepoint", use);
        if (base) {
            // With a balance of 100 and base points of 10, the row gets 10 added and 110
            // remaining.
            const Decimal basis = table_->number(r, "baspoint");
            table_->set(r, "addpoint", basis);
            table_->set(r, "pointchg", balance + basis);
        } else {
            // With a balance of 100, 20 to add and 5 to deduct, 115 remain. With both amounts at 0
            // the row simply keeps its balance.
            table_->set(r, "pointchg", balance + add - use);
        }
    }
    // The amounts go back to 0 after a fill, so a second load does not apply them again unseen.
    batchAdd->setText(pointsText(Decimal()));
    batchUse->setText(pointsText(Decimal()));
    model_->refresh();
    moveTo(0);
}

// Empties the work table only; stored cards and notes are not touched, and the filters keep their
// values.
void Retpoint::clearGrid()
{
    table_->removeAll();
    model_->refresh();
}

void Retpoint::tickAll()
{
    // A cell being edited is stored before the ticks.
    setFocus(Qt::OtherFocusReason);
    for (int r = 0; r < table_->rows(); ++r)
        table_->set(r, "chkmk", std::int64_t{1});
    model_->refresh();
    moveTo(0);
}

// Sets each ticked row to lose its whole balance and saves at once, without a separate press of
// the save button.
void Retpoint::deductAll()
{
    for (int r = 0; r < table_->rows(); ++r) {
        if (db::asInt(table_->value(r, "chkmk")) != 1)
            continue;
        // A row showing 80 gets 80 deducted, 0 added and 0 remaining; an amount entered earlier to
        // be added is dropped.
        table_->set(r, "usepoint", table_->number(r, "pointqty"));
        table_->set(r, "addpoint", Decimal());
        table_->set(r, "pointchg", Decimal());
    }
    model_->refresh();
    // The flag makes save() mark its notes as whole-balance notes. It must be cleared after the
    // call, or the next ordinary save would empty the cards instead of booking the entries.
    wholeBalances_ = true;
    save();
    wholeBalances_ = false;
}

// Collects the ticked rows into notes, books them in one go and then refills the grid from the
// store.
void Retpoint::save()
{
    // The batch has no place to type a number per note, so it runs only in the mode where numbers
    // come from the sequence. The check stands first, before a number is drawn.
    if (core::markChar(marks::chgpoint_no_mode) != QLatin1Char('0')) {
        core::msgbox(core::text(msg::batchSerialOnly));
        return;
    }
    db::Connection& c = session().connection();
    std::vector<BatchNote> notes;
    bool saved = true;
    try {
        for (int r = 0; r < table_->rows(); ++r) {
            const Decimal add = table_->number(r, "addpoint");
            const Decimal use = table_->number(r, "usepoint");
            // A row needs both a tick and an amount. Skipping it here, before the number is drawn,
            // avoids gaps in the sequence.
            if (db::asInt(table_->value(r, "chkmk")) != 1 || (add.isZero() && use.isZero()))
                continue;
            BatchNote n;
            // Taken now, outside the save's transaction: a failed save leaves it used.
            n.tradeno = core::getseqno(c, core::mark(marks::chgpoint_no_prefix)).toStdString();
            // Without a number the whole batch is given up, including the rows already collected,
            // since saveBatch() is then not called.
            if (n.tradeno.empty()) {
                saved = false;
                break;
            }
            n.ctmno = core::storedText(table_->text(r, "ctmno"));
            n.vipno = core::storedText(table_->text(r, "vipno"));
            n.addpoint = add;
            n.usepoint = use;
            n.wholeBalance = wholeBalances_;
            notes.push_back(std::move(n));
        }
        if (saved)
            saveBatch(c, notes, noteDate_.toString(Qt::ISODate).toStdString());
    } catch (const db::DbError&) {
        // A database error from drawing numbers or from the booking ends here and becomes the
        // failure message; the refill below runs in either case.
        saved = false;
    }
    core::msgbox(core::text(saved ? msg::batchSaved : msg::batchSaveFailed));
    // The grid shows the cards as stored now, without the entries.
    if (select())
        moveTo(0);
    model_->refresh();
}

void Retpoint::pickCategory()
{
    // Offers the categories that occur among the members. Giving up the choice leaves the field
    // and the focus as they were.
    if (auto answer = framework::pickDistinctValue(session(), QStringLiteral("ctm"),
                                                   QStringLiteral("ctmkname"),
                                                   QStringLiteral("lookctmkname"), this)) {
        category->setText(core::rightTrimmed(*answer));
        category->setFocus(Qt::OtherFocusReason);
    }
}

void Retpoint::adjustRow(int row)
{
    // The notes are dated by the computer's day on which the screen or its dialog last
    // opened, whatever business date the login chose.
    noteDate_ = QDate::currentDate();
    // These variables live on the stack while the dialog holds their address, so openForm must not
    // return before the dialog has closed.
    PointAdjustVars vars{table_->number(row, "addpoint"), table_->number(row, "usepoint"),
                         table_->number(row, "pointchg")};
    // The pointer must come first and the texts in exactly this order, as the dialog reads them by
    // position.
    framework::openForm(QStringLiteral("retpoint2"),
                        {QVariant::fromValue(&vars), table_->text(row, "ctmno"),
                         table_->text(row, "ctmname"), table_->text(row, "vipno"),
                         pointsText(table_->number(row, "pointqty")), pointsText(vars.nAddpoint),
                         pointsText(vars.nUsepoint), pointsText(vars.nPointchg)},
                        this);
    // If the dialog was closed without OK, the variables still hold the values of the row, so
    // writing them back changes nothing.
    table_->set(row, "addpoint", vars.nAddpoint);
    table_->set(row, "usepoint", vars.nUsepoint);
    table_->set(row, "pointchg", vars.nPointchg);
    model_->rowChanged(row);
}

void Retpoint::keyboard()
{
    auto* field = qobject_cast<QLineEdit*>(lastInput_);
    // No input is remembered before the first focus or after a click into the grid, and the
    // keyboard then does not open.
    if (!field)
        return;
    const auto answer = input::kvkeyboard(field->text().trimmed(), false, this);
    field->setText(answer ? answer->toString() : QString());
}

// The target is 0 for the first row, 1 for a page up, 2 for a page down and 3 for the last row.
void Retpoint::moveTo(int to)
{
    moveGridRow(grid, table_->rows(), to, 1);
}

void Retpoint::leave()
{
    // The order matters: the view lets go of the model before the table under it is destroyed, and
    // only then does the dialog close. No method that uses the table may run afterwards.
    grid->setModel(nullptr);
    table_.reset();
    accept();
}

// ----------------------------------------------------------------------------- retpoint2

Retpoint2::Retpoint2(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("retpoint2"), parent)
{
    openOwnSet();
    QVariantList own = args;
    // The pointer is taken off the list so that the texts start at index 0. Without one, or with a
    // null one, vars_ keeps pointing at the dialog's own variables and OK still has a place to
    // write.
    if (!own.isEmpty() && own.front().canConvert<PointAdjustVars*>()) {
        if (auto* given = own.front().value<PointAdjustVars*>())
            vars_ = given;
        own.removeFirst();
    }
    constexpr int width = 560;
    touchkit::framelessDialogHead(this, msg::retpoint2Title, width - 32, true);
    const auto shown = [this](const char* name, const QString& caption) {
        framework::Getkey* g = touchkit::shownBox(this, name, caption);
        g->setLabelWidth(100);
        return g;
    };
    vipno = shown("vipno", QStringLiteral("卡　　號"));
    ctmno = shown("ctmno", QStringLiteral("會員代號"));
    ctmname = shown("ctmname", QStringLiteral("會員名稱"));
    pointqty = shown("pointqty", QStringLiteral("目前點數"));
    addpoint = pointsBox(this, "addpoint", QStringLiteral("加　　點"), 100);
    usepoint = pointsBox(this, "usepoint", QStringLiteral("扣　　點"), 100);
    pointchg = shown("pointchg", QStringLiteral("剩餘點數"));
    addKeypad = touchkit::image(this, "addkey", "numkeyboard.png", msg::keypad);
    useKeypad = touchkit::image(this, "usekey", "numkeyboard.png", msg::keypad);
    okImage = touchkit::image(this, "okbtn", "ok.png", msg::ok);
    closeImage = touchkit::image(this, "delbtn", "del.png", msg::close);

    // An index beyond the end of the list gives an empty value, so missing arguments show as blank
    // texts and, in the amounts below, as 0.
    ctmno->setText(own.value(0).toString());
    ctmname->setText(own.value(1).toString());
    vipno->setText(own.value(2).toString());
    pointqty->setText(own.value(3).toString());
    addpoint->setText(pointsText(typedPoints(own.value(4).toString())));
    usepoint->setText(pointsText(typedPoints(own.value(5).toString())));
    pointchg->setText(pointsText(typedPoints(own.value(6).toString())));

    constexpr int x = 16;
    int y = 60;
    // Each box takes a row of 50; the keypad pictures are placed inside the loop because they
    // share the row of their amount box.
    for (framework::Getkey* g : {vipno, ctmno, ctmname, pointqty, addpoint, usepoint, pointchg}) {
        g->setGeometry(x, y, g == ctmname || g == vipno ? width - 32 : 300, 44);
        if (g == addpoint)
            addKeypad->setGeometry(x + 308, y, 100, 44);
        if (g == usepoint)
            useKeypad->setGeometry(x + 308, y, 100, 44);
        y += 50;
    }
    y += 8;
    okImage->setGeometry(width - 16 - 2 * 80 - 8, y, 80, 56);
    closeImage->setGeometry(width - 16 - 80, y, 80, 56);
    setFixedSize(width, y + 56 + 16);

    // Leaving either amount box triggers the recalculation in eventFilter(); the other boxes are
    // for display.
    for (framework::Getkey* g : {addpoint, usepoint})
        g->text1()->installEventFilter(this);
    connect(addKeypad, &QToolButton::clicked, this, [this] { keypad(addpoint); });
    connect(useKeypad, &QToolButton::clicked, this, [this] { keypad(usepoint); });
    // The sum is computed afresh first, as a click on the picture need not have taken the focus
    // from the box just typed in. The variables are set before accept(), so the caller finds them
    // complete.
    connect(okImage, &QToolButton::clicked, this, [this] {
        recompute();
        vars_->nAddpoint = typedPoints(addpoint->text());
        vars_->nUsepoint = typedPoints(usepoint->text());
        vars_->nPointchg = typedPoints(pointchg->text());
        accept();
    });
    // Closing this way leaves the caller's variables untouched.
    connect(closeImage, &QToolButton::clicked, this, &QDialog::reject);
    start();
}

// Recalculates when an amount box loses the focus, then passes the event on so that the box
// finishes its own handling.
bool Retpoint2::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut &&
        (watched == addpoint->text1() || watched == usepoint->text1()))
        recompute();
    return Stdforms::eventFilter(watched, e);
}

// Works from the texts on screen, not from vars_: a balance of 100 with 20 added and 5 deducted
// shows 115. A blank amount counts as 0.
void Retpoint2::recompute()
{
    pointchg->setText(pointsText(typedPoints(pointqty->text()) + typedPoints(addpoint->text()) -
                                 typedPoints(usepoint->text())));
}

// Lets the user enter an amount on the number pad, which hands its result back through a pointer
// to k.
void Retpoint2::keypad(framework::Getkey* field)
{
    input::KeypadVars k;
    k.nPrice = Decimal();
    framework::openForm(QStringLiteral("priceadd3"), {QVariant::fromValue(&k), 110, 515}, this);
    // k starts at 0, so 0 afterwards means that no amount was entered and the box keeps its text.
    // To set an amount to 0 the user types it in the box.
    if (k.nPrice.isZero())
        return;
    field->setText(pointsText(k.nPrice));
    // Text set by the program causes no loss of focus, so the remaining points are recalculated
    // here.
    recompute();
    field->text1()->setFocus(Qt::OtherFocusReason);
    // Puts the cursor behind the last digit without selecting, so further typing extends the
    // amount instead of replacing it.
    field->text1()->end(false);
}

// The dialog needs its own name too, because adjustRow() opens it through openForm and not by its
// class.
void registerRetpoint()
{
    framework::registerFormClass<Retpoint>(QStringLiteral("retpoint"));
    framework::registerFormClass<Retpoint2>(QStringLiteral("retpoint2"));
}

} // namespace memberpos::points
