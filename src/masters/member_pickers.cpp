/*
 * Describes two member and card pickers as data and builds the delivery window, which has a search
 * of its own. There the mode box and the typed text go through memberSearchMode to findMembers,
 * which reads the ctm table and returns plain records; fill then replaces the rows of the window's
 * in-memory list and shows it in the grid. The button, leaving the text box and a starting
 * argument share this one path.
 */
#include "masters/member_pickers.h"

#include "core/docnumbers.h"
#include "core/likematch.h"
#include "core/messages.h"
#include "framework/formregistry.h"
#include "framework/picking.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "masters/list_pickers.h"
#include "masters/messages.h"
#include "masters/small_pickers.h"
#include "platform/db/connection.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <memory>

namespace memberpos::masters {

using namespace framework::picking;

namespace {

// These texts are both the entries of the mode box and what memberSearchMode compares against, so
// the two uses must stay the same strings.
const QString kModeNumber = QStringLiteral("編號");
const QString kModePhone = QStringLiteral("電話");
const QString kModeName = QStringLiteral("姓名");
const QString kModeAddress = QStringLiteral("地址");

} // namespace

PickerSpec seekvipcnast2Spec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("seekvipcnast2"), QStringLiteral("員工選擇視窗"),
        QStringLiteral("開卡資料選擇視窗"), PickerFamily::Seek, PickerChoice::Tap);
    s.viewName = QStringLiteral("vipcnast2_sv");
    PickColumn card{QStringLiteral("vipno"), QStringLiteral("卡　　號"), 220};
    PickColumn opened{QStringLiteral("datadate"), QStringLiteral("建檔日期"), 110};
    PickColumn opener{QStringLiteral("salesno"), QStringLiteral("開卡人員"), 110};
    // The opener's name is looked up in the staff table; each opener once per opening.
    PickColumn name{QString(), QStringLiteral("人員名稱"), 0};
    // Held by shared pointer because the column, with its lambda, is copied into the spec; the
    // copies then go on using one table.
    auto names = std::make_shared<QHash<QString, QString>>();
    name.compute = [names](const PickRow& row) {
        const QString salesno = row.text("salesno");
        const auto known = names->constFind(salesno);
        if (known != names->constEnd())
            return *known;
        QString found = QString::fromStdString(
            db::asText(db::getfldname(db::defaultConnection(), db::Value(salesno.toStdString()),
                                      "sales", "salesno", "salesname")));
        // The result is kept whatever it is, so an opener without a name is not looked up again
        // either. Thirty cards opened by two people cost two lookups.
        names->insert(salesno, found);
        return found;
    };
    // Has to come before the columns are put into the spec, since that copies them and a later
    // change would not reach the copies.
    for (PickColumn* c : {&opened, &opener, &name})
        c->forwards = true;
    s.columns = {card, opened, opener, name};
    s.resultWidth = kVipnoWidth;
    s.size = QSize(640, 500);
    return s;
}

PickerSpec chooctmSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("chooctm"), QStringLiteral("客戶資料瀏覽視窗"),
        QStringLiteral("會員資料選擇視窗"), PickerFamily::Look, PickerChoice::DoubleClick);
    s.columns = {{QStringLiteral("ctmno"), QStringLiteral("會員代號"), 110},
                 {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 160},
                 {QStringLiteral("tel1"), QStringLiteral("電話"), 130},
                 listDateColumn(QStringLiteral("birthdate"), QStringLiteral("出生日期"), 100),
                 {QStringLiteral("addressc"), QStringLiteral("地址"), 0}};
    s.resultWidth = kCtmnoWidth;
    s.size = QSize(820, 500);
    return s;
}

PickerSpec deliverySpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("delivery"), QStringLiteral("外送資料查詢系統"),
        QStringLiteral("客戶資料查詢視窗"), PickerFamily::Look, PickerChoice::Tap);
    s.columns = {{QStringLiteral("ctmno"), QStringLiteral("客戶編號"), 110},
                 {QStringLiteral("ctmname"), QStringLiteral("姓名"), 180},
                 {QStringLiteral("tel1"), QStringLiteral("電話"), 150},
                 {QStringLiteral("addressc"), QStringLiteral("地址"), 0}};
    blankKeys(s, kCtmnoWidth);
    s.size = QSize(860, 560);
    return s;
}

// Whatever is not one of the first three texts counts as an address search. That includes an
// emptied or hand-typed mode, as the mode box is editable.
MemberSearch memberSearchMode(const QString& modeText)
{
    const QString m = modeText.trimmed();
    if (m == kModeNumber)
        return MemberSearch::Number;
    if (m == kModePhone)
        return MemberSearch::Phone;
    if (m == kModeName)
        return MemberSearch::Name;
    return MemberSearch::Address;
}

QStringList memberSearchModes()
{
    return {kModeNumber, kModePhone, kModeName, kModeAddress};
}

