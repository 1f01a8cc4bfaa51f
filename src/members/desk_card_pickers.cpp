/*
 * Lets the desk choose a card number or a goods code from a list and hands the answer back through
 * a CardPickVars struct. Three lists share one form class and differ by a spec, whose name also
 * selects the double-click and answer rules, so spec names and column positions are part of the
 * logic. The fourth form has its own search fields, copies what it finds into a temporary table
 * and shows that table. In both classes done() is where the answer reaches the caller's struct,
 * before the base class closes the form.
 */
#include "members/desk_card_pickers.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/picking.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "masters/goods.h"
#include "masters/small_pickers.h"
#include "members/lookup_messages.h"
#include "members/settings_positions.h"
#include "platform/db/ddl.h"
#include "platform/db/search.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace memberpos::members {

using namespace framework::picking;

namespace {

constexpr int kRowHeight = 40;
// Ten blanks mark the button cancel, while the image cancel gives an empty string.
// CardPicker::done() compares with this exact value, so the two must stay different.
const QString kGridCancel(10, QLatin1Char(' '));

// The number format comes from the global setting when there is one; otherwise ten digits and
// three decimals are shown.
PickColumn balanceColumn(const QString& header)
{
    PickColumn c{QStringLiteral("pointqty"), header, 110};
    c.picture = core::globals().cqtypic.value_or(QStringLiteral("9999999999.999"));
    return c;
}

bool cloudPoints()
{
    return core::markChar(core::marks::cloud_point_wizard) == u'1';
}

// The name is not a field of the row: it is looked up by the row's trimmed goodno. A blank code
// skips the lookup, and any status other than Found shows an empty name instead of an error.
PickColumn goodsNameColumn()
{
    PickColumn c{QString(), QStringLiteral("品項名稱"), 180};
    c.compute = [](const PickRow& row) {
        const QString code = row.text("goodno").trimmed();
        if (code.isEmpty())
            return QString();
        const masters::GoodsLookup g = masters::goodsByCode(db::defaultConnection(), code);
        return g.status == masters::GoodsFound::Found ? g.row.goodname.trimmed() : QString();
    };
    return c;
}

// Common base of the three lists: the same name serves as both name arguments, a double click
// chooses, and the two cancel values set here are the ones CardPicker::done() tells apart.
PickerSpec listSpec(const QString& name, const core::Message& title)
{
    PickerSpec s = framework::pickerSpec(name, name, core::text(title), PickerFamily::Look,
                                         PickerChoice::DoubleClick);
    s.imageCancelValue = QString();
    s.buttonCancelValue = kGridCancel;
    s.moveButtons = true;
    return s;
}

// The two card lists: their columns, answering the card number, at `size`.
PickerSpec cardListSpec(const QString& name, QList<PickColumn> columns, QSize size)
{
    PickerSpec s = listSpec(name, msg::lookcardsr2Title);
    s.columns = std::move(columns);
    // Card numbers are 40 wide, as in the vipno column of delivery2's temporary table and its
    // padded answer.
    s.resultWidth = 40;
    s.size = size;
    return s;
}

// A card's points left, not shown where the points are kept in the cloud.
PickColumn cardBalanceColumn()
{
    PickColumn balance = balanceColumn(QStringLiteral("剩餘點數"));
    balance.hidden = cloudPoints();
    return balance;
}

} // namespace

PickerSpec lookcardsr2Spec()
{
    return cardListSpec(
        QStringLiteral("lookcardsr2"),
        {{QStringLiteral("vipno"), QStringLiteral("卡號"), 200},
         masters::listDateColumn(QStringLiteral("issueday"), QStringLiteral("發卡日期"), 110),
         masters::listDateColumn(QStringLiteral("batvdate"), QStringLiteral("有效起日"), 110),
         masters::listDateColumn(QStringLiteral("eatvdate"), QStringLiteral("有效止日"), 110),
         cardBalanceColumn()},
        QSize(760, 520));
}

