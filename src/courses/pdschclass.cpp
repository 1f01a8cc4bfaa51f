/*
 * Lists the attendance lines of a period with the names, times and schedule kind that belong to
 * them. The constructor lays out the condition fields and picture keys, then applies the user's
 * rights. The toolbar calls report, which builds the WHERE text and its parameters side by side
 * from the fields, copies the joined lines into a temporary table, and reads them back sorted into
 * memory for the layout. The column names, the select list and the work table's fields are three
 * parallel lists that must keep the same order.
 */
#include "courses/pdschclass.h"

#include "core/accounts.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "courses/messages.h"
#include "database/definitions.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/rangepicks.h"
#include "framework/reportrun.h"
#include "framework/showgrid.h"
#include "input/adjustwindow.h"
#include "input/keyboardtarget.h"
#include "input/rangepictures.h"
#include "input/report_layout.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/report/rowsource.h"
#include "platform/text/big5.h"
#include "platform/text/rocdate.h"
#include "points/batch_parts.h"
#include "touchkit/dialog_parts.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

namespace memberpos::courses {

namespace marks = core::marks;

namespace {

// Used when the caller names no rights row of its own.
constexpr int kRightsRow = 54;
constexpr char kLayout[] = "rpdschclass";
constexpr int kStaffWidth = 10;
// Limits the typed text, and is also the width to which a picked kind is padded and a stored one
// compared.
constexpr int kKindWidth = 20;

// "Begins with": the stored text, blank-padded to `width`, over the given text's length.
// A kind picked from the list comes at its full width and so takes that kind alone.
std::string beginsWith(const std::string& field, const std::string& given, int width)
{
    // Counts characters, not the bytes of the std::string: a kind of two Chinese characters takes
    // six bytes in UTF-8 but gives 2 here, matching what substr counts.
    const auto n = QString::fromStdString(given).size();
    return "substr(" + field + " || '" + std::string(std::size_t(width), ' ') + "', 1, " +
           std::to_string(std::min<qsizetype>(n, width)) + ") = ?";
}

// Takes the columns from the database definition, so the report follows the table when fields are
// added. A missing definition throws, so the caller never works with an empty field list.
const db::TableDef& opitemDef()
{
    for (const db::TableDef& t : database::stDatabase().tables)
        if (t.name == "opitem")
            return t;
    throw db::DbError(db::DbError::Kind::NotFound, "no table opitem");
}

} // namespace

// The widgets must exist before the placing code uses them, and y runs down through the rows to
// give the form's final height.
Pdschclass::Pdschclass(QWidget* parent, const QVariantList& args)
    : TouchReport(QStringLiteral("pdschclass"), core::text(msg::pdschclassTitle),
                  core::text(msg::pdschclassTitle), parent)
{
    constexpr int width = kWidth;
    makePeriod(QStringLiteral("查詢期間 從"));
    teachers = framework::codeRange(this, "pchoice_w1", QStringLiteral("員工代號 從"), "sales",
                                    "salesno", "salesn", "seeksales", 0, 2);
    goods = new framework::Fgetkey(this);
    goods->setObjectName(QStringLiteral("goodno"));
    goods->setCaption(QStringLiteral("品項代號"));
    goods->setLookup(QStringLiteral("goods"), QStringLiteral("goodno"), QStringLiteral("goodn"),
                     QStringLiteral("seekgood"));
    goods->text1()->setMaxLength(20);
    auto* kindLabel = new QLabel(QStringLiteral("排課類別"), this);
    skind = new QLineEdit(this);
    skind->setObjectName(QStringLiteral("skind"));
    skind->setMaxLength(kKindWidth);
    auto* fromLabel = new QLabel(QStringLiteral("起　　時"), this);
    fromTime = new QLineEdit(this);
    fromTime->setObjectName(QStringLiteral("btime"));
    auto* toLabel = new QLabel(QStringLiteral("止　　時"), this);
    toTime = new QLineEdit(this);
    toTime->setObjectName(QStringLiteral("etime"));
    for (QLineEdit* t : {fromTime, toTime})
        t->setMaxLength(5);
    makeKeyboard(input::KeyboardTarget::Entry::Text);

    makePeriodPicks(msg::calendarImage);
    std::tie(teacherFromPick, teacherToPick) = input::rangePickers(
        this, teachers, "salesfrom", "salesto", msg::pickImage, "seeksales", kStaffWidth);
    goodsPick = touchkit::image(this, "goodpick", "search2.png", msg::pickImage);
    kindPick = touchkit::image(this, "kindpick", "search2.png", msg::pickImage);
    toolbar = framework::reportToolbar(this, kLayout);
    const input::ReportPictures pics = input::reportPictures(this, toolbar, QSize(0, 0));
    input::takePictures(pics, printImage, previewImage, fileImage, setupImage, exportImage,
                        adjustImage, quitImage);
    keyboardImage = input::pictureKey(this, "keyboard", "keyboard.jpg",
                                      core::text(msg::keyboardImage), QSize(0, 0));
    toolbar->trsbtn->setVisible(false);
    toolbar->exportbtn->setVisible(false);

    constexpr int x = 16;
    int y = 64;
    y = touchkit::placeRangeRows(
        {{dates, dateFromPick, dateToPick}, {teachers, teacherFromPick, teacherToPick}}, x, y,
        width);
    touchkit::placeRow(y, 44, {{goods, x, 400}, {goodsPick, x + 406, 64}});
    y += 50;
    touchkit::placeRow(y, 44, {{kindLabel, x, 96}, {skind, x + 100, 240}, {kindPick, x + 346, 64}});
    y += 50;
    touchkit::placeRow(y, 44,
                       {{fromLabel, x, 96},
                        {fromTime, x + 100, 120},
                        {toLabel, x + 240, 96},
                        {toTime, x + 340, 120}});
    y += 56;
    int px = x;
    // Eight slots of 96 in steps of 104, from 16 up to 840. The slots are fixed, so a picture
    // hidden later by the rights leaves a gap and does not move the others.
    for (QWidget* w : {printImage, previewImage, fileImage, setupImage, exportImage, adjustImage,
                       keyboardImage, quitImage}) {
        w->setGeometry(px, y, 96, 56);
        px += 104;
    }
    y += 64;
    toolbar->setGeometry(x, y, width - 32, toolbar->sizeHint().height());
    y += toolbar->sizeHint().height() + 16;
    setFixedSize(width, y);
    // The lower bounds are emptied after the ranges are started: the form opens with no first
    // teacher and no first date, and with today as the last date.
    framework::startRanges({teachers});
    teachers->xbeginno()->setText(QString());
    dates->xbeginno()->setText(QString());
    dates->xendno()->setText(framework::shownToday());

    connect(goodsPick, &QToolButton::clicked, this, [this] {
        framework::pickerInto(goods->text1(), QStringLiteral("seekgood"), 20, this);
    });
    connect(kindPick, &QToolButton::clicked, this, &Pdschclass::pickKind);
    connect(keyboardImage, &QToolButton::clicked, this, [this] { keyboard_->open(); });
    toolbar->setReportRoutine(
        [this](framework::Prtseter&, const framework::ReportRequest& r) { report(r); });
    // The pickers answer the empty text from their cancel picture: what was typed stays.
    framework::blankAnswersAreNoChoice(this);
    start(args);
    // The rights of the row the caller names (the menu's module page passes 54).
    const bool two = args.size() >= 2;
    // The caller's row counts only when two arguments came and the first is above zero. Arguments
    // 60 and 1 give row 60; 0 and 1, or 60 alone, give 54.
    const int row = two && args.value(0).toInt() > 0 ? args.value(0).toInt() : kRightsRow;
    pUserright = core::formOwnRights({row, two, true});
    applyRights();
    // The sixth character of the rights governs printing and the seventh the adjust window. With
    // "1111101" the print picture is hidden and the adjust picture shown. A text too short to hold
    // the character hides nothing, since an empty piece is not "0".
    printImage->setVisible(pUserright.mid(5, 1) != u"0");
    adjustImage->setVisible(pUserright.mid(6, 1) != u"0");
}

void Pdschclass::report(const framework::ReportRequest& request)
{
    // A lookup field that still has the focus is checked first; if the check fails, nothing is
    // queried or put out.
    if (!framework::checkFocusedLookup())
        return;
    db::Connection& c = session().connection();
    const db::Dialect& d = c.dialect();
    // These four values fill the question marks of the period and of the teacher range, in that
    // order. The conditions below append their values in the order of their text.
    std::vector<db::Value> params{framework::isoDate(dates->xbeginno()->text()),
                                  framework::isoDate(dates->xendno()->text()),
                                  points::paddedKey(teachers->xbeginno()->text(), kStaffWidth),
                                  points::paddedKey(teachers->xendno()->text(), kStaffWidth)};
    // Comparison with a null is not true in SQL, so a line with a null scno or a bill with a null
    // outmark is left out as well.
    std::string where = "i.tradedate BETWEEN ? AND ? AND " +
                        points::keyWithin(d, "i.mpteacher", kStaffWidth) +
                        " AND o.outmark <> 1 AND i.scno <> ''";
    const std::string goodno = goods->text().trimmed().toStdString();
    if (!goodno.empty()) {
        where += " AND " + beginsWith("i.goodno", goodno, 20);
        params.emplace_back(goodno);
    }
    // A kind keeps the blanks that pad a picked one to its width.
    QString kindText = skind->text();
    // Removes leading blanks only. A text of nothing but blanks becomes empty and sets no
    // condition.
    while (kindText.startsWith(u' '))
        kindText.remove(0, 1);
    if (!kindText.isEmpty()) {
        const std::string k =
            QString::fromStdString(text::big5Cut(kindText.toStdString(), kKindWidth)).toStdString();
        where += " AND " + beginsWith("h.skind", k, kKindWidth);
        params.emplace_back(k);
    }
    // Times are compared as text, so an entry must have the form of the stored ones: "09:00" sorts
    // before "10:30", but "9:00" sorts after it. A condition on the lesson or its schedule also
    // drops lines whose partner row is missing, although the joins are left joins.
    if (const QString t = fromTime->text().trimmed(); !t.isEmpty()) {
        where += " AND l.btime >= ?";
        params.emplace_back(t.toStdString());
    }
    if (const QString t = toTime->text().trimmed(); !t.isEmpty()) {
        where += " AND l.etime <= ?";
        params.emplace_back(t.toStdString());
    }
    QStringList names;
    std::string select;
    // The name and the select item are added in the same pass, because the INSERT matches them by
    // position. The card number comes from the bill, not from the line.
    for (const db::FieldDef& f : opitemDef().fields) {
        names << QString::fromStdString(f.name);
        select += f.name == "vipno" ? std::string("o.vipno AS vipno, ") : "i." + f.name + ", ";
    }
    names << QStringLiteral("vipno2") << QStringLiteral("ctmname") << QStringLiteral("goodname")
          << QStringLiteral("salesname") << QStringLiteral("btime") << QStringLiteral("etime")
          << QStringLiteral("skind");
    // A partner row that is missing leaves its columns empty.
    select += "o.vipno AS vipno2, coalesce(m.ctmname, ''), coalesce(g.goodname, ''), "
              "coalesce(s.salesname, ''), coalesce(l.btime, ''), coalesce(l.etime, ''), "
              "coalesce(h.skind, '')";

    // The selection goes into a work table of its own; the layout reads it in its order.
    db::Session work(c);
    // A copy of the definition's fields, extended in the order in which the names were added
    // above. The table has to hold every column named in the INSERT.
    std::vector<db::FieldDef> fields = opitemDef().fields;
    fields.push_back({"vipno2", db::FieldType::Char, 40, 0});
    fields.push_back({"ctmname", db::FieldType::Char, 50, 0});
    fields.push_back({"goodname", db::FieldType::Char, 98, 0});
    fields.push_back({"salesname", db::FieldType::Char, 10, 0});
    fields.push_back({"btime", db::FieldType::Char, 5, 0});
    fields.push_back({"etime", db::FieldType::Char, 5, 0});
    fields.push_back({"skind", db::FieldType::Char, 20, 0});
    const std::string table = d.quoteIdent(
        work.createTempCursor(core::tempfile(QStringLiteral("T")).toStdString(), fields));
    std::string columns;
    for (const QString& n : names)
        columns += (columns.empty() ? "" : ", ") + n.toStdString();
    c.exec("INSERT INTO " + table + " (" + columns + ") SELECT " + select +
               " FROM opitem i JOIN outp o ON o.tradeno = i.tradeno LEFT JOIN ctm m ON m.ctmno = "
               "i.ctmno LEFT JOIN goods g ON g.goodno = i.goodno LEFT JOIN sales s ON s.salesno = "
               "i.mpteacher LEFT JOIN schclassi l ON l.tradeno = i.scno AND l.pkno = i.scpkno "
               "LEFT JOIN schclass h ON h.tradeno = l.tradeno WHERE " +
               where,
           params);
    // Lines of one day are sorted by lesson time and then member; tradeno and pkno settle the
    // ties, so repeated output keeps the same order.
    auto r =
        c.query("SELECT " + columns + " FROM " + table + " ORDER BY tradedate, " +
                    d.machineOrder("btime") + ", " + d.machineOrder("ctmno") + ", tradeno, pkno",
                {});
    report::VectorRows out(names);
    while (r->next()) {
        QVariantList row;
        for (qsizetype i = 0; i < names.size(); ++i)
            row << touchkit::reportCell(r->value(int(i)));
        out.append(row);
    }
    // Closed before the test for rows, so the work table is released on both ways out.
    work.closeAll();
    if (out.rowCount() == 0) {
        core::msgbox(core::text(msg::reportNoData));
        return;
    }
    QVariantMap values;
    touchkit::outputReport(this, request, kLayout, out, touchkit::addDecimals(values));
}

void Pdschclass::pickKind()
{
    // Without an answer the field keeps its text. A picked "YOGA" is padded to 20, so the report
    // compares all 20 characters and leaves out "YOGA2"; the same word typed by hand compares four
    // characters and takes both.
    if (auto answer = framework::pickDistinctValue(session(), QStringLiteral("schclass"),
                                                   QStringLiteral("skind"),
                                                   QStringLiteral("lookskind"), this)) {
        // The kind at its full width, so that it takes that kind alone.
        skind->setText(QString::fromStdString(
            text::big5Pad(text::big5Cut(answer->trimmed().toStdString(), kKindWidth), kKindWidth)));
        skind->setFocus(Qt::OtherFocusReason);
    }
}

// The form's name and the layout's adjust window are registered together; the window is tied to
// the layout name that report uses.
void registerPdschclass()
{
    framework::registerFormClass<Pdschclass>(QStringLiteral("pdschclass"));
    input::registerAdjustWindow({QStringLiteral("scr_pdschclass"), true, {QLatin1String(kLayout)}});
}

} // namespace memberpos::courses
