/*
 * Runs the goods entry form, tying its boxes to a row buffer over the goods table and adding its
 * own rules to the record toolbar. The constructor hands over the callbacks, builds and binds the
 * controls, applies the settings, loads the first row and ends with the user's rights. On a save,
 * checkSave settles the points item and composes the log note, and saved writes that note once the
 * record is stored. The former categories in the note are captured when editing starts and cleared
 * afterwards. The picture buttons fill boxes from pickers or from another item.
 */
#include "masters/goods_form.h"

#include "core/accounts.h"
#include "core/blanks.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "framework/messages.h"
#include "framework/remarkbox.h"
#include "framework/showgrid.h"
#include "framework/simplecontrols.h"
#include "framework/uniquekey.h"
#include "input/calendar.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/goods.h"
#include "masters/messages.h"
#include "masters/pickers.h"
#include "masters/settings_positions.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"
#include "touchkit/touchform.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace memberpos::masters {

using core::blank;

namespace marks = core::marks;
using enum framework::FormState;

namespace {

// The goods file's row of the login rights in the per-function mode.
constexpr int kGoodsRightsRow = 4;

// The width counts the point too: width 13 with setting 2 gives ten nines, the point and two
// nines. A setting of 0, or one that is no digit, gives 13 nines and no point.
QString digitsPicture(int width, QChar decimalsSetting)
{
    const int d = decimalsSetting.isDigit() ? decimalsSetting.digitValue() : 0;
    if (d == 0)
        return QString(width, QLatin1Char('9'));
    return QString(width - 1 - d, QLatin1Char('9')) + QLatin1Char('.') +
           QString(d, QLatin1Char('9'));
}

// Only what the picture lets through: its digits before the point (the stored value may
// show more decimals than the picture types).
void applyPicture(QLineEdit* box, const QString& picture)
{
    // For 9999999.9 the point is at index 7, so up to seven digits may stand before it.
    const int point = picture.indexOf(QLatin1Char('.'));
    const int whole = point < 0 ? int(picture.size()) : point;
    const int decimals = point < 0 ? 0 : int(picture.size()) - point - 1;
    // A picture with decimals accepts up to six of them, and one without still accepts a point
    // followed by zeros, so that a stored 5.000 stays valid. A minus sign and an empty box pass as
    // well.
    const QString pattern = decimals > 0 ? QStringLiteral("^-?\\d{0,%1}(\\.\\d{0,6})?$").arg(whole)
                                         : QStringLiteral("^-?\\d{0,%1}(\\.0*)?$").arg(whole);
    // setValidator takes no ownership; making the box the parent is what frees the validator.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
}

// Decimals and integers are turned into text by their own types; the remaining kinds go through
// asText.
QString fieldText(const db::Value& v)
{
    if (const auto* d = std::get_if<text::Decimal>(&v))
        return QString::fromStdString(d->toString());
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QString::number(*i);
    return QString::fromStdString(db::asText(v));
}

// The goods item of that code; a store that cannot answer breaks the action off as any
// failed read does.
GoodsLookup storedItem(db::Connection& c, const QString& code)
{
    // Only Failed becomes an exception. NotFound is returned like a hit, so callers have to look
    // at the status.
    GoodsLookup found = goodsByCode(c, code);
    if (found.status == GoodsFound::Failed)
        throw db::DbError(db::DbError::Kind::Other, found.error.toStdString());
    return found;
}

} // namespace

// --- the form's rules on the record toolbar ------------------------------------------------

bool Goods::checkSave()
{
    // The points item is optional, and it is left unchecked when applySettings has hidden its box.
    // isHidden asks for just that setting, while isVisible would also be false whenever the window
    // itself is not on screen.
    if (!pgoodno->isHidden() && !blank(pgoodno->text())) {
        // The points item as the goods file stores it (a blank head kept), found as typed
        // or as the screens show it; that number is the one saved.
        const std::optional<QString> points = core::findStoredNumber(
            pgoodno->text(),
            [this](const QString& code) {
                // Tells findStoredNumber whether a candidate code exists. A database failure
                // throws out of the search, so it is not taken for a missing item.
                return storedItem(session().connection(), code).status == GoodsFound::Found;
            },
            kGoodnoWidth);
        if (!points) {
            core::msgbox(QStringLiteral("W") + core::text(msg::notOnFile),
                         core::text(core::msg::titleInfo));
            // The cursor goes to the faulty box, and false holds the save back.
            pgoodno->text1()->setFocus(Qt::OtherFocusReason);
            return false;
        }
        // The box is rewritten only when the code found differs from what the typed text would be
        // stored as.
        if (*points != core::storedNumber(pgoodno->text()))
            pgoodno->setText(*points);
    }
    // Composed while the former categories are still held; saved() logs the note and then clears
    // them.
    pendingNote_ = changeNote();
    return true;
}

