// The goods master driven through its pictures and fields on both engines: adding,
// editing, copying, deleting, querying, undoing, the key checks, the change log written
// only after a stored save, and two workstations adding one code.
#include "framework/remarkbox.h"
#include "framework/screenshots.h"
#include "framework/simplecontrols.h"
#include "goods_form_fixture.h"
#include "masters/goodref.h"
#include "masters/goodsfmt.h"
#include "masters/pickers.h"
#include "masters/settings_positions.h"
#include "platform/db/tablehelpers.h"
#include "support/picker_driver.h"
#include "support/workstations.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QProcess>

using namespace memberpos;
using namespace memberpos::test;
using masters::Goods;

namespace {

void typeAndEnter(QLineEdit* box, const QString& text)
{
    typeInto(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

std::string row(db::Connection& c, const std::string& no, const std::string& fields)
{
    auto r = c.query("SELECT " + fields + " FROM goods WHERE goodno = ?", {no});
    std::string out;
    while (r->next()) {
        for (int i = 0; i < r->columnCount(); ++i) {
            const db::Value v = r->value(i);
            std::string t = db::asText(v);
            if (const auto* d = std::get_if<text::Decimal>(&v))
                t = d->toString();
            else if (const auto* n = std::get_if<std::int64_t>(&v))
                t = std::to_string(*n);
            out += (i ? "|" : "") + t;
        }
    }
    return out;
}

} // namespace

// A new item: the business date as its creation date, typed fields, point type left at 0,
// stored by the save picture; then edited. Each save leaves one log row, after the save,
// naming the categories before and after.
TEST_P(GoodsFormTest, AddsAndEditsWithTheLogRowAfterEachSave)
{
    addGoods("A001", "舊品", "飲料", "瑜珈");
    core::setMark(core::marks::price_decimals, QStringLiteral("2"));
    auto f = openGoods();
    input::Toolbar1& bar = *f->toolbar1;

    click(bar.newbtn);
    ASSERT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_EQ(f->datadate->text(), QStringLiteral("2024-05-20"));
    typeAndEnter(f->goodno->text1(), QStringLiteral("B100"));
    typeInto(f->goodname->text1(), QStringLiteral("綠茶"));
    typeInto(f->kindno->text1(), QStringLiteral("茶類"));
    typeInto(f->listprice->text1(), QStringLiteral("35.5"));
    EXPECT_TRUE(logRemarks().empty());
    click(bar.savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing) << msgs->last().text.toStdString();
    EXPECT_EQ(row(*store->conn, "B100", "goodname, kindno, listprice, pointtype, datadate"),
              "綠茶|茶類|35.5|0|2024-05-20");
    EXPECT_EQ(logRemarks(),
              std::vector<std::string>{"新增/原課程類別:/原品項類別:\r課程類別:/品項類別:茶類"});

    click(bar.topbtn);
    ASSERT_EQ(f->goodno->text(), QStringLiteral("A001"));
    click(bar.editbtn);
    ASSERT_EQ(f->pcondflag(), framework::kEditing);
    EXPECT_TRUE(f->goodno->text1()->isReadOnly()) << "the code is fixed while editing";
    typeInto(f->kindno->text1(), QStringLiteral("果汁"));
    click(bar.savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing);
    EXPECT_EQ(row(*store->conn, "A001", "kindno"), "果汁");
    ASSERT_EQ(logRemarks().size(), 2u);
    EXPECT_EQ(logRemarks()[1], "修改/原課程類別:瑜珈/原品項類別:飲料\r課程類別:瑜珈/品項類別:果汁");

    // the next new item names empty categories before the edit
    click(bar.newbtn);
    typeAndEnter(f->goodno->text1(), QStringLiteral("C1"));
    click(bar.savebtn);
    EXPECT_EQ(logRemarks().back(), "新增/原課程類別:/原品項類別:\r課程類別:/品項類別:");
}

// A save that the store refuses (the row was changed at another workstation) writes no log
// row: the log records only what was stored.
TEST_P(GoodsFormTest, FailedSaveWritesNoLogRow)
{
    addGoods("A001", "舊品");
    auto f = openGoods();
    click(f->toolbar1->editbtn);
    typeInto(f->goodname->text1(), QStringLiteral("新名"));
    auto other = store->open();
    other->exec("UPDATE goods SET goodname = '別處' WHERE goodno = 'A001'");
    click(f->toolbar1->savebtn);
    EXPECT_EQ(f->pcondflag(), framework::kEditing);
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("存檔不成功")));
    EXPECT_TRUE(logRemarks().empty());
    EXPECT_EQ(row(*store->conn, "A001", "goodname"), "別處");
}