// The column order is fixed by CardPicker::eventFilter(), which refuses columns by number: 4 and 5
// are the goods columns, 6 the balance, 7 and 8 the contact columns. Inserting or moving a column
// here means changing the numbers there.
PickerSpec lookcardsr3Spec()
{
    PickColumn phone{QString(), QStringLiteral(" 電話"), 130};
    phone.compute = [](const PickRow& row) { return u' ' + row.text("tel1"); };
    PickColumn address{QString(), QStringLiteral(" 地址"), 0};
    address.compute = [](const PickRow& row) { return u' ' + row.text("addressc"); };
    return cardListSpec(
        QStringLiteral("lookcardsr3"),
        {{QStringLiteral("vipno"), QStringLiteral("卡號"), 150},
         {QStringLiteral("ctmno"), QStringLiteral("會員代號"), 100},
         {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 130},
         masters::listDateColumn(QStringLiteral("eatvdate"), QStringLiteral("有效止日"), 110),
         {QStringLiteral("goodno"), QStringLiteral("品項代號"), 120},
         goodsNameColumn(),
         cardBalanceColumn(),
         phone,
         address},
        QSize(1000, 560));
}

// The card number and end date are shown only when the point counter setting is '1'. They are
// hidden and not left out of the list, so the goods code stays column 1 and the end date column 4
// under either setting, as keyColumn and eventFilter() expect.
PickerSpec lookgoodpointSpec()
{
    PickerSpec s = listSpec(QStringLiteral("lookgoodpoint"), msg::lookgoodpointTitle);
    const bool desk = core::markChar(core::marks::point_counter_wizard) == u'1';
    PickColumn card{QStringLiteral("vipno"), QStringLiteral("卡號"), 150};
    card.hidden = !desk;
    PickColumn end =
        masters::listDateColumn(QStringLiteral("eatvdate"), QStringLiteral("有效日"), 110);
    end.hidden = !desk;
    s.columns = {card,
                 {QStringLiteral("goodno"), QStringLiteral("品項代號"), 130},
                 goodsNameColumn(),
                 balanceColumn(QStringLiteral("點數餘額")),
                 end};
    // The goods code answers; the card column stands before it on screen.
    s.keyColumn = 1;
    keysOfWidth(s, 20);
    s.okControls = false;
    s.size = QSize(760, 520);
    return s;
}

CardPicker::CardPicker(const PickerSpec& spec, QWidget* parent, const QVariantList& args)
    : Pickerform(spec, args, parent)
{
    // The struct is the second argument here, but the first in Delivery2. It belongs to the caller
    // and must outlive the form, because done() writes into it; without one the form's own struct
    // takes the answer and done() needs no special case.
    if (args.size() > 1 && args.at(1).canConvert<CardPickVars*>())
        vars_ = args.at(1).value<CardPickVars*>();
    else
        vars_ = &own_;
    // Phone and address never choose in lookcardsr3; the end date never in lookgoodpoint.
    if (spec.name == u"lookcardsr3")
        firstColumnThatNeverChooses_ = 4;
    QTableView* grid = showgrid1()->grid1();
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Qt delivers the mouse events of a table to its viewport, so a filter on the grid itself
    // would not see the double clicks.
    grid->viewport()->installEventFilter(this);
}

// Stops a double click on a column that must not choose, before the grid can act on it. In
// lookcardsr3 column 5 is swallowed (5 >= 4 and not 6), while columns 0 to 3 and the balance in
// column 6 go through.
bool CardPicker::eventFilter(QObject* watched, QEvent* e)
{
    QTableView* grid = showgrid1()->grid1();
    if (watched == grid->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        const auto* m = static_cast<QMouseEvent*>(e);
        // A double click below the last row gives column -1, which lookgoodpoint does not refuse
        // and which lies below the limit of 4 in lookcardsr3, so it is passed on to the base
        // class.
        const int column = grid->indexAt(m->position().toPoint()).column();
        const bool goodsList = spec()->name == u"lookgoodpoint";
        // In lookcardsr3 the goods columns and the contact columns do not choose either.
        const bool never = goodsList ? (column == 0 || column == 4)
                                     : column >= firstColumnThatNeverChooses_ &&
                                           (spec()->name != u"lookcardsr3" || column != 6);
        if (never)
            return true;
    }
    return Pickerform::eventFilter(watched, e);
}

