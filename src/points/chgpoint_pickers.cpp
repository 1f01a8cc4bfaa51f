#include "points/chgpoint_pickers.h"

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
#include "members/form_parts.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"
#include "points/messages.h"

#include <QDate>
#include <QLabel>

namespace memberpos::points {

using framework::PickColumn;
using framework::PickerChoice;
using framework::PickerFamily;
using framework::PickerSpec;
using framework::PickRow;
namespace parts = members::parts;
using parts::blank;
using parts::rightTrimmed;

namespace {

constexpr int kTradenoWidth = 15;
constexpr int kVipnoWidth = 40;

QString paddedTo(const QString& text, int width)
{
    return QString::fromStdString(
        text::big5Pad(text::big5Cut(text.toStdString(), std::size_t(width)), std::size_t(width)));
}

// The name of the note's member, as getfldname finds it.
PickColumn memberName(const QString& header, int width)
{
    PickColumn c{QString(), header, width};
    c.compute = [](const PickRow& row) {
        const QString member = row.text("ctmno");
        if (blank(member))
            return QString();
        return QString::fromStdString(db::asText(db::getfldname(db::defaultConnection(),
                                                                db::Value(parts::trimmed(member)),
                                                                "ctm", "ctmno", "ctmname")))
            .trimmed();
    };
    return c;
}

} // namespace

PickerSpec seekchgpointSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("seekchgpoint"), core::text(msg::seekchgpointTitle),
        core::text(msg::seekchgpointTitle), PickerFamily::Seek, PickerChoice::Tap);
    s.viewName = QStringLiteral("chgpoint_sv");
    PickColumn date =
        masters::listDateColumn(QStringLiteral("datadate"), QStringLiteral("異動日期"), 110);
    PickColumn card{QStringLiteral("vipno"), QStringLiteral("卡　號"), 200};
    PickColumn name = memberName(QStringLiteral("會員名稱"), 160);
    // A tap on any cell of a row chooses it.
    for (PickColumn* c : {&date, &card, &name})
        c->forwards = true;
    s.columns = {{QStringLiteral("tradeno"), QStringLiteral("異動單號"), 150}, date, card, name};
    s.resultWidth = kTradenoWidth;
    s.imageCancelValue = QString();
    s.buttonCancelValue = QString();
    s.size = QSize(720, 500);
    return s;
}

PickerSpec lookchgpointSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("lookchgpoint"), core::text(msg::seekchgpointTitle),
        core::text(msg::seekchgpointTitle), PickerFamily::Look, PickerChoice::DoubleClick);
    s.columns = {
        {QStringLiteral("tradeno"), QStringLiteral("異動單號"), 150},
        masters::listDateColumn(QStringLiteral("datadate"), QStringLiteral("異動日期"), 110),
        {QStringLiteral("vipno"), QStringLiteral("卡　　號"), 200},
        {QStringLiteral("ctmno"), QStringLiteral("會員代號"), 110},
        {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 160}};
    s.resultWidth = kTradenoWidth;
    s.imageCancelValue = QString();
    s.buttonCancelValue = QString();
    s.moveButtons = true;
    s.size = QSize(820, 520);
    return s;
}

// --- the query ------------------------------------------------------------------------

namespace {

std::string selection(const NoteQuery& q, std::vector<db::Value>& params)
{
    std::string where = "n.datadate >= ? AND n.datadate <= ?";
    params.emplace_back(q.from.trimmed().toStdString());
    params.emplace_back(q.to.trimmed().toStdString());
    if (!blank(q.vipno)) {
        // The whole number, trailing blanks aside: A12 does not bring in A123's notes.
        where += " AND n.vipno = ?";
        params.emplace_back(parts::trimmed(q.vipno));
    }
    return " FROM chgpoint n LEFT JOIN ctm m ON m.ctmno = n.ctmno WHERE " + where;
}

} // namespace

QStringList notesMatching(db::Connection& c, const NoteQuery& q)
{
    std::vector<db::Value> params;
    const std::string from = selection(q, params);
    QStringList out;
    auto rows = c.query("SELECT n.tradeno" + from + " ORDER BY n.tradeno", params);
    while (rows->next())
        out.append(QString::fromStdString(db::asText(rows->value(0))));
    return out;
}

