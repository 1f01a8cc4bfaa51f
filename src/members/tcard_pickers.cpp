#include "members/tcard_pickers.h"

#include "members/form_parts.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "input/touchwidgets.h"
#include "masters/photopath.h"
#include "masters/small_pickers.h"
#include "masters/touchform.h"
#include "members/lookups.h"
#include "members/messages.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"

#include <QHash>
#include <QLabel>

#include <memory>

namespace memberpos::members {

using framework::PickColumn;
using framework::PickerChoice;
using framework::PickerFamily;
using framework::PickerSpec;
using framework::PickRow;

using parts::blank;
using parts::rightTrimmed;

namespace {

constexpr int kTradenoWidth = 10;

QString paddedTo(const QString& text, int width)
{
    return QString::fromStdString(
        text::big5Pad(text::big5Cut(text.toStdString(), std::size_t(width)), std::size_t(width)));
}

QString lookedUp(const QString& code, const std::string& table, const std::string& key,
                 const std::string& field)
{
    if (code.trimmed().isEmpty())
        return QString();
    return QString::fromStdString(
               db::asText(db::getfldname(db::defaultConnection(), db::Value(code.toStdString()),
                                         table, key, field)))
        .trimmed();
}

// A column of what the row's card says (its `field`, or the name of its member), each
// card looked up once per opening.
PickColumn cardColumn(const QString& header, const char* field, int width)
{
    PickColumn c{QString(), header, width};
    auto known = std::make_shared<QHash<QString, QString>>();
    const std::string f = field;
    c.compute = [known, f](const PickRow& row) {
        const QString card = row.text("vipno");
        const auto at = known->constFind(card);
        if (at != known->constEnd())
            return *at;
        const QString found =
            f == "ctmname"
                ? lookedUp(lookedUp(card, "vipcnast", "vipno", "ctmno"), "ctm", "ctmno", "ctmname")
                : lookedUp(card, "vipcnast", "vipno", f);
        known->insert(card, found);
        return found;
    };
    return c;
}

} // namespace

PickerSpec seektcardSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("seektcard"), core::text(msg::seektcardTitle),
        core::text(msg::seektcardTitle), PickerFamily::Seek, PickerChoice::Tap);
    s.viewName = QStringLiteral("tcard_sv");
    PickColumn card{QStringLiteral("vipno"), QStringLiteral("卡  號"), 160};
    PickColumn kind = cardColumn(QStringLiteral("卡片類別"), "vipkind", 90);
    PickColumn member = cardColumn(QStringLiteral("會員代號"), "ctmno", 96);
    // A tap in the first four columns picks the row.
    for (PickColumn* c : {&card, &kind, &member})
        c->forwards = true;
    s.columns = {
        {QStringLiteral("tradeno"), QStringLiteral("臨時單號"), 100},
        card,
        kind,
        member,
        cardColumn(QStringLiteral("會員名稱"), "ctmname", 110),
        {QStringLiteral("tvipno"), QStringLiteral("臨時卡號"), 140},
        masters::listDateColumn(QStringLiteral("batvdate"), QStringLiteral("有效起日"), 104),
        masters::listDateColumn(QStringLiteral("eatvdate"), QStringLiteral("有效止日"), 104)};
    s.resultWidth = kTradenoWidth;
    s.imageCancelValue = QString();
    s.buttonCancelValue = QString();
    s.size = QSize(960, 500);
    return s;
}

PickerSpec looktcardSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("looktcard"), core::text(msg::looktcardTitle),
        core::text(msg::looktcardTitle), PickerFamily::Look, PickerChoice::DoubleClick);
    s.columns = {
        {QStringLiteral("tradeno"), QStringLiteral("臨時單號"), 100},
        masters::listDateColumn(QStringLiteral("datadate"), QStringLiteral("建檔日期"), 104),
        {QStringLiteral("vipno"), QStringLiteral("卡  號"), 150},
        {QStringLiteral("vipkind"), QStringLiteral("卡片類別"), 90},
        {QStringLiteral("ctmno"), QStringLiteral("會員代號"), 96},
        {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 110},
        {QStringLiteral("tvipno"), QStringLiteral("臨時卡號"), 130},
        masters::listDateColumn(QStringLiteral("batvdate"), QStringLiteral("有效日期"), 104),
        masters::listDateColumn(QStringLiteral("eatvdate"), QStringLiteral("有效止日"), 104)};
    s.resultWidth = kTradenoWidth;
    s.imageCancelValue = QString();
    s.buttonCancelValue = QString();
    s.size = QSize(1000, 500);
    return s;
}

// --- the query ------------------------------------------------------------------------