// Turns the form's state into the caller's values. The goods list sets the code, or empties it
// when nothing was chosen. The card lists set the card number and pkno on a choice; on a cancel
// pkno keeps its former value.
void CardPicker::done(int r)
{
    const bool goodsList = spec()->name == u"lookgoodpoint";
    if (goodsList) {
        vars_->cGoodno = pshowmark ? pkeyvalue : QString();
    } else if (pshowmark) {
        vars_->lcVipno = pkeyvalue;
        const int row = showgrid1()->model()->activeRow();
        // No list shows pkno as a column, yet the row source has to supply it for this read.
        // Without an active row the former lnPkno stays.
        if (row >= 0)
            vars_->lnPkno = int(db::asInt(showgrid1()->model()->rowAt(row).value("pkno")));
    } else if (pkeyvalue != kGridCancel) {
        // Reached by a cancel whose value is not the ten blanks, such as the empty image cancel:
        // the card number is cleared. The button cancel skips this and leaves the caller's earlier
        // card number in place.
        vars_->lcVipno = QString();
    }
    Pickerform::done(r);
}

// --------------------------------------------------------------------------- delivery2

namespace {

// Makes the empty table the list shows before the first search. Its field names have to match the
// INSERT in search() and the columns of delivery2Columns(); the returned name is kept in table_
// until done() drops it.
std::string emptyCardList()
{
    std::string name = core::tempfile(QStringLiteral("C")).toStdString();
    using db::FieldType;
    db::createTempTable(db::defaultConnection(), name,
                        {{"vipno", FieldType::Char, 40},
                         {"ctmno", FieldType::Char, 10},
                         {"ctmname", FieldType::Char, 50},
                         {"eatvdate", FieldType::Date},
                         {"pointqty", FieldType::Numeric, 13, 3}});
    return name;
}

// Used at construction and again after a search that found cards, so the grid keeps the same
// columns. The balance comes straight from balanceColumn(), so the cloud points setting does not
// hide it here.
QList<PickColumn> delivery2Columns()
{
    return {{QStringLiteral("vipno"), QStringLiteral("卡號"), 200},
            {QStringLiteral("ctmno"), QStringLiteral("會員代號"), 110},
            {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 160},
            masters::listDateColumn(QStringLiteral("eatvdate"), QStringLiteral("有效止日"), 110),
            balanceColumn(QStringLiteral("剩餘點數"))};
}

} // namespace