Chgpointsfmt::Chgpointsfmt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("chgpointsfmt"), parent)
{
    setWindowTitle(core::text(msg::chgpointsfmtTitle));
    pkeyvalue = args.value(0).toString();
    pxytype = 5;
    setPcondflag(framework::kEditing);
    constexpr int width = 680;
    masters::touchDialogTitle(this, core::text(msg::chgpointsfmtTitle), width - 32);

    vipno = parts::keyField(this, "vipno", QStringLiteral("卡　　號"), "vipcnast", "vipno",
                            "vipcnastn", "seekvipcnast", kVipnoWidth);
    tradeno = parts::keyField(this, "fgetkey1", QStringLiteral("異動單號"), "chgpoint", "tradeno",
                              "chgpointn", "seekchgpoint", kTradenoWidth);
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

    vipnoSearch = parts::image(this, "vipnosearch", "seekbtn.jpg", msg::search);
    tradenoSearch = parts::image(this, "tradenosearch", "seekbtn.jpg", msg::search);
    fromCalendar = parts::image(this, "fromcalendar", "calendar.png", msg::calendar);
    toCalendar = parts::image(this, "tocalendar", "calendar.png", msg::calendar);
    okImage = parts::image(this, "Image2", "okbtn.jpg", msg::ok);
    cancelImage = parts::image(this, "Image3", "exitbtn.jpg", msg::cancel);

    constexpr int x = 16;
    constexpr int label = 96 + 6;
    constexpr int rowH = 44;
    int y = 60;
    vipno->setGeometry(x, y, width - 32 - 70, rowH);
    vipnoSearch->setGeometry(width - 16 - 64, y, 64, rowH);
    y += 50;
    tradeno->setGeometry(x, y, label + 200, rowH);
    tradenoSearch->setGeometry(x + label + 200 + 6, y, 64, rowH);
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

    const auto pick = [this](framework::Fgetkey* field, const QString& form, int w) {
        const QString answer =
            parts::answerOf(framework::openForm(form, {QString(w, QLatin1Char(' '))}, this));
        if (!answer.isEmpty())
            field->setText(answer);
        field->text1()->setFocus(Qt::OtherFocusReason);
        if (field == tradeno)
            fillFromNote();
        followNumber();
    };
    connect(tradenoSearch, &QToolButton::clicked, this,
            [=, this] { pick(tradeno, QStringLiteral("seekchgpoint"), kTradenoWidth); });
    connect(vipnoSearch, &QToolButton::clicked, this,
            [=, this] { pick(vipno, QStringLiteral("seekvipcnast"), kVipnoWidth); });
    connect(fromCalendar, &QToolButton::clicked, this,
            [this] { masters::pickDateInto(fromDate, this); });
    connect(toCalendar, &QToolButton::clicked, this,
            [this] { masters::pickDateInto(toDate, this); });
    connect(tradeno->text1(), &QLineEdit::textChanged, this, [this] { followNumber(); });
    connect(tradeno->text1(), &framework::LookupBox::checked, this, [this] { fillFromNote(); });
    connect(okImage, &QToolButton::clicked, this, &Chgpointsfmt::search);
    connect(cancelImage, &QToolButton::clicked, this, &QDialog::reject);
    setFixedSize(width, y + 56 + 16);
    start();
    followNumber();
}

void Chgpointsfmt::followNumber()
{
    // A note number needs no other criterion.
    const bool open = blank(tradeno->text());
    for (QWidget* w : std::initializer_list<QWidget*>{vipno, vipnoSearch, fromDate, toDate,
                                                      fromCalendar, toCalendar})
        w->setEnabled(open);
}

void Chgpointsfmt::fillFromNote()
{
    const QString number = rightTrimmed(tradeno->text());
    if (blank(number))
        return;
    auto rows = session().connection().query(
        "SELECT vipno, datadate FROM chgpoint WHERE tradeno = ? ORDER BY tradeno",
        {number.toStdString()});
    if (!rows->next()) {
        vipno->setText(QString());
        fromDate->setText(QString());
        toDate->setText(QString());
        return;
    }
    vipno->setText(rightTrimmed(QString::fromStdString(db::asText(rows->value(0)))));
    const QString made = QString::fromStdString(db::asText(rows->value(1))).trimmed();
    fromDate->setText(made);
    toDate->setText(made);
}

void Chgpointsfmt::search()
{
    if (!framework::checkFocusedLookup())
        return;
    if (!blank(tradeno->text())) {
        pkeyvalue = paddedTo(rightTrimmed(tradeno->text()), kTradenoWidth);
        accept();
        return;
    }
    NoteQuery q;
    q.vipno = vipno->text();
    q.from = fromDate->text();
    q.to = toDate->text();
    db::Connection& c = session().connection();
    const QStringList found = notesMatching(c, q);
    if (found.isEmpty()) {
        // The caller's number stays as it was.
        core::msgbox(core::text(msg::noData));
    } else if (found.size() == 1) {
        pkeyvalue = paddedTo(found.first(), kTradenoWidth);
    } else {
        // The list lookchgpoint shows: the notes found with their member names.
        db::Session& s = session();
        const db::TableDef* def = c.table("chgpoint");
        std::vector<db::FieldDef> fields = def->fields;
        for (const db::FieldDef& f : c.table("ctm")->fields)
            if (f.name == "ctmname")
                fields.push_back(f);
        const std::string list =
            s.createTempCursor(core::tempfile(QStringLiteral("T")).toStdString(), fields);
        const db::Dialect& d = c.dialect();
        std::string columns, selected;
        for (const db::FieldDef& f : def->fields) {
            columns += (columns.empty() ? "" : ", ") + d.quoteIdent(f.name);
            selected += (selected.empty() ? "n." : ", n.") + d.quoteIdent(f.name);
        }
        std::vector<db::Value> params;
        const std::string from = selection(q, params);
        c.exec("INSERT INTO " + d.quoteIdent(list) + " (" + columns + ", ctmname) SELECT " +
                   selected + ", COALESCE(m.ctmname, '')" + from + " ORDER BY n.tradeno",
               params);
        const std::optional<QString> chosen = framework::openForm(
            QStringLiteral("lookchgpoint"), {QString::fromStdString(list)}, this);
        try {
            s.close(list);
        } catch (...) {
        }
        const QString answer = parts::answerOf(chosen);
        pkeyvalue = answer.isEmpty() ? QString() : paddedTo(answer, kTradenoWidth);
    }
    accept();
}

void registerChgpointPickers()
{
    framework::registerPickerForm(seekchgpointSpec());
    framework::registerPickerForm(lookchgpointSpec());
    framework::registerForm(
        QStringLiteral("chgpointsfmt"),
        [](QWidget* parent, const QVariantList& args) { return new Chgpointsfmt(parent, args); });
}

} // namespace memberpos::points
