/*
 * Builds the specs of three card pickers, runs the card query dialog and registers all four under
 * their form names. Forms open one another by those names through framework::openForm, so
 * registerCardPickers() has to run before any of them is opened. In the dialog, search() turns the
 * fields into a CardQuery, cardsMatching() reads the numbers, and several hits are copied with
 * their names into a scratch list that lookvipcnast shows. The result travels in pkeyvalue, which
 * starts as the caller's value.
 */
#include "members/card_pickers.h"

#include "framework/picking.h"
#include "masters/list_pickers.h"
#include "members/form_common.h"
#include "touchkit/dialog_foot.h"
#include "touchkit/form_parts.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "input/touchwidgets.h"
#include "masters/photopath.h"
#include "masters/small_pickers.h"
#include "members/lookups.h"
#include "members/messages.h"
#include "platform/db/connection.h"
#include "platform/db/lookups.h"
#include "platform/db/search.h"
#include "platform/db/session.h"
#include "touchkit/touchform.h"

#include <QDate>
#include <QHash>
#include <QLabel>

#include <memory>

namespace memberpos::members {

using namespace framework::picking;

using namespace parts;

namespace {

// Serves as both the key width and the length of the blank answer in lookvipkindSpec(), so the two
// stay equal.
constexpr int kVipkindWidth = 20;

// A column of the name a code of the row has in another table, each code looked up once
// per opening.
PickColumn nameColumn(const QString& header, const char* codeField, const char* table,
                      const char* key, const char* nameField)
{
    PickColumn c{QString(), header, 0};
    auto names = std::make_shared<QHash<QString, QString>>();
    // The names are copied into strings because the lambda outlives this call and should not
    // depend on the caller's pointers.
    const std::string code = codeField;
    const std::string t = table, k = key, n = nameField;
    c.compute = [names, code, t, k, n](const PickRow& row) {
        const QString value = row.text(code);
        // A row without a code gets an empty name and costs no query.
        if (value.trimmed().isEmpty())
            return QString();
        const auto known = names->constFind(value);
        if (known != names->constEnd())
            return *known;
        QString found = QString::fromStdString(db::asText(
            db::getfldname(db::defaultConnection(), db::Value(value.toStdString()), t, k, n)));
        // Whatever text the look-up gave is kept, an empty one included, so a code without a name
        // is not queried again for each row.
        names->insert(value, found);
        return found;
    };
    return c;
}

QString pickedInto(const std::optional<QString>& answer)
{
    // No answer, a blank one and the "no show" one all become the empty text, so callers need only
    // test isEmpty().
    if (!answer || blank(*answer) || answer->trimmed() == framework::kNoShow)
        return QString();
    return rightTrimmed(*answer);
}

} // namespace

PickerSpec seekvipcnastSpec()
{
    // The rows hold only the codes of opener and member; the two name columns are computed from
    // salesno and ctmno through nameColumn().
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("seekvipcnast"), core::text(msg::seekvipcnastTitle),
        core::text(msg::seekvipcnastTitle), PickerFamily::Seek, PickerChoice::Tap);
    s.viewName = QStringLiteral("vipcnast_sv");
    PickColumn card{QStringLiteral("vipno"), QStringLiteral("卡　　號"), 200};
    PickColumn opened =
        masters::listDateColumn(QStringLiteral("datadate"), QStringLiteral("建檔日期"), 104);
    PickColumn opener{QStringLiteral("salesno"), QStringLiteral("開卡人員"), 96};
    PickColumn staff =
        nameColumn(QStringLiteral("人員名稱"), "salesno", "sales", "salesno", "salesname");
    staff.width = 110;
    PickColumn member{QStringLiteral("ctmno"), QStringLiteral("會員代號"), 100};
    PickColumn memberName =
        nameColumn(QStringLiteral("會員名稱"), "ctmno", "ctm", "ctmno", "ctmname");
    // A tap anywhere on a row picks it.
    for (PickColumn* c : {&opened, &opener, &staff, &member, &memberName})
        c->forwards = true;
    // The list copies the columns, so widths and the forwards flag have to be set on the locals
    // before this line.
    s.columns = {card, opened, opener, staff, member, memberName};
    keysOfWidth(s, kVipnoWidth);
    s.size = QSize(820, 500);
    return s;
}