Delivery2::Delivery2(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("delivery2"), parent)
{
    if (!args.isEmpty() && args.at(0).canConvert<CardPickVars*>())
        vars_ = args.at(0).value<CardPickVars*>();
    else
        vars_ = &own_;
    setWindowFlag(Qt::FramelessWindowHint, true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    pxytype = 5;
    // Forty blanks stand for no card, at the full width of a card number, until an answer replaces
    // them.
    pkeyvalue = QString(40, u' ');
    // The table must exist before the list is given its rows further down.
    table_ = emptyCardList();

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(core::text(msg::delivery2Title), this);
    heading->setObjectName(QStringLiteral("Slabel1"));
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    const auto field = [this](const char* name) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setMinimumHeight(44);
        f->setStyleSheet(QStringLiteral("font-size: 16px;"));
        // The filter lets eventFilter() note which field had the focus last, for the on-screen
        // keyboard.
        f->installEventFilter(this);
        connect(f, &QLineEdit::selectionChanged, this, [] {});
        return f;
    };
    kindField = field("Text1");
    phoneField = field("Text2");
    const auto icon = [this](const char* name, const char* picture, const core::Message& text) {
        auto* b = new input::PictureButton(QString::fromLatin1(name), QString::fromLatin1(picture),
                                           core::text(text), this);
        b->setMinimumSize(64, 44);
        return b;
    };
    kindSearch = icon("Image2", "seekbtn.jpg", msg::pickKind);
    searchButton = icon("Command1", "querybtn.jpg", msg::search);
    keyboard = icon("keyboardimage", "keybtn.jpg", msg::keyKeyboardTouch);
    auto* criteria = new QHBoxLayout;
    auto* kindLabel = new QLabel(core::text(msg::lblKind), this);
    auto* phoneLabel = new QLabel(core::text(msg::lblPhone), this);
    for (QLabel* l : {kindLabel, phoneLabel})
        l->setStyleSheet(QStringLiteral("font-size: 16px;"));
    criteria->addWidget(kindLabel);
    criteria->addWidget(kindField, 1);
    criteria->addWidget(kindSearch);
    criteria->addWidget(phoneLabel);
    criteria->addWidget(phoneField, 1);
    criteria->addWidget(searchButton);
    criteria->addWidget(keyboard);
    layout->addLayout(criteria);

    list = new framework::Showgrid(this);
    list->setObjectName(QStringLiteral("Showgrid1"));
    list->setRows(framework::scratchRows(session().connection(), table_), delivery2Columns());
    // The list's own two buttons are hidden because this form has its own OK and cancel images.
    list->command1()->hide();
    list->command2()->hide();
    // One tap on a row chooses it; a double click and Enter are switched off as ways to choose.
    framework::ChooseRules rules;
    rules.tapChooses = true;
    rules.doubleClickChooses = false;
    rules.enterChooses = false;
    list->setRules(rules);
    list->setAnswer([](const PickRow& row) { return row.padded("vipno"); });
    list->grid1()->verticalHeader()->setDefaultSectionSize(kRowHeight);
    layout->addWidget(list, 1);

    auto* moves = new QHBoxLayout;
    // This helper captures the constructor's locals by reference and so may run only inside the
    // constructor. The actions handed to connect() outlive it and therefore capture nothing but
    // this.
    const auto move = [&](const char* name, const char* picture, const core::Message& text,
                          auto action) {
        auto* b = icon(name, picture, text);
        connect(b, &QToolButton::clicked, this, action);
        moves->addWidget(b);
    };
    move("topimage", "topbtn.jpg", msg::moveFirst, [this] { list->moveFirst(); });
    move("previmage", "prevbtn.jpg", msg::movePageUp, [this] { list->page(false); });
    move("nextimage", "nextbtn.jpg", msg::movePageDown, [this] { list->page(true); });
    move("endimage", "endbtn.jpg", msg::moveLast, [this] { list->moveLast(); });
    moves->addStretch(1);
    okImage = icon("okimage", "okbtn.jpg", msg::okKey);
    cancelImage = icon("cancelimage", "exitbtn.jpg", msg::cancelKey);
    moves->addWidget(okImage);
    moves->addWidget(cancelImage);
    layout->addLayout(moves);

    connect(kindSearch, &QToolButton::clicked, this, &Delivery2::pickKind);
    connect(searchButton, &QToolButton::clicked, this, &Delivery2::search);
    // The keyboard types into the last field that had the focus; before either field has had it,
    // the button does nothing.
    connect(keyboard, &QToolButton::clicked, this, [this] {
        if (lastField_)
            input::keyboardInto(lastField_);
    });
    // OK on an empty list, or with no active row, ends the form like cancel, with a blank card
    // number. Otherwise the current row is picked as a tap would pick it.
    connect(okImage, &QToolButton::clicked, this, [this] {
        const int row = list->model()->activeRow();
        if (row < 0 || list->model()->rowCount() == 0) {
            answer(QString());
            return;
        }
        list->pickCurrent();
    });
    connect(cancelImage, &QToolButton::clicked, this, [this] { answer(QString()); });
    resize(860, 560);
    start(args);
    setPcondflag(framework::kEditing);
}