// An existing code is refused however it arrives: typed and left, typed and saved at once
// with the save picture, picked through the code's picker. A blank code passes the field
// but not the save.
TEST_P(GoodsFormTest, RefusesAnExistingCodeTypedPickedOrSavedAtOnce)
{
    addGoods("A001", "舊品");
    auto f = openGoods();
    input::Toolbar1& bar = *f->toolbar1;
    click(bar.newbtn);

    typeAndEnter(f->goodno->text1(), QStringLiteral("A001"));
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));
    EXPECT_TRUE(f->goodno->text().isEmpty()) << "cleared in touch mode";

    const std::size_t before = msgs->shown().size();
    typeInto(f->goodno->text1(), QStringLiteral("A001"));
    click(bar.savebtn);
    ASSERT_GT(msgs->shown().size(), before);
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));
    EXPECT_EQ(f->pcondflag(), framework::kAdding);

    answers["seekgood"] = QStringLiteral("A001");
    f->goodno->text1()->setFocus();
    QTest::keyClick(f->goodno->text1(), Qt::Key_F2);
    ASSERT_EQ(calls("seekgood").size(), 1);
    QTest::keyClick(f->goodno->text1(), Qt::Key_Return);
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));

    typeInto(f->goodno->text1(), QString());
    click(bar.savebtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("貨品代號沒有輸入"));
    EXPECT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_EQ(column("SELECT count(*) FROM goods"), std::vector<std::string>{"1"});
}

// The save's own check inside the file lock: a code another workstation stored after the
// field was left is refused at the save, and the typed record stays for a new code.
TEST_P(GoodsFormTest, CodeStoredElsewhereAfterTheFieldWasLeftIsRefusedAtTheSave)
{
    auto f = openGoods();
    click(f->toolbar1->newbtn);
    typeAndEnter(f->goodno->text1(), QStringLiteral("N1"));
    typeInto(f->goodname->text1(), QStringLiteral("我的品項"));
    store->open()->exec("INSERT INTO goods (goodno, goodname) VALUES ('N1', '別處的')");
    click(f->toolbar1->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("此編號已存在檔內"));
    EXPECT_EQ(f->pcondflag(), framework::kAdding);
    EXPECT_EQ(f->goodname->text(), QStringLiteral("我的品項"));
    EXPECT_TRUE(logRemarks().empty());
    typeAndEnter(f->goodno->text1(), QStringLiteral("N2"));
    click(f->toolbar1->savebtn);
    EXPECT_EQ(row(*store->conn, "N2", "goodname"), "我的品項");
    EXPECT_EQ(column("SELECT count(*) FROM goods WHERE goodno = 'N1'"),
              std::vector<std::string>{"1"});
}