void Goods::saved(bool added)
{
    // Logged once it is stored: a save that failed leaves no trace of a change.
    core::insertlog(core::text(msg::goodsCaption),
                    goodno->text().leftJustified(kGoodnoWidth, QLatin1Char(' ')),
                    QStringLiteral("savebtn"), {}, {}, {}, QStringLiteral("DBF"),
                    (added ? QStringLiteral("新增/") : QStringLiteral("修改/")) + pendingNote_);
    oldCkindno.clear();
    oldKindno.clear();
    leaveInputs();
}

// --- the form -------------------------------------------------------------------------------

Goods::Goods(QWidget* parent, const QVariantList& args)
    : touchkit::TouchRecordForm(QStringLiteral("goods"), parent)
{
    // Text a finger-sized form reads at arm's length.
    touchkit::touchFormHead(this, core::text(msg::goodsCaption),
                            {.master = QStringLiteral("goods"),
                             .key = QStringLiteral("goodno"),
                             .blankKey = msg::goodsCodeMissing,
                             .checkSave = [this] { return checkSave(); },
                             .saved = [this](bool added) { saved(added); },
                             .query = [this] { query(); },
                             .print = QStringLiteral("pgoods"),
                             .added =
                                 [this] {
                                     // The program's own working date comes first and the
                                     // computer's date stands in when that one is not valid.
                                     // Qt::ISODate gives the YYYY-MM-DD form in which goods dates
                                     // are held.
                                     datadate->setText((core::globals()._xtoday.isValid()
                                                            ? core::globals()._xtoday
                                                            : QDate::currentDate())
                                                           .toString(Qt::ISODate));
                                     // A new item has no former categories, so its log note shows
                                     // them empty.
                                     oldCkindno.clear();
                                     oldKindno.clear();
                                     goodno->text1()->setFocus(Qt::OtherFocusReason);
                                 },
                             .editing =
                                 [this] {
                                     // Taken from the boxes as editing starts, before the user can
                                     // change them; the log note needs the old values beside the
                                     // new ones.
                                     oldCkindno = ckindno->text().trimmed();
                                     oldKindno = kindno->text().trimmed();
                                 },
                             .left =
                                 [this] {
                                     oldCkindno.clear();
                                     oldKindno.clear();
                                     leaveInputs();
                                 }});
    // The tag goodn orders the buffer by goods code, which is what lets query() seek with a code
    // alone.
    goods = &framework::openTableBuffer(session(), "goods", db::Buffering::Row, "goodn");

    cmd = new framework::Cmdmenu(this);
    touchkit::takeTouchBars(this, core::text(msg::goodsBarLabel));

    // Text boxes as tall as the look-up fields and the pictures beside them.
    goodno = goodsCodeField(this, QStringLiteral("fgetkey1"), QStringLiteral("品項代號"));
    goodno->setPmainkey(true);
    goodname = tallBox("getkey1", QStringLiteral("品項名稱"), 98);
    goodname->setPenablephrase(true);
    spec = tallBox("spec", QStringLiteral("品項規格"), 98);
    spec->setPenablephrase(true);
    unit = tallBox("unit", QStringLiteral("計量單位"), 4);
    gbarcode = tallBox("gbarcode", QStringLiteral("條碼編號"), 25);
    sgoodno = tallBox("sgoodno", QStringLiteral("原廠貨號"), 30);
    model = tallBox("model", QStringLiteral("廠　　牌"), 40);
    size1 = tallBox("size1", QStringLiteral("型　　別"), 40);
    kindno = tallBox("kindno", QStringLiteral("類　　別"), 25);
    datadate = tallBox("datadate", QStringLiteral("建檔日期"), 10);
    stocks = tallBox("stocks", QStringLiteral("存放位置"), 15);
    cost = tallBox("cost", QStringLiteral("平均成本"), 20);
    scost = tallBox("scost", QStringLiteral("標準成本"), 20);
    listprice = tallBox("listprice", QStringLiteral("標準售價"), 20);
    pointLabel = new QLabel(QStringLiteral("點數計算設定"), this);
    pointLabel->setObjectName(QStringLiteral("lblpointtype"));
    pointtype = new framework::Opkey(this);
    pointtype->setObjectName(QStringLiteral("pointtype"));
    // The option group already has two buttons, so these captions replace theirs and only the
    // third choice has to be added.
    pointtype->button(1)->setText(QStringLiteral("不計點數"));
    pointtype->button(2)->setText(QStringLiteral("加贈點數"));
    pointtype->addOption(QStringLiteral("扣抵點數"));
    pointtype->setHorizontal(true);
    pointqty = tallBox("pointqty", QStringLiteral("單位點數"), 12);
    pgoodno = goodsCodeField(this, QStringLiteral("pgoodno"), QStringLiteral("點數貨號"));
    effdays = tallBox("effdays", QStringLiteral("有效天數"), 10);
    repeat = new framework::Chkbox(QStringLiteral("重複購買"), this);
    repeat->setObjectName(QStringLiteral("repeat"));
    ckindno = tallBox("ckindno", QStringLiteral("課程類別"), 30);
    desc2Label = new QLabel(QStringLiteral("品項描述"), this);
    desc2 = touchkit::phraseMemo(this, "desc2");
    desc12Label = new QLabel(QStringLiteral("詳細規格"), this);
    desc12 = touchkit::phraseMemo(this, "desc12");
    photoLabel = new QLabel(QStringLiteral("照　　片"), this);
    photo = framework::pictureLabel(this);
    for (QLabel* l :
         {goodno->label1(), pgoodno->label1(), pointLabel, desc2Label, desc12Label, photoLabel})
        l->setFixedWidth(96);
    for (QLabel* l : {desc2Label, desc12Label, photoLabel})
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    for (framework::Getkey* n : {cost, scost, listprice, pointqty, effdays})
        n->text1()->setValueKind(framework::ValueKind::Number);

    // Must come before applySettings, which shows or hides pgoodSearch and ckindSearch through the
    // pointers set in here.
    makePictures();

    auto& b = binder();
    // These two boxes were created under names that are not column names, so their columns are
    // given here. The controls in bindNamed were created under the name of their column; a new one
    // needs the same to be bound that way.
    b.bind(goodno, QStringLiteral("goodno"));
    b.bind(goodname, QStringLiteral("goodname"));
    bindNamed(spec, unit, gbarcode, sgoodno, model, size1, kindno, datadate, stocks, cost, scost,
              listprice, pointtype, pointqty, pgoodno, effdays, repeat, ckindno, desc2, desc12);
    b.bindPicture(photo, QStringLiteral("photopath"), kPhotopathWidth);

    applySettings();
    touchkit::placeForLayout(this);
    // The buffer is put on its first row before the binder fills the boxes from it.
    goods->first();
    b.show();
    start(args);
    applyRightsRule(args);
}

