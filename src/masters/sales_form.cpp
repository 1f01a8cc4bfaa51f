/*
 * Builds the staff record form and the query window that finds a staff number for it. The form
 * opens a row-buffered table, makes its boxes, binds them to the fields and only then shows the
 * first row; its picture buttons fill boxes through pickers. The query answers through pkeyvalue:
 * a number typed in full is tried first, otherwise salesMatching searches by the text boxes and
 * chooseAmongRows lets the user decide between several rows. Both windows share the number box,
 * and the numbers the query finds are brought to one fixed width.
 */
#include "masters/sales_form.h"

#include "core/blanks.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/tempfile.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "framework/rangepicks.h"
#include "framework/remarkbox.h"
#include "framework/showgrid.h"
#include "framework/uniquekey.h"
#include "input/calendar.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/addrentry.h"
#include "masters/goods_form.h"
#include "masters/messages.h"
#include "masters/row_choice.h"
#include "masters/sales_pickers.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace memberpos::masters {

using core::blank;
using core::rightTrimmed;

using framework::kAdding;

namespace {

constexpr int kSalesRightsRow = 3;

// The staff number box of the form and of its query, its picker seeksales.
framework::Fgetkey* numberField(QWidget* parent)
{
    return touchkit::keyField(parent, "fgetkey1", QStringLiteral("人員代號"), "sales", "salesno",
                              "salesn", "seeksales", kSalesnoWidth);
}

// Cuts before padding, so the result always fills kSalesnoWidth positions: A12 gains seven blanks,
// and a twelve-letter text loses its last two letters. Widths are counted in Big5, where a Chinese
// character takes two positions.
QString paddedNumber(const QString& number)
{
    return QString::fromStdString(
        text::big5Pad(text::big5Cut(number.toStdString(), std::size_t(kSalesnoWidth)),
                      std::size_t(kSalesnoWidth)));
}

// A LIKE pattern finding the text anywhere: the user's own % and _ stay wildcards, a
// backslash stands for itself (it is the escape character on both engines).
std::string containsPattern(const QString& text)
{
    // The outer percent signs let the text stand anywhere in the field. Typing A%1 gives %A%1%,
    // and a typed backslash is doubled so that the ESCAPE clause of the query reads it as a plain
    // character.
    std::string out = "%";
    for (const char ch : text.toStdString()) {
        if (ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + "%";
}

// The same test in the program, letters compared exactly (LIKE folds them on one engine).
QRegularExpression containsExpression(const QString& text)
{
    // Left without anchors, so that a match may start anywhere, as with the LIKE pattern. A.1_
    // becomes A\.1. here: the typed dot is escaped and the underscore turns into any one
    // character.
    QString re;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('%'))
            re += QStringLiteral(".*");
        else if (ch == QLatin1Char('_'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(ch));
    }
    return QRegularExpression(re, QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

// Works in two passes: LIKE narrows the rows in the store, then the expressions drop those that
// differ in letter case. A search for Chen may get chen back from an engine that folds letters,
// and the second pass removes it. With every box blank there is no WHERE clause, and all staff
// numbers are answered.
QStringList salesMatching(db::Connection& c, const SalesQuery& q)
{
    // The order here must match the columns after salesno in the SELECT below, because the second
    // pass pairs them by position.
    const std::pair<const char*, QString> boxes[] = {
        {"tel", framework::trimBlanks(q.tel)},
        {"salesname", framework::trimBlanks(q.salesname)},
        {"saddr", framework::trimBlanks(q.saddr)},
    };
    const db::Dialect& d = c.dialect();
    std::string where;
    std::vector<db::Value> params;
    std::vector<std::optional<QRegularExpression>> exact;
    for (const auto& [field, text] : boxes) {
        if (text.isEmpty()) {
            // A blank box still takes its place in the list, as an empty entry. Without it the
            // later expressions would be tested against the wrong columns.
            exact.emplace_back();
            continue;
        }
        where +=
            (where.empty() ? " WHERE " : " AND ") + d.quoteIdent(field) + " LIKE ? ESCAPE '\\'";
        // Added in the same step as its question mark, so values and placeholders stay in the same
        // order.
        params.emplace_back(containsPattern(text));
        exact.emplace_back(containsExpression(text));
    }
    auto rows = c.query("SELECT salesno, tel, salesname, saddr FROM sales" + where + " ORDER BY " +
                            d.machineOrder("salesno"),
                        params);
    QStringList out;
    while (rows->next()) {
        bool all = true;
        // Column 0 is the number, so box i is compared with column i + 1. An empty entry passes,
        // and the loop stops at the first box that fails.
        for (int i = 0; i < 3 && all; ++i)
            all = !exact[std::size_t(i)] ||
                  exact[std::size_t(i)]
                      ->match(QString::fromStdString(db::asText(rows->value(i + 1))))
                      .hasMatch();
        // The numbers are not made distinct: two matching rows that share a number put it in the
        // list twice, which search() relies on.
        if (all)
            out.append(QString::fromStdString(db::asText(rows->value(0))));
    }
    return out;
}

// --- the record toolbar of the form --------------------------------------------------------

// --- the form -------------------------------------------------------------------------------

Sales::Sales(QWidget* parent, const QVariantList& args)
    : touchkit::TouchRecordForm(QStringLiteral("sales"), parent)
{
    touchkit::touchFormHead(this, core::text(msg::salesCaption),
                            {.master = QStringLiteral("sales"),
                             .key = QStringLiteral("salesno"),
                             .blankKey = msg::salesnoMissing,
                             .search = QStringLiteral("salessfmt")});
    pxytype = 4;
    sales = &framework::openTableBuffer(session(), "sales", db::Buffering::Row, "salesn");

    // Made before the touch bars are taken and before its print button is refused below, as the
    // latter needs the menu to exist.
    cmd = new framework::Cmdmenu(this);
    // A new staff member's number takes the typing; leaving the record leaves the inputs.
    connect(cmd, &framework::Cmdmenu::actionDone, this, [this] {
        // While an existing record is being edited neither branch applies, and the focus stays
        // where it is.
        if (pcondflag() == kAdding)
            salesno->text1()->setFocus(Qt::OtherFocusReason);
        else if (!isEditable())
            leaveInputs();
    });
    // The staff form prints nothing.
    framework::refuseToolbarButton(cmd->prnbtn);
    touchkit::takeTouchBars(this, core::text(msg::salesBarLabel));

    // Text boxes as tall as the look-up fields and the pictures beside them.
    salesno = numberField(this);
    salesno->setPmainkey(true);
    salesname = tallBox("getkey1", QStringLiteral("人員名稱"), 10);
    salesname->setPenablephrase(true);
    srate = tallBox("srate", QStringLiteral("佣金比率"), 12);
    srate->text1()->setValueKind(framework::ValueKind::Number);
    // Allows an optional minus, up to five digits and up to four decimals: -12345.6789 can be
    // typed, 123456 cannot. Every part may be empty, so the box can also be cleared.
    srate->text1()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^-?\\d{0,5}(\\.\\d{0,4})?$")), srate->text1()));
    percentLabel = new QLabel(QStringLiteral("%"), this);
    saddr = tallBox("saddr", QStringLiteral("地　　址"), 60);
    saddr->setPenablephrase(true);
    mobile = tallBox("mobile", QStringLiteral("手　　機"), 20);
    tel = tallBox("tel", QStringLiteral("電　　話"), 20);
    leftdate = tallBox("leftdate", QStringLiteral("離職日期"), 10);
    startdate = tallBox("startdate", QStringLiteral("到職日期"), 10);
    emptype = tallBox("emptype", QStringLiteral("聘用方式"), 30);
    deptno = tallBox("deptno", QStringLiteral("部門代號"), 10);
    remLabel = new QLabel(QStringLiteral("職務說明"), this);
    rem = touchkit::phraseMemo(this, "rem");
    photoLabel = new QLabel(QStringLiteral("照　　片"), this);
    photo = framework::pictureLabel(this);
    for (QLabel* l : {remLabel, photoLabel}) {
        l->setFixedWidth(96);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    // The click handlers read the box members when they run, and the boxes are already made by
    // this point.
    makePictures();

    // The number and name boxes were created under the control names fgetkey1 and getkey1, so
    // their fields are spelled out. Dates and the picture go through bindings of their own, the
    // picture with the width of its path field.
    auto& b = binder();
    b.bind(salesno, QStringLiteral("salesno"));
    b.bind(salesname, QStringLiteral("salesname"));
    bindNamed(srate, saddr, mobile, tel);
    b.bindDate(leftdate, QStringLiteral("leftdate"));
    b.bindDate(startdate, QStringLiteral("startdate"));
    bindNamed(emptype, deptno, rem);
    b.bindPicture(photo, QStringLiteral("photopath"), kSalesPhotopathWidth);

    touchkit::placeForLayout(this);
    // The buffer stands on its first row before the binder shows it; the other way round the boxes
    // would be filled before that move.
    sales->first();
    b.show();
    start(args);
    // The rights are worked out and applied before the two bars are synced, so that the bars take
    // their state with the rights in force.
    pUserright = touchkit::touchFormRights(args, kSalesRightsRow);
    applyRights();
    toolbar1->sync();
    funbar->sync();
}

// Makes the pictures that open a helper for the box beside them. They are put under the form's
// state at the end, when all of them exist.
void Sales::makePictures()
{
    addrImage = editingPicture("addrimage", "addrbtn.jpg", QStringLiteral("地址"),
                               [this] { pickAddress(); });
    leftdateImage = editingPicture("leftdateimage", "calbtn.jpg", QStringLiteral("日曆"),
                                   [this] { pickDate(leftdate); });
    startdateImage = editingPicture("startdateimage", "calbtn.jpg", QStringLiteral("日曆"),
                                    [this] { pickDate(startdate); });
    deptSearch =
        editingPicture("deptsearch", "seekbtn.jpg", QStringLiteral("查詢"), [this] { pickDept(); });
    photoSearch = editingPicture("photosearch", "seekbtn.jpg", QStringLiteral("照片"),
                                 [this] { pickPhoto(); });
    // The form's own pictures act only while adding or editing, and look so.
    picturesFollowState();
}

// Lays the form out again for a given size, so it may be called repeatedly: it only moves controls
// and creates none. Rows 0 to 6 hold the boxes in two columns, and the memo takes what is left
// below them.
void Sales::placeControls(int width, int height)
{
    const touchkit::TouchFrame frame = touchkit::placeFormBars(this, width, height);
    const touchkit::TouchColumns c(width, frame.top + 12, 50);
    constexpr int label = touchkit::TouchColumns::kLabel;
    constexpr int rowH = touchkit::TouchColumns::kRowHeight;
    const int boxW = c.boxW;
    // Short codes stay at 200 pixels on a wide screen but shrink with the column on a narrow one.
    const int codeW = std::min(boxW, 200);
    c.at(salesno, c.leftX, 0, codeW);
    c.at(salesname, c.leftX, 1, codeW);
    c.at(srate, c.leftX, 2, 140);
    // Six pixels to the right of the rate box, whose width of 140 is repeated here; change both
    // together.
    percentLabel->setGeometry(c.boxX(c.leftX) + 140 + 6, c.y(2), 30, rowH);
    c.at(saddr, c.leftX, 3, boxW);
    c.imageAfter(addrImage, c.leftX, 3, boxW);
    c.at(mobile, c.leftX, 4, std::min(boxW, 260));
    c.at(tel, c.leftX, 5, std::min(boxW, 260));
    c.at(deptno, c.leftX, 6, codeW);
    c.imageAfter(deptSearch, c.leftX, 6, codeW);

    c.at(startdate, c.rightX, 0, 160);
    c.imageAfter(startdateImage, c.rightX, 0, 160);
    c.at(leftdate, c.rightX, 1, 160);
    c.imageAfter(leftdateImage, c.rightX, 1, 160);
    c.at(emptype, c.rightX, 2, boxW);
    const int photoW = std::min(boxW, 220);
    c.pictureBox(photoLabel, photo, photoSearch, c.rightX, 3, photoW, 4, 10);

    const int memoY = c.y(7);
    // Reaches to ten pixels above the lower edge of the frame, but never gets lower than one row,
    // so a small window cannot give a negative height.
    const int memoH = std::max(rowH, frame.bottom - 10 - memoY);
    c.caption(remLabel, c.leftX, 7, 6);
    rem->setGeometry(c.boxX(c.leftX), memoY,
                     width - 2 * touchkit::TouchColumns::kMargin - label - 6, memoH);
}

// Without an answer the box keeps its text. The picker pads its codes with blanks, which are
// trimmed before the code goes in. The focus returns to the box in either case.
void Sales::pickDept()
{
    if (auto answer = framework::pickDistinctValue(session(), QStringLiteral("sales"),
                                                   QStringLiteral("deptno"),
                                                   QStringLiteral("lookdept"), this))
        deptno->setText(rightTrimmed(framework::trimBlanks(*answer)));
    deptno->text1()->setFocus(Qt::OtherFocusReason);
}

void Sales::pickAddress()
{
    getaddrInto(saddr->text1());
}

void Sales::pickDate(framework::Getkey* field)
{
    binder().pickDate(field);
}

void Sales::pickPhoto()
{
    binder().pickPicture(photo);
}

// --- the staff query ---------------------------------------------------------------------

Salessfmt::Salessfmt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("salessfmt"), parent)
{
    setWindowTitle(core::text(msg::salessfmtCaption));
    // The caller's number is the answer from the start, so closing by cancel leaves it standing.
    // With no argument it is an empty text.
    pkeyvalue = args.value(0).toString();
    pxytype = 5;
    setPcondflag(framework::kEditing);
    touchkit::touchDialogTitle(this, core::text(msg::salessfmtTitle), 588);

    salesno = numberField(this);
    const auto box = [this](const char* name, const QString& caption, int width, bool phrases) {
        return touchkit::queryBox(this, name, caption, width, phrases);
    };
    tel = box("tel", QStringLiteral("電　　話"), 20, false);
    salesname = box("salesname", QStringLiteral("人員名稱"), 50, false);
    saddr = box("saddr", QStringLiteral("地　　址"), 60, true);

    searchImage = new input::PictureButton(QStringLiteral("Image1"), QStringLiteral("seekbtn.jpg"),
                                           core::text(msg::search), this);
    addrImage = new input::PictureButton(QStringLiteral("addrimage"), QStringLiteral("addrbtn.jpg"),
                                         QStringLiteral("地址"), this);
    okImage = new input::PictureButton(QStringLiteral("Image2"), QStringLiteral("okbtn.jpg"),
                                       core::text(msg::ok), this);
    cancelImage = new input::PictureButton(QStringLiteral("Image3"), QStringLiteral("exitbtn.jpg"),
                                           core::text(msg::cancel), this);
    // The rows stand 50 pixels apart, from 60 down to 210. Captions take 96 pixels, a gap 6, and
    // the right edge is 604: the address box ends at 534 and its picture runs from 540 to 604.
    int y = 60;
    salesno->setGeometry(16, y, 96 + 6 + 200, 44);
    searchImage->setGeometry(16 + 96 + 6 + 200 + 6, y, 64, 44);
    y += 50;
    tel->setGeometry(16, y, 96 + 6 + 260, 44);
    y += 50;
    salesname->setGeometry(16, y, 588, 44);
    y += 50;
    saddr->setGeometry(16, y, 588 - 64 - 6, 44);
    addrImage->setGeometry(16 + 588 - 64, y, 64, 44);
    okImage->setGeometry(620 - 16 - 2 * 80 - 8, 280, 80, 56);
    cancelImage->setGeometry(620 - 16 - 80, 280, 80, 56);
    connect(searchImage, &QToolButton::clicked, this, &Salessfmt::seek);
    connect(addrImage, &QToolButton::clicked, this, [this] { getaddrInto(saddr->text1()); });
    connect(okImage, &QToolButton::clicked, this, &Salessfmt::search);
    connect(cancelImage, &QToolButton::clicked, this, &QDialog::reject);
    setFixedSize(620, 350);
    start();
}

void Salessfmt::seek()
{
    framework::pickCodeInto(salesno, QStringLiteral("seeksales"), kSalesnoWidth, this, {5, 20});
}

// Sets pkeyvalue according to the number of rows found. No match leaves the caller's number in
// place, one match answers its number at once, and more open the chooser.
void Salessfmt::search()
{
    // When the number box has settled the query, the text boxes are not looked at.
    if (touchkit::answeredByKey(this, salesno, paddedNumber))
        return;
    db::Connection& c = session().connection();
    const QStringList found = salesMatching(c, {tel->text(), salesname->text(), saddr->text()});
    if (found.size() == 1) {
        pkeyvalue = paddedNumber(found.first());
    } else if (found.size() > 1) {
        // The match list the chooser shows: every field of the matching rows, in number order.
        QStringList numbers = found;
        // Rows sharing a number come in once through the number.
        numbers.removeDuplicates();
        // Two rows sharing number A1 are reduced to one key, yet both appear in the list, since
        // the copy takes all rows of a key.
        const std::optional<QString> chosen =
            chooseAmongRows(this, "sales", "salesno", numbers, QStringLiteral("looksales"));
        // Leaving the chooser without a choice empties the answer instead of restoring the
        // caller's number.
        pkeyvalue = chosen && !blank(*chosen) ? paddedNumber(*chosen) : QString();
    }
    accept();
}

// The pickers are registered along with the forms because the number box and the query open
// seeksales and looksales by name.
void registerSalesForms()
{
    framework::registerForm(QStringLiteral("sales"), [](QWidget* parent, const QVariantList& args) {
        return new Sales(parent, args);
    });
    framework::registerForm(
        QStringLiteral("salessfmt"),
        [](QWidget* parent, const QVariantList& args) { return new Salessfmt(parent, args); });
    touchkit::registerAdjustScreen(QStringLiteral("scr_sales"), msg::scrSalesCaption);
    registerSalesPickers();
}

} // namespace memberpos::masters