// Only records the field and never consumes the event. The cast holds because the two objects
// compared are both line edits.
bool Delivery2::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && (watched == kindField || watched == phoneField))
        lastField_ = static_cast<QLineEdit*>(watched);
    return Stdforms::eventFilter(watched, e);
}

// A cancelled or blank pick leaves the typed kind as it was. A chosen kind is only filled in: the
// search still waits for its button.
void Delivery2::pickKind()
{
    const std::optional<QString> kind =
        framework::pickDistinctValue(session(), QStringLiteral("ctm"), QStringLiteral("ctmkname"),
                                     QStringLiteral("lookctmkname"), this);
    if (kind && !kind->trimmed().isEmpty()) {
        kindField->setText(kind->trimmed());
        kindField->setFocus(Qt::OtherFocusReason);
    }
}

// Collects the cards in memory first and replaces the shown list only when something was found.
// Cards with a losemark other than 0 are left out on both paths. With both fields empty it lists
// the first cards in number order, up to the limit.
void Delivery2::search()
{
    db::Connection& c = session().connection();
    const std::string phone = phoneField->text().trimmed().toStdString();
    const QString kind = kindField->text().trimmed();
    std::string memberWhere;
    std::vector<db::Value> memberParams;
    // A phone part long enough for the search index finds its members at once, and their
    // cards are read member by member; anything shorter reads the cards in number order
    // and stops at a bound.
    bool bounded = true;
    if (!phone.empty()) {
        const db::TextCondition found =
            db::containsText(c, "ctm", {"tel1", "fax1", "mobtel"}, phone, "c");
        // The condition starts with " AND " so that it can follow the losemark test of the bounded
        // query; the indexed query cuts those five characters off again.
        memberWhere = " AND " + found.sql;
        memberParams = found.params;
        bounded = !found.indexed;
    }
    if (!kind.isEmpty()) {
        // Matches the beginning of the member's kind: typing "VIP" binds 3 and "VIP", so "VIP" and
        // "VIP2" both match. The two values are appended after the phone's, in the order of the
        // question marks.
        memberWhere += " AND substr(c.ctmkname, 1, CAST(? AS INTEGER)) = ?";
        memberParams.emplace_back(std::int64_t(kind.size()));
        memberParams.emplace_back(kind.toStdString());
    }
    std::vector<std::vector<db::Value>> rows;
    if (!bounded) {
        // Only a phone condition can clear bounded, so memberWhere is not empty here and the cut
        // at 5 leaves a valid condition. The inner block ends the member query before the card
        // queries start.
        std::map<std::string, std::string> names; // the members found: number -> name
        {
            auto m = c.query("SELECT c.ctmno, c.ctmname FROM ctm c WHERE " + memberWhere.substr(5),
                             memberParams);
            while (m->next())
                names.emplace(db::asText(m->value(0)), db::asText(m->value(1)));
        }
        // Limits the question marks in one statement: 450 members are read as 200, 200 and 50.
        constexpr std::size_t kBatch = 200;
        std::vector<std::string> owners;
        owners.reserve(names.size());
        for (const auto& [no, name] : names)
            owners.push_back(no);
        for (std::size_t from = 0; from < owners.size(); from += kBatch) {
            const std::size_t n = std::min(kBatch, owners.size() - from);
            std::string marks;
            std::vector<db::Value> params;
            for (std::size_t i = 0; i < n; ++i) {
                marks += i ? ", ?" : "?";
                params.emplace_back(owners[from + i]);
            }
            auto cur = c.query("SELECT v.vipno, v.ctmno, v.eatvdate, v.pointqty FROM vipcnast v "
                               "WHERE v.losemark = 0 AND v.ctmno IN (" +
                                   marks + ")",
                               params);
            while (cur->next())
                rows.push_back({cur->value(0), cur->value(1),
                                db::Value{names[db::asText(cur->value(1))]}, cur->value(2),
                                cur->value(3)});
        }
        // The batches arrive by member, so the joined rows are put in card-number order here, as
        // the ORDER BY does on the other path.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return text::machineCompare(db::asText(a[0]), db::asText(b[0])) < 0;
        });
    } else {
        // The left join keeps cards whose member does not exist, with an empty name. Once a phone
        // or kind is given, its condition on the member's fields filters such cards out.
        auto cur =
            c.query("SELECT v.vipno, v.ctmno, coalesce(c.ctmname, ''), v.eatvdate, v.pointqty FROM "
                    "vipcnast v LEFT JOIN ctm c ON c.ctmno = v.ctmno WHERE v.losemark = 0" +
                        memberWhere + " ORDER BY " + c.dialect().machineOrder("v.vipno") +
                        " LIMIT " + std::to_string(db::kShortSearchLimit),
                    memberParams);
        while (cur->next())
            rows.push_back(
                {cur->value(0), cur->value(1), cur->value(2), cur->value(3), cur->value(4)});
    }
    // Leaving before the DELETE keeps the previous result on screen when a search finds nothing.
    if (rows.empty()) {
        core::msgbox(core::text(msg::noData));
        return;
    }
    // The query stops at the limit, so a full result cannot be told from a cut one: exactly that
    // many matching cards also bring the message.
    if (bounded && int(rows.size()) >= db::kShortSearchLimit)
        core::msgbox(core::text(msg::shortSearchCut).arg(db::kShortSearchLimit));
    c.exec("DELETE FROM " + table_);
    auto insert = c.prepare("INSERT INTO " + table_ +
                            " (vipno, ctmno, ctmname, eatvdate, pointqty) VALUES (?, ?, ?, ?, ?)");
    for (const auto& r : rows)
        insert->exec(r);
    // The rows are set anew because the table's contents were replaced underneath the list.
    list->setRows(framework::scratchRows(c, table_), delivery2Columns());
    list->moveFirst();
}