// Copy from another item: name, prices, barcode, categories and descriptions come over;
// the code, the points, the course category, the repeat flag, the picture and the date stay.
TEST_P(GoodsFormTest, CopyKeepsTheCodePointsCourseCategoryAndDate)
{
    store->conn->exec(
        "INSERT INTO goods (goodno, goodname, unit, listprice, cost, gbarcode, kindno, "
        "desc2, pointtype, pointqty, ckindno, repeat, photopath) VALUES ('SRC', "
        "'來源', '瓶', 50, 30, '471000', '飲料', '說明', 2, 9, '課A', 1, 'p.jpg')");
    store->conn->exec("INSERT INTO goods (goodno, goodname, pointtype, pointqty, ckindno, "
                      "datadate) VALUES ('DST', '目標', 3, 4, '課B', '2020-01-02')");
    auto f = openGoods();
    click(f->toolbar1->endbtn);
    ASSERT_EQ(f->goodno->text(), QStringLiteral("SRC"));
    click(f->toolbar1->prevbtn);
    ASSERT_EQ(f->goodno->text(), QStringLiteral("DST"));
    click(f->toolbar1->editbtn);
    drivers["goodref"] = [](framework::Stdforms& w) {
        auto& ref = static_cast<masters::Goodref&>(w);
        typeInto(ref.goodno->text1(), QStringLiteral("SRC"));
        click(ref.okImage);
    };
    click(f->copyImage);
    EXPECT_EQ(f->goodname->text(), QStringLiteral("來源"));
    click(f->toolbar1->savebtn);
    ASSERT_EQ(f->pcondflag(), framework::kBrowsing);
    EXPECT_EQ(row(*store->conn, "DST",
                  "goodname, unit, listprice, cost, gbarcode, kindno, desc2, pointtype, "
                  "pointqty, ckindno, repeat, photopath, datadate"),
              "來源|瓶|50|30|471000|飲料|說明|3|4|課B|0||2020-01-02");

    // a blank code copies nothing
    click(f->toolbar1->newbtn);
    click(f->copyImage);
    EXPECT_EQ(msgs->last().text, QStringLiteral("貨品代號無法為空白"));
    EXPECT_EQ(f->goodname->text(), QString());
}

// Delete asks the No-default question; No keeps the item, Yes removes it.
TEST_P(GoodsFormTest, DeletesAfterTheNoDefaultQuestion)
{
    addGoods("A001", "甲");
    addGoods("A002", "乙");
    auto f = openGoods();
    msgs->answer(core::kAnswerNo);
    click(f->toolbar1->delbtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("是否確定刪除?"));
    EXPECT_EQ(msgs->last().defaultAnswer, core::kAnswerNo);
    EXPECT_EQ(column("SELECT count(*) FROM goods"), std::vector<std::string>{"2"});
    msgs->answer(core::kAnswerYes);
    click(f->toolbar1->delbtn);
    EXPECT_EQ(column("SELECT goodno FROM goods"), std::vector<std::string>{"A002"});
    EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    EXPECT_EQ(f->goodno->text(), QStringLiteral("A002"));
}

// Undo drops a new item and shows the last row again.
TEST_P(GoodsFormTest, UndoDropsTheNewItem)
{
    addGoods("A001", "甲");
    auto f = openGoods();
    click(f->toolbar1->newbtn);
    typeAndEnter(f->goodno->text1(), QStringLiteral("Z9"));
    click(f->toolbar1->undobtn);
    EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    EXPECT_EQ(f->goodno->text(), QStringLiteral("A001"));
    EXPECT_EQ(column("SELECT count(*) FROM goods"), std::vector<std::string>{"1"});
    EXPECT_TRUE(logRemarks().empty());
}

// The query through goodsfmt: one match goes to it, several open lookgood over them (in
// code order) and go to its choice, none leaves the form where it was.
TEST_P(GoodsFormTest, QueryWithOneSeveralOrNoMatch)
{
    addGoods("G1", "紅茶", {}, {}, "4710001", "MK-1");
    addGoods("G2", "綠茶", {}, {}, "4710002", "mk-2");
    addGoods("G3", "咖啡", {}, {}, "4720003", "MK-3");
    auto f = openGoods();
    struct Case {
        const char* name;
        const char* barcode;
        const char* maker;
        const char* lookgood; // what the list answers ("" not opened)
        const char* shown;
        int listed;
    };
    const Case cases[] = {
        {"咖啡", "", "", "", "G3", 0},    // one match
        {"", "47100", "", "G2", "G2", 2}, // two by barcode, G2 chosen
        {"茶", "", "MK", "", "G1", 0},    // both boxes, letters exact: only G1
        {"", "", "", "G1", "G1", 3},      // every box blank: the whole table
        {"可樂", "", "", "", "G1", 0},    // none: stays
        {"", "471", "", "", "G1", 2},     // the list cancelled: stays
    };
    for (const Case& c : cases) {
        calls("lookgood").clear();
        answers["lookgood"] = QString::fromUtf8(c.lookgood);
        drivers["goodsfmt"] = [c](framework::Stdforms& w) {
            auto& q = static_cast<masters::Goodsfmt&>(w);
            typeInto(q.goodname->text1(), QString::fromUtf8(c.name));
            typeInto(q.gbarcode->text1(), QString::fromUtf8(c.barcode));
            typeInto(q.sgoodno->text1(), QString::fromUtf8(c.maker));
            click(q.okImage);
        };
        click(f->toolbar1->seabtn);
        EXPECT_EQ(f->goodno->text(), QString::fromUtf8(c.shown)) << c.name << c.barcode;
        EXPECT_EQ(calls("lookgood").size(), c.listed ? 1 : 0) << c.name << c.barcode;
        EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
    }
}