namespace {

// The rows the query selects, joined with their card and its member; `params` gets the
// values of its placeholders. Empty when nothing can match.
std::string selection(const TcardQuery& q, std::vector<db::Value>& params)
{
    std::string where;
    if (q.to.isValid()) {
        where = "t.datadate <= ?";
        params.emplace_back(q.to.toString(Qt::ISODate).toStdString());
        if (q.from.isValid()) {
            where += " AND t.datadate >= ?";
            params.emplace_back(q.from.toString(Qt::ISODate).toStdString());
        }
    } else if (q.from.isValid()) {
        // A start after the blank end: nothing lies between.
        return {};
    } else {
        where = "t.datadate = ''";
    }
    const QString card = rightTrimmed(q.vipno);
    if (!card.trimmed().isEmpty()) {
        // The card's typed text is a prefix: A12 finds A123 too. The length is a number of
        // this program's own, written as such so that one type suits both engines.
        where += " AND substr(t.vipno, 1, " + std::to_string(card.size()) + ") = ?";
        params.emplace_back(card.toStdString());
    }
    return " FROM tcard t LEFT JOIN vipcnast v ON v.vipno = t.vipno LEFT JOIN ctm m ON m.ctmno "
           "= v.ctmno WHERE " +
           where;
}

} // namespace

QStringList tcardsMatching(db::Connection& c, const TcardQuery& q)
{
    std::vector<db::Value> params;
    const std::string from = selection(q, params);
    QStringList out;
    if (from.empty())
        return out;
    auto rows = c.query("SELECT t.tradeno" + from + " ORDER BY t.tradeno", params);
    while (rows->next())
        out.append(QString::fromStdString(db::asText(rows->value(0))));
    return out;
}

Tcardsfmt::Tcardsfmt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("tcardsfmt"), parent)
{
    setWindowTitle(core::text(msg::tcardsfmtTitle));
    pkeyvalue = args.value(0).toString();
    pxytype = 5;
    setPcondflag(framework::kEditing);
    constexpr int width = 640;
    masters::touchDialogTitle(this, core::text(msg::tcardsfmtTitle), width - 32);

    tradeno = parts::keyField(this, "fgetkey1", QStringLiteral("臨時單號"), "tcard", "tradeno",
                              "tcardn", "seektcard", kTradenoWidth);
    vipno = parts::keyField(this, "vipno", QStringLiteral("卡　　號"), "vipcnast", "vipno",
                            "vipcnastn", "seekvipcnast", kVipnoWidth);
    auto* range = new QLabel(QStringLiteral("查詢建檔日期範圍"), this);
    fromDate = masters::queryBox(this, "fromdate", QStringLiteral("從:"), 10, false);
    toDate = masters::queryBox(this, "todate", QStringLiteral("至:"), 10, false);
    for (framework::Getkey* d : {fromDate, toDate}) {
        d->text1()->setValueKind(framework::ValueKind::Date);
        d->label1()->setFixedWidth(36);
    }
    const QDate today =
        core::globals()._xtoday.isValid() ? core::globals()._xtoday : QDate::currentDate();
    toDate->setText(today.toString(Qt::ISODate));

    tradenoSearch = parts::image(this, "tradenosearch", "seekbtn.jpg", msg::search);
    vipnoSearch = parts::image(this, "vipnosearch", "seekbtn.jpg", msg::search);
    fromCalendar = parts::image(this, "fromcalendar", "calendar.png", msg::calendar);
    toCalendar = parts::image(this, "tocalendar", "calendar.png", msg::calendar);
    okImage = parts::image(this, "Image2", "okbtn.jpg", msg::ok);
    cancelImage = parts::image(this, "Image3", "exitbtn.jpg", msg::cancel);

    constexpr int x = 16;
    constexpr int label = 96 + 6;
    constexpr int rowH = 44;
    int y = 60;
    tradeno->setGeometry(x, y, label + 180, rowH);
    tradenoSearch->setGeometry(x + label + 180 + 6, y, 64, rowH);
    y += 50;
    vipno->setGeometry(x, y, width - 32 - 70, rowH);
    vipnoSearch->setGeometry(width - 16 - 64, y, 64, rowH);
    y += 50;
    range->setGeometry(x, y, width - 32, 28);
    y += 30;
    fromDate->setGeometry(x, y, 42 + 130, rowH);
    fromCalendar->setGeometry(x + 42 + 130 + 4, y, 48, rowH);
    const int toX = x + 42 + 130 + 4 + 48 + 16;
    toDate->setGeometry(toX, y, 42 + 130, rowH);
    toCalendar->setGeometry(toX + 42 + 130 + 4, y, 48, rowH);
    y += 64;
    okImage->setGeometry(width - 16 - 2 * 80 - 8, y, 80, 56);
    cancelImage->setGeometry(width - 16 - 80, y, 80, 56);

    const auto pick = [this](framework::Fgetkey* field, const QString& form, int width) {
        const QString answer =
            parts::answerOf(framework::openForm(form, {QString(width, QLatin1Char(' '))}, this));
        if (!answer.isEmpty())
            field->setText(answer);
        field->text1()->setFocus(Qt::OtherFocusReason);
        if (field == tradeno)
            fillFromRow();
        followNumber();
    };
    connect(tradenoSearch, &QToolButton::clicked, this,
            [=, this] { pick(tradeno, QStringLiteral("seektcard"), 15); });
    connect(vipnoSearch, &QToolButton::clicked, this,
            [=, this] { pick(vipno, QStringLiteral("seekvipcnast"), kVipnoWidth); });
    connect(fromCalendar, &QToolButton::clicked, this,
            [this] { masters::pickDateInto(fromDate, this); });
    connect(toCalendar, &QToolButton::clicked, this,
            [this] { masters::pickDateInto(toDate, this); });
    connect(tradeno->text1(), &QLineEdit::textChanged, this, [this] { followNumber(); });
    connect(tradeno->text1(), &framework::LookupBox::checked, this, [this] { fillFromRow(); });
    connect(okImage, &QToolButton::clicked, this, &Tcardsfmt::search);
    connect(cancelImage, &QToolButton::clicked, this, &QDialog::reject);
    setFixedSize(width, y + 56 + 16);
    start();
    followNumber();
}