// Choosing and cancelling both end in accept(), so the dialog result does not tell them apart;
// pshowmark, or a blank card number, does.
void Delivery2::answer(const QString& vipno)
{
    pshowmark = !vipno.trimmed().isEmpty();
    pkeyvalue = vipno.trimmed().isEmpty() ? QString(40, u' ') : vipno;
    accept();
}

void Delivery2::done(int r)
{
    // A scratch list does not keep the width of the card number: the answer takes it again.
    pkeyvalue = QString::fromStdString(text::big5Pad(pkeyvalue.trimmed().toStdString(), 40));
    // Written on a cancel too, as 40 blanks, so the caller's earlier card number does not survive
    // this form. A chosen "A123" comes back followed by 36 blanks.
    vars_->lcVipno = pkeyvalue;
    // A database error while dropping the table is ignored so that the form still closes with its
    // answer.
    try {
        db::dropTempTable(session().connection(), table_);
    } catch (const db::DbError&) {
    }
    Stdforms::done(r);
}

void registerDeskCardPickers()
{
    // Keeps the spec function and not a finished spec: it runs at each opening, so the hidden
    // columns and number format follow the settings of that moment. The registered names equal the
    // spec names that CardPicker compares.
    const auto list = [](const QString& name, PickerSpec (*spec)()) {
        framework::registerForm(name, [spec](QWidget* parent, const QVariantList& args) {
            return new CardPicker(spec(), parent, args);
        });
    };
    list(QStringLiteral("lookcardsr2"), &lookcardsr2Spec);
    list(QStringLiteral("lookcardsr3"), &lookcardsr3Spec);
    list(QStringLiteral("lookgoodpoint"), &lookgoodpointSpec);
    framework::registerFormClass<Delivery2>(QStringLiteral("delivery2"));
}

} // namespace memberpos::members