PickerSpec lookvipcnastSpec()
{
    // No view is named here: search() passes the name of its scratch list when it opens the form.
    // The fields salesname and ctmname exist only because search() adds them to that list, so a
    // rename has to be made in both places.
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("lookvipcnast"), core::text(msg::seekvipcnastTitle),
        core::text(msg::seekvipcnastTitle), PickerFamily::Look, PickerChoice::DoubleClick);
    s.columns = {
        {QStringLiteral("vipno"), QStringLiteral("卡　　號"), 200},
        masters::listDateColumn(QStringLiteral("datadate"), QStringLiteral("建檔日期"), 104),
        {QStringLiteral("salesname"), QStringLiteral("開卡人員"), 110},
        {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 140},
        {QStringLiteral("vipname"), QStringLiteral("卡號名稱"), 0}};
    keysOfWidth(s, kVipnoWidth);
    s.size = QSize(820, 500);
    return s;
}

PickerSpec lookvipkindSpec()
{
    PickerSpec s =
        masters::valueListSpec(QStringLiteral("lookvipkind"), core::text(msg::lookvipkindTitle),
                               core::text(msg::lookvipkindTitle),
                               {{QStringLiteral("vipkind"), QStringLiteral("開卡類別"), 0}},
                               kVipkindWidth, QSize(480, 480));
    keysOfWidth(s, kVipkindWidth);
    // OK over an empty list answers a blank kind, which changes nothing.
    s.emptyResult = QString(kVipkindWidth, QLatin1Char(' '));
    return s;
}

// --- the card query -------------------------------------------------------------------

Vipcnastsfmt::Vipcnastsfmt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("vipcnastsfmt"), parent)
{
    setWindowTitle(core::text(msg::vipcnastsfmtTitle));
    // Holds the caller's number from the start; cancelling never touches it, which is how the
    // caller gets it back unchanged.
    pkeyvalue = args.value(0).toString();
    pxytype = 5;
    setPcondflag(framework::kEditing);
    constexpr int width = 620;
    touchkit::touchDialogTitle(this, core::text(msg::vipcnastsfmtTitle), width - 32);

    vipno = touchkit::keyField(this, "fgetkey1", QStringLiteral("卡　　號"), "vipcnast", "vipno",
                               "vipcnastn", "seekvipcnast", kVipnoWidth);
    salesno = touchkit::keyField(this, "salesno", QStringLiteral("開卡人員"), "sales", "salesno",
                                 "salesn", "seeksales", 10);
    ctmno = touchkit::keyField(this, "ctmno", QStringLiteral("會員代號"), "ctm", "ctmno", "ctmn",
                               "seekctm", kCtmnoWidth);
    fromDate = touchkit::queryBox(this, "fromdate", QStringLiteral("建檔日期從:"), 10, false);
    toDate = touchkit::queryBox(this, "todate", QStringLiteral("至:"), 10, false);
    for (framework::Getkey* d : {fromDate, toDate})
        d->text1()->setValueKind(framework::ValueKind::Date);
    toDate->label1()->setFixedWidth(36);
    const QDate today = parts::today();
    // With the end date preset to today and the start left empty, an untouched form asks for the
    // cards recorded up to today. Clearing the end date switches the query to cards without a
    // record date.
    toDate->setText(today.toString(Qt::ISODate));

    vipnoSearch = touchkit::image(this, "vipnosearch", "seekbtn.jpg", msg::search);
    salesSearch = touchkit::image(this, "salessearch", "seekbtn.jpg", msg::search);
    ctmSearch = touchkit::image(this, "ctmsearch", "seekbtn.jpg", msg::search);
    fromCalendar = touchkit::image(this, "fromcalendar", "calendar.png", msg::calendar);
    toCalendar = touchkit::image(this, "tocalendar", "calendar.png", msg::calendar);
    okImage = touchkit::image(this, "Image2", "okbtn.jpg", msg::ok);
    cancelImage = touchkit::image(this, "Image3", "exitbtn.jpg", msg::cancel);

    constexpr int x = 16;
    // Caption width plus the gap before the edit box. The end date box uses 36 + 6 instead, to
    // match its narrower label set above.
    constexpr int label = 96 + 6;
    constexpr int rowH = 44;
    int y = 60;
    // The field is 620 - 32 - 70 = 518 wide and ends at 534; its button starts at 620 - 16 - 64 =
    // 540, a gap of 6.
    vipno->setGeometry(x, y, width - 32 - 70, rowH);
    vipnoSearch->setGeometry(width - 16 - 64, y, 64, rowH);
    y += 50;
    salesno->setGeometry(x, y, label + 180, rowH);
    salesSearch->setGeometry(x + label + 180 + 6, y, 64, rowH);
    y += 50;
    ctmno->setGeometry(x, y, label + 180, rowH);
    ctmSearch->setGeometry(x + label + 180 + 6, y, 64, rowH);
    y += 50;
    fromDate->setGeometry(x, y, label + 130, rowH);
    fromCalendar->setGeometry(x + label + 130 + 4, y, 48, rowH);
    // Continues the row after the start date's calendar button: 16 + 102 + 130 + 4 + 48 + 10 =
    // 310. The end date box then ends at 482 and its button at 534, inside the width of 620.
    const int toX = x + label + 130 + 4 + 48 + 10;
    toDate->setGeometry(toX, y, 36 + 6 + 130, rowH);
    toCalendar->setGeometry(toX + 36 + 6 + 130 + 4, y, 48, rowH);
    y += 64;
    const int height = touchkit::placeOkCancel(okImage, cancelImage, width, y);

    // Opens the picker with a blank key of the field's width, so no start value is handed over. An
    // empty answer leaves the field as it was; either way the focus returns to it and the enabled
    // state is worked out again.
    const auto pick = [this](framework::Fgetkey* field, const QString& form, int width) {
        const QString answer =
            pickedInto(framework::openForm(form, {QString(width, QLatin1Char(' '))}, this));
        if (!answer.isEmpty())
            field->setText(answer);
        field->text1()->setFocus(Qt::OtherFocusReason);
        followNumber();
    };
    connect(vipnoSearch, &QToolButton::clicked, this,
            [=, this] { pick(vipno, QStringLiteral("seekvipcnast"), kVipnoWidth); });
    connect(salesSearch, &QToolButton::clicked, this,
            [=, this] { pick(salesno, QStringLiteral("seeksales"), 10); });
    connect(ctmSearch, &QToolButton::clicked, this,
            [=, this] { pick(ctmno, QStringLiteral("ctmsfmt"), kCtmnoWidth); });
    connect(fromCalendar, &QToolButton::clicked, this,
            [this] { masters::pickDateInto(fromDate, this); });
    connect(toCalendar, &QToolButton::clicked, this,
            [this] { masters::pickDateInto(toDate, this); });
    // Covers typing, deleting and setText() alike, so the other criteria follow the number at
    // once.
    connect(vipno->text1(), &QLineEdit::textChanged, this, [this] { followNumber(); });
    connect(okImage, &QToolButton::clicked, this, &Vipcnastsfmt::search);
    connect(cancelImage, &QToolButton::clicked, this, &QDialog::reject);
    setFixedSize(width, height);
    start();
    // No textChanged has come from an untouched number field, so the first enabled state is set by
    // hand.
    followNumber();
}