// The category pick lists each category once, in order, without blanks, stopped items
// included; the course-category pick opens lookckind the same way.
TEST_P(GoodsFormTest, CategoryPicksListDistinctCategories)
{
    addGoods("A1", "x", "乙類", "課2");
    addGoods("A2", "y", "甲類", "");
    addGoods("A3", "z", "乙類", "課1");
    store->conn->exec("UPDATE goods SET stopmark = 1 WHERE goodno = 'A2'");
    std::vector<std::string> listed;
    drivers["lookkind"] = [this, &listed](framework::Stdforms& s) {
        const std::string t = calls("lookkind").back().value(0).toString().toStdString();
        listed = column("SELECT kindno FROM " + t);
        pickIn(s, QStringLiteral("甲類"));
    };
    auto f = openGoods();
    click(f->toolbar1->editbtn);
    click(f->kindSearch);
    EXPECT_EQ(listed, (std::vector<std::string>{"乙類", "甲類"}));
    EXPECT_EQ(f->kindno->text(), QStringLiteral("甲類"));
    // The course categories in the program's own picker, the one a cashier taps.
    framework::registerPickerForm(QStringLiteral("lookckind"), &masters::lookckindSpec);
    QStringList courses;
    QString title;
    drivers["lookckind"] = [&courses, &title](framework::Stdforms& s) {
        auto& p = dynamic_cast<framework::Pickerform&>(s);
        title = p.windowTitle();
        const auto* m = p.showgrid1()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            courses << m->cellText(r, 0).trimmed();
        test::pickerAct(p, test::PickAct::TapCell, int(courses.indexOf(QStringLiteral("課1"))), 0);
    };
    core::setMark(core::marks::installment_wizard, QStringLiteral("1"));
    click(f->ckindSearch);
    EXPECT_EQ(title, QStringLiteral("商品單位選擇視窗"));
    EXPECT_EQ(courses, QStringList({QStringLiteral("課1"), QStringLiteral("課2")}));
    EXPECT_EQ(f->ckindno->text(), QStringLiteral("課1"));
}

// A picture inside the working folder is stored by its relative path; one whose path still
// exceeds the field is refused with the width named, never cut.
TEST_P(GoodsFormTest, PicturePathRelativeOrRefused)
{
    addGoods("A1", "x");
    const QString shortPath = store->work.file(QStringLiteral("pic/a.jpg"));
    const QString longPath =
        store->work.file(QStringLiteral("pic/") + QString(60, QLatin1Char('p')) + ".jpg");
    QDir().mkpath(store->work.file(QStringLiteral("pic")));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(shortPath, "JPG"));
    ASSERT_TRUE(img.save(longPath, "JPG"));
    auto f = openGoods();
    click(f->toolbar1->editbtn);
    const auto choose = [&](const QString& path) {
        QTimer::singleShot(0, [path] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                d->selectFile(path);
                static_cast<QDialog*>(d)->accept();
            }
        });
        click(f->photoSearch);
    };
    choose(longPath);
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("50")))
        << msgs->last().text.toStdString();
    choose(shortPath);
    EXPECT_FALSE(f->photo->pixmap().isNull());
    click(f->toolbar1->savebtn);
    EXPECT_EQ(row(*store->conn, "A1", "photopath"), "pic/a.jpg");
}