void Goods::makePictures()
{
    // Every button gets its name, picture, caption and the method to run. `action` is captured by
    // value because the click comes long after this call has ended.
    const auto picture = [this](const char* name, const char* file, const QString& caption,
                                void (Goods::*action)()) {
        return editingPicture(name, file, caption, [this, action] { (this->*action)(); });
    };
    copyImage = picture("copyimage", "copybtn.jpg", QStringLiteral("拷貝"), &Goods::copyFromItem);
    kindSearch = picture("kindsearch", "seekbtn.jpg", QStringLiteral("查詢"), &Goods::pickKind);
    dateImage = picture("dateimage", "calbtn.jpg", QStringLiteral("日曆"), &Goods::pickDate);
    pgoodSearch =
        picture("pgoodsearch", "seekbtn.jpg", QStringLiteral("查詢"), &Goods::pickPointsItem);
    ckindSearch =
        picture("ckindsearch", "seekbtn.jpg", QStringLiteral("查詢"), &Goods::pickCourseKind);
    photoSearch = picture("photosearch", "seekbtn.jpg", QStringLiteral("照片"), &Goods::pickPhoto);
    // The form's own pictures act only while adding or editing, and look so.
    picturesFollowState();
}

void Goods::applySettings()
{
    // The pictures and decimal counts go into the shared globals, not into this form. They have to
    // be set before the loop below, which dereferences cpripic.
    auto& g = core::globals();
    const QChar q = core::markChar(marks::qty_decimals);
    const QChar p = core::markChar(marks::price_decimals);
    const QChar a = core::markChar(marks::amount_decimals);
    g.cqtypic = digitsPicture(13, q);
    g.cpripic = digitsPicture(14, p);
    g.camopic = digitsPicture(14, a);
    // A setting that is no digit counts as no decimals, the same rule digitsPicture follows, so
    // picture and count agree.
    g.cqtydec = q.isDigit() ? q.digitValue() : 0;
    g.cpridec = p.isDigit() ? p.digitValue() : 0;
    g.camodec = a.isDigit() ? a.digitValue() : 0;
    for (framework::Getkey* price : {cost, scost, listprice})
        applyPicture(price->text1(), *g.cpripic);
    applyPicture(pointqty->text1(), QStringLiteral("9999999.9"));
    applyPicture(effdays->text1(), QStringLiteral("9999999.9"));

    // Any mark but '0' turns the points item on, an unset one included, while the repeat box below
    // needs exactly '1'. Hiding pgoodno also switches off its check in checkSave.
    const bool pointsByItem = core::markChar(marks::point_balance_by) != QLatin1Char('0');
    pgoodno->setVisible(pointsByItem);
    pgoodSearch->setVisible(pointsByItem);
    repeat->setVisible(core::markChar(marks::repeat_buy_warn) == QLatin1Char('1'));
    // Of the two rules for each of these, the one over the points balance and the one over
    // instalments decide.
    effdays->setVisible(pointsByItem);
    // The course category follows the same rule: only '0' hides it, together with its search
    // picture.
    const bool courses = core::markChar(marks::installment_wizard) != QLatin1Char('0');
    ckindno->setVisible(courses);
    ckindSearch->setVisible(courses);
}