// Blank text lists every member by name, whatever the mode. A number is looked up by equality; the
// other modes narrow the rows with LIKE and then test each one again here. The records keep the
// order of the query.
QList<FoundMember> findMembers(db::Connection& c, MemberSearch mode, const QString& typed)
{
    const db::Dialect& d = c.dialect();
    const std::string database = c.databaseOf("ctm");
    const std::string table =
        database.empty() ? d.quoteIdent("ctm") : d.qualifiedName(database, "ctm");
    // The engine's own row identifier, used as the last sort key so that members with equal names
    // or phones come in a settled order.
    const std::string stored = c.engine() == db::Engine::Sqlite ? "rowid" : "ctid";
    const QString text = typed.trimmed();
    std::string where;
    std::string order;
    std::vector<db::Value> params;
    int matched = -1; // the column whose value the pattern must match exactly
    bool anywhere = false;
    if (text.isEmpty()) {
        order = d.machineOrder("ctmname");
    } else if (mode == MemberSearch::Number) {
        // The number as typed: leading blanks are part of it, the rest pads to the width;
        // typed as the screens show it, it finds the number behind a generated blank head.
        const std::string number = text::big5Cut(typed.toStdString(), kCtmnoWidth);
        const QString asTyped = QString::fromStdString(number);
        where = " WHERE ctmno = ?";
        // The number found on file is preferred; failing that the typed one goes in its stored
        // form, and the query then simply returns no row if nobody has it.
        params.emplace_back(
            core::findStoredNumber(c, QStringLiteral("ctm"), QStringLiteral("ctmno"), asTyped)
                .value_or(core::storedNumber(asTyped))
                .toStdString());
        order = stored;
    } else {
        // The field name is one of three fixed words, so it can be joined into the statement; the
        // typed text goes in as a bound value.
        const char* field = mode == MemberSearch::Phone  ? "tel1"
                            : mode == MemberSearch::Name ? "ctmname"
                                                         : "addressc";
        anywhere = mode == MemberSearch::Address;
        where = std::string(" WHERE ") + field + " LIKE ? ESCAPE '\\'";
        params.emplace_back(core::likePattern(text, anywhere));
        order = d.machineOrder(field);
        // Positions in the select list below: 1 is ctmname, 2 is tel1, 3 is addressc. Changing the
        // order of the selected columns means changing these and the reads in the loop.
        matched = mode == MemberSearch::Phone ? 2 : mode == MemberSearch::Name ? 1 : 3;
    }
    // A number search already sorts by the row identifier alone, and adding it again would name it
    // twice.
    if (order != stored)
        order += ", " + stored;
    auto rows = c.query("SELECT ctmno, ctmname, tel1, addressc FROM " + table + where +
                            " ORDER BY " + order,
                        params);
    // LIKE can be looser than the pattern: SQLite, for one, ignores the case of ASCII letters by
    // default. The expression must be built from the same text and the same anywhere flag as the
    // LIKE pattern, or rows that belong in the answer would be dropped.
    const QRegularExpression exact =
        matched < 0 ? QRegularExpression() : core::likeExpression(text, anywhere);
    QList<FoundMember> found;
    while (rows->next()) {
        FoundMember m{QString::fromStdString(db::asText(rows->value(0))),
                      QString::fromStdString(db::asText(rows->value(1))),
                      QString::fromStdString(db::asText(rows->value(2))),
                      QString::fromStdString(db::asText(rows->value(3)))};
        if (matched >= 0) {
            const QString& value = matched == 1 ? m.ctmname : matched == 2 ? m.tel1 : m.addressc;
            if (!exact.match(value).hasMatch())
                continue;
        }
        found.append(std::move(m));
    }
    return found;
}