void Vipcnastsfmt::followNumber()
{
    // A number needs no other criterion; the member stays open to a pick all the same.
    const bool open = blank(vipno->text());
    for (QWidget* w : std::initializer_list<QWidget*>{salesno, salesSearch, fromDate, toDate,
                                                      fromCalendar, toCalendar})
        w->setEnabled(open);
}

// Puts the SQL text and its parameters together in step: each "?" added to sql needs its value
// appended to params at the same point, or later values bind to the wrong condition.
QStringList cardsMatching(db::Connection& c, const CardQuery& q, bool* cut)
{
    std::string sql = "SELECT vipno FROM vipcnast WHERE ";
    std::vector<db::Value> params;
    // Both branches add a condition right after WHERE, which is why everything later can simply
    // start with " AND ". The start date counts only when there is an end date.
    if (q.to.isValid()) {
        sql += "datadate <= ?";
        // Dates are compared as ISO text, where year, month and day sort correctly: 2024-01-31
        // comes before 2024-02-01. Both ends are inclusive.
        params.emplace_back(q.to.toString(Qt::ISODate).toStdString());
        if (q.from.isValid()) {
            sql += " AND datadate >= ?";
            params.emplace_back(q.from.toString(Qt::ISODate).toStdString());
        }
    } else {
        // No end of the range: the cards whose record date is empty.
        sql += "datadate = ''";
    }
    // Adds a begins-with condition for a typed code and nothing for a blank one. Typing 12 finds
    // 12 and also 123.
    const auto code = [&](const QString& typed, const char* field) {
        if (typed.trimmed().isEmpty())
            return;
        const db::TextCondition begins = db::beginsWith(field, typed.toStdString());
        sql += " AND " + begins.sql;
        params.insert(params.end(), begins.params.begin(), begins.params.end());
    };
    code(q.salesno, "salesno");
    code(q.ctmno, "ctmno");
    // In number order through the number's index, as far as one more than a list holds.
    sql += " ORDER BY " + c.dialect().machineOrder("vipno") + " LIMIT " +
           std::to_string(db::kSearchListLimit + 1);
    QStringList found = parts::firstColumn(c, sql, params);
    // The one row asked for beyond the limit only shows that there is more, and is dropped again.
    // With a limit of 3, four rows mean a cut list of 3, while exactly three rows mean a complete
    // one.
    const bool more = found.size() > db::kSearchListLimit;
    if (more)
        found.removeLast();
    if (cut)
        *cut = more;
    return found;
}