void Goods::applyRightsRule(const QVariantList& args)
{
    // Opened without the menu's two numbers, the form keeps entry 1 in either mode.
    pUserright = core::formOwnRights({kGoodsRightsRow, args.size() == 2, true});
    // What the rights refuse goes from the record toolbar too, so no key reaches it.
    framework::refuseUngranted(*this, cmd);
    // Both bars are brought up to date after the refusal, so that they show what is left.
    toolbar1->sync();
    funbar->sync();
}

void Goods::placeControls(int width, int height)
{
    const touchkit::TouchFrame frame = touchkit::placeFormBars(this, width, height);
    // The controls stand in two columns of numbered rows, 0 to 10, and the memos take the space
    // from row 11 down. A picture button is given the row and box width of the box it follows, so
    // a changed width must be changed in both calls.
    const touchkit::TouchColumns c(width, frame.top + 10, 48);
    constexpr int label = touchkit::TouchColumns::kLabel;
    constexpr int rowH = touchkit::TouchColumns::kRowHeight;
    const int boxW = c.boxW;
    // Codes need no more than 260: a column with 400 for the box gives 260, a narrow one with 220
    // keeps its 220.
    const int codeW = std::min(boxW, 260);
    c.at(goodno, c.leftX, 0, codeW);
    c.imageAfter(copyImage, c.leftX, 0, codeW);
    c.at(goodname, c.leftX, 1, c.fullBox());
    c.at(spec, c.leftX, 2, c.fullBox());
    c.at(unit, c.leftX, 3, 100);
    c.at(gbarcode, c.leftX, 4, std::min(boxW, 300));
    c.at(sgoodno, c.leftX, 5, std::min(boxW, 300));
    c.at(model, c.leftX, 6, boxW);
    c.at(size1, c.leftX, 7, boxW);
    c.at(kindno, c.leftX, 8, boxW);
    c.imageAfter(kindSearch, c.leftX, 8, boxW);
    c.at(datadate, c.leftX, 9, 160);
    c.imageAfter(dateImage, c.leftX, 9, 160);
    c.at(stocks, c.leftX, 10, std::min(boxW, 200));

    c.at(cost, c.rightX, 0, 200);
    c.at(scost, c.rightX, 1, 200);
    c.at(listprice, c.rightX, 2, 200);
    pointLabel->setGeometry(c.rightX, c.y(3), label + 20, rowH);
    // The caption above is label + 20 wide and a gap of 6 follows, hence the 26. Taking the same
    // 26 off the width ends the group at the column's right edge.
    pointtype->setGeometry(c.rightX + label + 26, c.y(3), c.colW - label - 26, rowH);
    c.at(pointqty, c.rightX, 4, 200);
    c.at(pgoodno, c.rightX, 5, boxW);
    c.imageAfter(pgoodSearch, c.rightX, 5, boxW);
    c.at(effdays, c.rightX, 6, 200);
    c.inBox(repeat, c.rightX, 7, 200);
    c.at(ckindno, c.rightX, 8, boxW);
    c.imageAfter(ckindSearch, c.rightX, 8, boxW);
    const int photoW = std::min(boxW, 200);
    c.pictureBox(photoLabel, photo, photoSearch, c.rightX, 9, photoW, 2, 10);

    const int memoY = c.y(11);
    // The memos take what is left above the bottom bar, less a margin of 8: with the bottom at 700
    // and memoY at 560 that is 132. On a low window they keep one row's height, even if that
    // reaches past the margin.
    const int memoH = std::max(rowH, frame.bottom - 8 - memoY);
    c.caption(desc2Label, c.leftX, 11, 6);
    desc2->setGeometry(c.boxX(c.leftX), memoY, c.fullBox(), memoH);
    c.caption(desc12Label, c.rightX, 11, 6);
    desc12->setGeometry(c.boxX(c.rightX), memoY, c.fullBox(), memoH);
}