// The list is opened and given to the grid first, then the search row is built and connected. The
// starting argument comes last because its search needs all of these in place.
Delivery::Delivery(QWidget* parent, const QVariantList& args)
    : framework::Pickerform(deliverySpec(), {}, parent)
{
    list_ = &db::View::open(session(), "delivery_tv");
    list_->requery();
    showgrid1()->setView(*list_, spec()->columns);
    // The cancel image is the only cancel.
    showgrid1()->command2()->hide();
    showgrid1()->command2()->setEnabled(false);

    auto* label = new QLabel(core::text(msg::deliveryModeLabel), this);
    label->setObjectName(QStringLiteral("Label2"));
    modeBox_ = new QComboBox(this);
    modeBox_->setObjectName(QStringLiteral("Combo1"));
    modeBox_->setEditable(true);
    modeBox_->addItems(memberSearchModes());
    modeBox_->setCurrentIndex(0);
    modeBox_->setMinimumSize(100, 44);
    searchBox_ = new QLineEdit(this);
    searchBox_->setObjectName(QStringLiteral("Text1"));
    searchBox_->setMinimumHeight(44);
    // Sends the box's focus events through eventFilter, where leaving the box starts a search.
    searchBox_->installEventFilter(this);
    // The search text holds 100 positions, a Chinese character taking two.
    connect(searchBox_, &QLineEdit::textChanged, this, [this](const QString& t) {
        const std::string s = t.toStdString();
        // Fifty Chinese characters fill the box; a fifty-first makes 102 positions and is cut off
        // again. Setting the text calls this handler once more, but the cut text then fits and it
        // stops there.
        if (text::big5Width(s) > std::size_t(kDeliveryTextWidth))
            searchBox_->setText(QString::fromStdString(text::big5Cut(s, kDeliveryTextWidth)));
    });
    searchButton_ = new input::PictureButton(
        QStringLiteral("Image1"), QStringLiteral("seekbtn.jpg"), core::text(msg::search), this);
    searchButton_->setMinimumSize(64, 44);
    clearButton_ = new QPushButton(core::text(msg::deliveryClear), this);
    clearButton_->setObjectName(QStringLiteral("Command3"));
    clearButton_->setMinimumSize(64, 44);
    // In a dialog a push button is otherwise auto-default, and Enter could press it and wipe the
    // search.
    clearButton_->setAutoDefault(false);
    // Without focus of its own, a click here does not take the focus from the text box, which
    // would run a search just before the clearing.
    clearButton_->setFocusPolicy(Qt::NoFocus);
    keyboardButton_ =
        new input::PictureButton(QStringLiteral("keyboardimage"), QStringLiteral("keybtn.jpg"),
                                 core::text(msg::imageKeyboard), this);
    keyboardButton_->setMinimumSize(64, 44);
    connect(searchButton_, &QToolButton::clicked, this, &Delivery::search);
    connect(clearButton_, &QPushButton::clicked, this, &Delivery::clear);
    connect(keyboardButton_, &QToolButton::clicked, this,
            [this] { input::keyboardInto(searchBox_); });

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(modeBox_);
    row->addWidget(searchBox_, 1);
    row->addWidget(searchButton_);
    row->addWidget(clearButton_);
    row->addWidget(keyboardButton_);
    // Relies on the base form having a vertical box layout; index 1 puts the search row right
    // after its first item.
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, row);
    setFocusProxy(searchBox_);
    searchBox_->setFocus(Qt::OtherFocusReason);

    const QString start = args.value(0).toString();
    if (!start.trimmed().isEmpty()) {
        // On an editable box this sets the text shown, which is what search reads, not the index.
        modeBox_->setCurrentText(kModePhone);
        searchBox_->setText(start);
        search();
    }
}

Delivery::~Delivery() = default;

void Delivery::search()
{
    fill(findMembers(session().connection(), memberSearchMode(modeBox_->currentText()),
                     searchBox_->text()));
}

// Empties the grid as well as the box. Pressing search on an empty box does the opposite and lists
// every member.
void Delivery::clear()
{
    searchBox_->clear();
    fill({});
}

// The requery drops the rows of the search before; without it new results would be added below the
// old ones. Each append makes the new row current for the setValue calls after it, and first
// returns to the top before the grid is set again.
void Delivery::fill(const QList<FoundMember>& members)
{
    // The list is the window's own: rows are replaced in memory and never written back.
    list_->requery();
    for (const FoundMember& m : members) {
        list_->append();
        list_->setValue("ctmno", db::Value(m.ctmno.toStdString()), db::Fit::Cut);
        list_->setValue("ctmname", db::Value(m.ctmname.toStdString()), db::Fit::Cut);
        list_->setValue("tel1", db::Value(m.tel1.toStdString()), db::Fit::Cut);
        list_->setValue("addressc", db::Value(m.addressc.toStdString()), db::Fit::Cut);
    }
    list_->first();
    showgrid1()->setView(*list_, spec()->columns);
}

bool Delivery::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == searchBox_ && e->type() == QEvent::FocusOut) {
        // Leaving the field searches; a window opened over this one does not leave it.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Tabbing out of a filled box searches, while switching to another window or opening a
        // popup does not. A blank box is left alone, since searching it would list every member.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !searchBox_->text().trimmed().isEmpty())
            search();
    }
    // The event is passed on in either case, so the box still handles its own loss of focus.
    return framework::Pickerform::eventFilter(watched, e);
}

void registerMemberPickers()
{
    // Passes the function and not a finished spec, because the spec carries the table of staff
    // names: one built once would keep names from earlier openings. chooctm holds no such state
    // and is handed over ready-made.
    framework::registerPickerForm(QStringLiteral("seekvipcnast2"), &seekvipcnast2Spec);
    framework::registerPickerForm(chooctmSpec());
    framework::registerForm(QStringLiteral("delivery"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Delivery(parent, args);
                            });
}

} // namespace memberpos::masters