void Tcardsfmt::followNumber()
{
    // A note number needs no other criterion.
    const bool open = blank(tradeno->text());
    for (QWidget* w : std::initializer_list<QWidget*>{vipno, vipnoSearch, fromDate, toDate,
                                                      fromCalendar, toCalendar})
        w->setEnabled(open);
}

void Tcardsfmt::fillFromRow()
{
    const QString number = rightTrimmed(tradeno->text());
    if (number.trimmed().isEmpty())
        return;
    auto rows = session().connection().query(
        "SELECT vipno, datadate FROM tcard WHERE tradeno = ? ORDER BY tradeno",
        {number.toStdString()});
    if (!rows->next())
        return;
    vipno->setText(rightTrimmed(QString::fromStdString(db::asText(rows->value(0)))));
    const QString made = QString::fromStdString(db::asText(rows->value(1))).trimmed();
    fromDate->setText(made);
    toDate->setText(made);
}

void Tcardsfmt::search()
{
    if (!framework::checkFocusedLookup())
        return;
    if (!blank(tradeno->text())) {
        pkeyvalue = tradeno->text();
        accept();
        return;
    }
    TcardQuery q;
    q.vipno = vipno->text();
    q.from = QDate::fromString(fromDate->text().trimmed(), Qt::ISODate);
    q.to = QDate::fromString(toDate->text().trimmed(), Qt::ISODate);
    db::Connection& c = session().connection();
    const QStringList found = tcardsMatching(c, q);
    if (found.isEmpty()) {
        core::msgbox(core::text(msg::noData));
        pkeyvalue = QString();
    } else if (found.size() == 1) {
        pkeyvalue = paddedTo(found.first(), kTradenoWidth);
    } else {
        // The list looktcard shows: the rows found with the kind and member of their card.
        db::Session& s = session();
        const db::TableDef* def = c.table("tcard");
        std::vector<db::FieldDef> fields = def->fields;
        for (const db::FieldDef& f : c.table("vipcnast")->fields)
            if (f.name == "vipkind" || f.name == "ctmno")
                fields.push_back(f);
        for (const db::FieldDef& f : c.table("ctm")->fields)
            if (f.name == "ctmname")
                fields.push_back(f);
        const std::string list =
            s.createTempCursor(core::tempfile(QStringLiteral("T")).toStdString(), fields);
        const db::Dialect& d = c.dialect();
        std::string columns, selected;
        for (const db::FieldDef& f : def->fields) {
            columns += (columns.empty() ? "" : ", ") + d.quoteIdent(f.name);
            selected += (selected.empty() ? "t." : ", t.") + d.quoteIdent(f.name);
        }
        std::vector<db::Value> params;
        const std::string from = selection(q, params);
        c.exec("INSERT INTO " + d.quoteIdent(list) + " (" + columns +
                   ", vipkind, ctmno, ctmname) SELECT " + selected +
                   ", COALESCE(v.vipkind, ''), COALESCE(v.ctmno, ''), COALESCE(m.ctmname, '')" +
                   from + " ORDER BY t.tradeno",
               params);
        const std::optional<QString> chosen =
            framework::openForm(QStringLiteral("looktcard"), {QString::fromStdString(list)}, this);
        try {
            s.close(list);
        } catch (...) {
        }
        const QString answer = parts::answerOf(chosen);
        pkeyvalue = answer.isEmpty() ? QString() : paddedTo(answer, kTradenoWidth);
    }
    accept();
}

void registerTcardPickers()
{
    framework::registerPickerForm(seektcardSpec());
    framework::registerPickerForm(looktcardSpec());
    framework::registerForm(
        QStringLiteral("tcardsfmt"),
        [](QWidget* parent, const QVariantList& args) { return new Tcardsfmt(parent, args); });
}

} // namespace memberpos::members