QString Goods::changeNote() const
{
    // A carriage return parts the former categories from the new ones. Both sides are trimmed, so
    // padding alone does not look like a change.
    return QStringLiteral("原課程類別:") + oldCkindno + QStringLiteral("/原品項類別:") + oldKindno +
           QLatin1Char('\r') + QStringLiteral("課程類別:") + ckindno->text().trimmed() +
           QStringLiteral("/品項類別:") + kindno->text().trimmed();
}

void Goods::query()
{
    const QString blankCode(kGoodnoWidth, QLatin1Char(' '));
    // The query window gets a full-width blank code. Closing it or answering blank leaves the
    // record on screen alone.
    const std::optional<QString> found =
        framework::openForm(QStringLiteral("goodsfmt"), {blankCode}, this);
    if (!found || blank(*found))
        return;
    int row = -1;
    // A successful seek is not enough: the row counts only if its code equals the answer, blanks
    // at both ends aside. Otherwise row stays -1 and the form goes to the first item.
    if (goods->seek({db::Value{found->trimmed().toStdString()}}) &&
        QString::fromStdString(goods->text("goodno")).trimmed() == found->trimmed())
        row = goods->position();
    if (row < 0)
        goods->first();
    // 1 stands for the first row, 2 for the last and 3 for one in between. The first is tested
    // first, so a table with a single row gives 1.
    if (goods->hasRow())
        nav->onoffbtn(goods->position() == 0 ? 1 : goods->isLast() ? 2 : 3);
    binder().show();
}

void Goods::copyFromItem()
{
    // The copy leaves the code box alone, so the new item needs its own code before anything is
    // fetched.
    if (blank(goodno->text())) {
        core::msgbox(core::text(msg::goodsCopyNeedsCode));
        return;
    }
    const std::optional<QString> chosen = framework::openForm(QStringLiteral("goodref"), {}, this);
    if (!chosen || blank(*chosen))
        return;
    // The points fields, the course category, the creation date and the photo are not among these
    // columns and keep what the form holds. The answer comes padded to full width and is trimmed
    // for the comparison.
    auto rows = session().connection().query(
        "SELECT goodname, unit, stocks, cost, listprice, spec, gbarcode, sgoodno, scost, model, "
        "size1, kindno, desc2, desc12 FROM goods WHERE goodno = ? LIMIT 1",
        {chosen->trimmed().toStdString()});
    // A code that is not on file ends the copy with nothing changed.
    if (!rows->next())
        return;
    // These twelve boxes follow the order of the select list, since values are taken by position.
    // The two memos then read positions 12 and 13, so a column added to the query must be added at
    // the same place here.
    framework::Getkey* boxes[] = {goodname, unit,    stocks, cost,  listprice, spec,
                                  gbarcode, sgoodno, scost,  model, size1,     kindno};
    int i = 0;
    for (framework::Getkey* g : boxes)
        g->setText(fieldText(rows->value(i++)));
    desc2->setText(fieldText(rows->value(i++)));
    desc12->setText(fieldText(rows->value(i++)));
    // Called once after the last box is filled, so the copied values go to the buffer together.
    binder().write();
}

void Goods::pickKind()
{
    pickCategory(kindno, QStringLiteral("kindno"), QStringLiteral("lookkind"));
}

void Goods::pickCourseKind()
{
    pickCategory(ckindno, QStringLiteral("ckindno"), QStringLiteral("lookckind"));
}

// Offers the different values that goods items already hold in `field`. Without an answer the box
// keeps its text, and the focus returns to it in both cases.
void Goods::pickCategory(framework::Getkey* box, const QString& field, const QString& picker)
{
    if (auto answer =
            framework::pickDistinctValue(session(), QStringLiteral("goods"), field, picker, this))
        box->setText(answer->trimmed());
    box->text1()->setFocus(Qt::OtherFocusReason);
}

void Goods::pickPointsItem()
{
    pickGoodsCode(pgoodno, this);
}

void Goods::pickDate()
{
    binder().pickDate(datadate);
}

void Goods::pickPhoto()
{
    binder().pickPicture(photo);
}

} // namespace memberpos::masters