// Settings: the points item and validity days follow the points balance setting, the
// repeat box its warning, the course category instalments; the repeat box is editable.
TEST_P(GoodsFormTest, SettingsShowTheirFields)
{
    addGoods("A1", "x");
    {
        auto f = openGoods();
        EXPECT_TRUE(f->pgoodno->isHidden());
        EXPECT_TRUE(f->effdays->isHidden());
        EXPECT_TRUE(f->repeat->isHidden());
        EXPECT_TRUE(f->ckindno->isHidden());
    }
    core::setMark(core::marks::point_balance_by, QStringLiteral("1"));
    core::setMark(core::marks::repeat_buy_warn, QStringLiteral("1"));
    core::setMark(core::marks::installment_wizard, QStringLiteral("1"));
    auto f = openGoods();
    EXPECT_FALSE(f->pgoodno->isHidden());
    EXPECT_FALSE(f->effdays->isHidden());
    EXPECT_FALSE(f->ckindno->isHidden());
    ASSERT_FALSE(f->repeat->isHidden());
    click(f->toolbar1->editbtn);
    QTest::mouseClick(f->repeat, Qt::LeftButton, {}, QPoint(8, f->repeat->height() / 2));
    typeInto(f->pgoodno->text1(), QStringLiteral("NOPE"));
    click(f->toolbar1->savebtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("此資料不在檔內"));
    typeInto(f->pgoodno->text1(), QStringLiteral("A1"));
    click(f->toolbar1->savebtn);
    EXPECT_EQ(row(*store->conn, "A1", "repeat, pgoodno"), "1|A1");
}

// The points item of an item whose number keeps a blank head (" 00001") is found typed as
// the screens show it or with the head, and stored as the goods file holds it.
TEST_P(GoodsFormTest, PointsItemTypedAsShownKeepsTheStoredNumber)
{
    addGoods("A1", "x");
    addGoods(" 00001", "點數品");
    core::setMark(core::marks::point_balance_by, QStringLiteral("1"));
    for (const QString& typed : {QStringLiteral("00001"), QStringLiteral(" 00001")}) {
        SCOPED_TRACE(typed.toStdString());
        store->conn->exec("UPDATE goods SET pgoodno = '' WHERE goodno = 'A1'");
        auto f = openGoods();
        ASSERT_FALSE(f->pgoodno->isHidden());
        click(f->toolbar1->endbtn);
        ASSERT_EQ(f->goodno->text(), QStringLiteral("A1"));
        click(f->toolbar1->editbtn);
        typeInto(f->pgoodno->text1(), typed);
        const std::size_t before = msgs->shown().size();
        click(f->toolbar1->savebtn);
        for (std::size_t i = before; i < msgs->shown().size(); ++i)
            EXPECT_NE(msgs->shown()[i].text, QStringLiteral("此資料不在檔內"));
        EXPECT_EQ(f->pcondflag(), framework::kBrowsing);
        EXPECT_EQ(row(*store->conn, "A1", "pgoodno"), " 00001");
    }
    // One on file neither way is still refused.
    auto f = openGoods();
    click(f->toolbar1->endbtn);
    click(f->toolbar1->editbtn);
    typeInto(f->pgoodno->text1(), QStringLiteral("0001"));
    click(f->toolbar1->savebtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("此資料不在檔內"));
}