void Vipcnastsfmt::search()
{
    // A typed number takes this path and ends here, so the fields below are read only when it did
    // not settle the answer.
    if (touchkit::answeredByKey(this, vipno, [](const QString& number) { return number; }))
        return;
    CardQuery q;
    q.salesno = salesno->text();
    q.ctmno = ctmno->text();
    // Text that is not an ISO date gives an invalid QDate, which cardsMatching() treats like an
    // empty field.
    q.from = QDate::fromString(fromDate->text().trimmed(), Qt::ISODate);
    q.to = QDate::fromString(toDate->text().trimmed(), Qt::ISODate);
    db::Connection& c = session().connection();
    bool cut = false;
    const QStringList found = cardsMatching(c, q, &cut);
    // Only a notice: the query goes on with the shortened list.
    if (cut)
        core::msgbox(core::text(msg::cardsFoundCut).arg(db::kSearchListLimit));
    if (found.isEmpty()) {
        core::msgbox(core::text(msg::noData));
        // Finding nothing replaces the caller's number with the empty text, whereas cancelling the
        // dialog keeps it.
        pkeyvalue = QString();
    } else if (found.size() == 1) {
        // The answer is padded to the full key width, the same form a choice from the list takes
        // below.
        pkeyvalue = paddedTo(found.first(), kVipnoWidth);
    } else {
        // The list lookvipcnast shows: every field of the cards found with the names of
        // their opener and member, in number order.
        db::Session& s = session();
        const db::TableDef* def = c.table("vipcnast");
        // A copy, because the two name fields are appended to it and the table's own definition
        // must stay as it is.
        std::vector<db::FieldDef> fields = def->fields;
        for (const db::FieldDef& f : c.table("sales")->fields)
            if (f.name == "salesname")
                fields.push_back(f);
        for (const db::FieldDef& f : c.table("ctm")->fields)
            if (f.name == "ctmname")
                fields.push_back(f);
        // Keep the returned name: the insert, the picker and the closing all refer to the list by
        // it.
        const std::string list =
            s.createTempCursor(core::tempfile(QStringLiteral("C")).toStdString(), fields);
        const db::Dialect& d = c.dialect();
        std::string columns, selected;
        // Both column lists are built in one loop so that their order matches; the two names
        // follow at the end of each.
        for (const db::FieldDef& f : def->fields) {
            columns += (columns.empty() ? "" : ", ") + d.quoteIdent(f.name);
            selected += (selected.empty() ? "v." : ", v.") + d.quoteIdent(f.name);
        }
        // The left joins keep a card whose opener or member has no row, and COALESCE gives it an
        // empty name instead of null.
        auto insert = c.prepare(
            "INSERT INTO " + d.quoteIdent(list) + " (" + columns + ", salesname, ctmname) SELECT " +
            selected +
            ", COALESCE(s.salesname, ''), COALESCE(m.ctmname, '') FROM vipcnast v LEFT JOIN sales "
            "s ON s.salesno = v.salesno LEFT JOIN ctm m ON m.ctmno = v.ctmno WHERE v.vipno = ?");
        // Each number once: a number kept twice brings both its cards.
        QStringList numbers = found;
        // The insert copies every row that holds a number. A number kept twice appears twice in
        // found, and running it for both would list 2 x 2 = 4 rows instead of 2.
        numbers.removeDuplicates();
        for (const QString& n : numbers)
            insert->exec({n.toStdString()});
        const std::optional<QString> chosen = framework::openForm(
            QStringLiteral("lookvipcnast"), {QString::fromStdString(list)}, this);
        // The list can be closed only after the picker has returned. A failure to close it is
        // swallowed so that the user's choice still counts.
        try {
            s.close(list);
        } catch (...) {
        }
        // Cancelling the list gives the empty text, not the caller's old number, and the query
        // dialog closes all the same.
        pkeyvalue = pickedInto(chosen).isEmpty() ? QString() : paddedTo(*chosen, kVipnoWidth);
    }
    accept();
}

void registerCardPickers()
{
    // The names inside the specs are the ones used elsewhere as strings, such as "seekvipcnast" in
    // the dialog's search button, so a renamed form needs both changed.
    framework::registerPickerForm(seekvipcnastSpec());
    framework::registerPickerForm(lookvipcnastSpec());
    framework::registerPickerForm(lookvipkindSpec());
    framework::registerForm(
        QStringLiteral("vipcnastsfmt"),
        [](QWidget* parent, const QVariantList& args) { return new Vipcnastsfmt(parent, args); });
}

} // namespace memberpos::members