// The form's own rights rule: with the rights wizard on, the goods row of the login rights
// in the per-function mode when opened from the menu (two numbers), entry 1 otherwise; a
// '0' hides its picture.
TEST_P(GoodsFormTest, RightsComeFromTheFormsOwnRule)
{
    addGoods("A1", "x");
    struct Case {
        const char* name;
        const char* wizard;
        const char* byFunction;
        QVariantList args;
        bool goodsRowSet;
        bool newShown, editShown;
    };
    const Case cases[] = {
        {"wizard off: every right", "0", "1", {4, 1}, true, true, true},
        {"standard mode: entry 1 also from the menu", "1", "0", {4, 1}, true, false, true},
        {"per function from the menu: the goods row", "1", "1", {4, 1}, true, true, false},
        {"per function without numbers: entry 1", "1", "1", {}, true, false, true},
        {"the goods row empty: every right", "1", "1", {4, 1}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::setMark(core::marks::rights_wizard, QString::fromLatin1(c.wizard));
        core::setMark(core::marks::rights_by_function, QString::fromLatin1(c.byFunction));
        auto& ur = core::globals()._xur;
        ur.clear();
        ur.set(1, 1, QStringLiteral("1011111111"));
        if (c.goodsRowSet)
            ur.set(4, 1, QStringLiteral("1110111111"));
        auto f = openGoods(c.args);
        EXPECT_EQ(!f->toolbar1->newbtn->isHidden(), c.newShown);
        EXPECT_EQ(!f->toolbar1->editbtn->isHidden(), c.editShown);
        EXPECT_FALSE(f->toolbar1->seabtn->isHidden());
    }
    core::globals()._xur.clear();
}

TEST_P(GoodsFormTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    core::setMark(core::marks::point_balance_by, QStringLiteral("1"));
    core::setMark(core::marks::repeat_buy_warn, QStringLiteral("1"));
    core::setMark(core::marks::installment_wizard, QStringLiteral("1"));
    addGoods("A001", "高山烏龍茶 300ml", "茶類", "瑜珈", "4710000000017", "MK-001");
    auto f = openGoods();
    framework::takeShots(f.get(), QStringLiteral("goods"),
                         [&f](int w, int h) { f->placeControls(w, h); });
    masters::Goodsfmt q(nullptr, {});
    framework::takeShots(&q, QStringLiteral("goodsfmt"));
    masters::Goodref r(nullptr, {});
    framework::takeShots(&r, QStringLiteral("goodref"));
    drivers.clear();
    framework::setOpenObserver([](framework::Stdforms& w) {
        QTimer::singleShot(0, &w, [&w] {
            framework::takeShots(&w, QStringLiteral("scr_goods"));
            w.reject();
        });
    });
    framework::openForm(QStringLiteral("scr_goods"), {}, f.get());
}

MEMBERPOS_BOTH_ENGINES(GoodsFormTest);

// ------------------------------------------------------------------ two workstations

namespace {

const char* const kWorkerVariable = "MEMBERPOS_GOODS_WORKER";

} // namespace

// Started by the test below as a workstation of its own: adds the code, passes the field's
// check, waits for the go file and saves with the save picture.
TEST(GoodsWorker, AddsTheCodeWhenStartedAsAWorkstation)
{
    const QStringList args = workstationArguments(kWorkerVariable);
    if (args.isEmpty())
        GTEST_SKIP() << "runs only as a worker process of GoodsWorkstations";
    addAsWorkstation<Goods>(args, [&args](Goods& f) {
        typeAndEnter(f.goodno->text1(), QStringLiteral("TWIN"));
        typeInto(f.goodname->text1(), args[5]);
    });
}

class GoodsWorkstations : public StoreTest {};

// Two workstations add one code at the same moment: both pass the field's check, one
// stores it, the other is refused at its save.
TEST_P(GoodsWorkstations, TwoAddingOneCodeStoreItOnce)
{
    TestStore store(GetParam(), "gw");
    store.start({database::stDatabase()});
    QStringList outcomes;
    ASSERT_NO_FATAL_FAILURE(raceTwoWorkstations(store, kWorkerVariable, "GoodsWorker.*",
                                                QStringLiteral("工作站"), outcomes));
    EXPECT_EQ(outcomes,
              (QStringList{QStringLiteral("refused|此編號已存在檔內"), QStringLiteral("saved")}));
    EXPECT_EQ(store.column("SELECT count(*) FROM goods WHERE goodno = 'TWIN'"),
              std::vector<std::string>{"1"});
}

MEMBERPOS_BOTH_ENGINES(GoodsWorkstations);
