// The goods list on both engines, printed to PDF through its icons and read back: a kind
// compared over its first 10 characters, stopped items listed, the six report types with
// their titles (option 6's differs from its caption), the page total counted before the
// output, pictures from jpg/ with a missing one left blank, no scratch table left after
// an output, nothing found, the kind picker with the blank kind, and the screenshots.
#include "report_fixture.h"

#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "reports/pgoods.h"
#include "support/picker_driver.h"

#include <QButtonGroup>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::test;
using reports::Pgoods;

namespace {

// Drives the report form through its own icons and judges it by what comes out: rows captured by
// the export, or text and pictures read back from a PDF. SetUp stores five items, writes one
// picture and points the shared printer at a file in the work folder. A test then opens a form,
// changes its fields and calls print() or exportedCodes(); both drop the earlier output first, so
// a result belongs to the latest click. Typed values stay on the form, so the order of the steps
// within a test matters.
class GoodsList : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested again
        // before the store is used.
        if (IsSkipped())
            return;
        // Only G1 names a picture that is written below; G2 names one that is not there, and G5
        // carries the blank kind.
        for (auto [no, name, kind, stop, photo] :
             {std::tuple{"G1", "洗髮精", "ABCDEFGHIJK1", 0, "g1.png"},
              std::tuple{"G2", "潤絲精", "ABCDEFGHIJK2", 1, "none.png"},
              std::tuple{"G3", "沐浴乳", "ABCDEFGHIJ", 0, ""},
              std::tuple{"G4", "牙膏", "OTHER", 0, ""}, std::tuple{"G5", "牙刷", "", 0, ""}})
            exec("INSERT INTO goods (goodno, goodname, kindno, stopmark, photopath, listprice, "
                 "cost) VALUES (?, ?, ?, ?, ?, 120, 80)",
                 {std::string(no), std::string(name), std::string(kind), std::int64_t(stop),
                  std::string(photo)});
        // QImage::save does not create folders, so jpg has to exist before the picture is written.
        QDir().mkpath(store->work.file(QStringLiteral("jpg")));
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        red.save(store->work.file(QStringLiteral("jpg/g1.png")));
        framework::installReportRunner();
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = store->work.file(QStringLiteral("printed.pdf"));
        p.setOutputFileName(pdf);
    }
    std::unique_ptr<Pgoods> open()
    {
        auto f = std::make_unique<Pgoods>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // Returns the text of the pages, or an empty list when the click wrote no file. Removing the
    // old file first is what makes its existence afterwards a proof of new output.
    QStringList print(Pgoods& f)
    {
        QFile::remove(pdf);
        click(f.printImage);
        return QFile::exists(pdf) ? pdfPages(pdf) : QStringList{};
    }
    QStringList exportedCodes(Pgoods& f)
    {
        exported.clear();
        click(f.exportImage);
        QStringList out;
        for (const auto& r : exportedRows())
            out << r["goodno"];
        return out;
    }
    // Counts the scratch tables of the session behind store->conn, as temporary tables belong to
    // one session. On PostgreSQL a session that has made none has no temporary schema, so the join
    // finds nothing and the count is 0.
    int tempTables()
    {
        const std::string sql =
            GetParam() == db::Engine::Sqlite
                ? "SELECT count(*) FROM sqlite_temp_master WHERE type = 'table'"
                : "SELECT count(*) FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace "
                  "WHERE s.oid = pg_my_temp_schema() AND c.relkind = 'r'";
        return int(db::asInt(store->conn->scalar(sql).value_or(db::Value{})));
    }
    // The pictures the PDF draws (pdfimages lists one line per picture after two heads).
    int pictures()
    {
        QProcess p;
        p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        p.waitForFinished(30000);
        // With no picture only the two heads remain, 2 - 2 = 0; one picture gives 3 - 2 = 1. Empty
        // output still splits into one piece and gives -1, which matches neither expected count.
        return int(QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\n').size()) - 2;
    }
    QString pdf;
};

TEST_P(GoodsList, KindRangeAndStoppedItems)
{
    auto f = open();
    EXPECT_EQ(f->windowTitle(), "日商品統計表");
    // Stopped items (G2) are listed like the others.
    EXPECT_EQ(exportedCodes(*f), (QStringList{"G1", "G2", "G3", "G4", "G5"}));
    EXPECT_TRUE(fields.contains("photopath") && fields.contains("stopmark"));
    struct Case {
        const char* kind;
        QStringList codes;
    };
    const std::vector<Case> cases{
        {"ABCDEFGHIJXYZ", {"G1", "G2", "G3"}}, // the first 10 characters count
        {"ABCDEFGHIJK1", {"G1", "G2", "G3"}},
        {"OTHER", {"G4"}},
        {"", {"G1", "G2", "G3", "G4", "G5"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        typeInto(f->kind, QString::fromUtf8(k.kind));
        EXPECT_EQ(exportedCodes(*f), k.codes);
    }
    // The last case left the kind blank, so only the item range narrows the list here.
    typeInto(f->goods->xbeginno(), QStringLiteral("G2"));
    typeInto(f->goods->xendno(), QStringLiteral("G3"));
    EXPECT_EQ(exportedCodes(*f), (QStringList{"G2", "G3"}));
    // The range G2 to G3 is still set and the only item of this kind is G4, so nothing matches and
    // no PDF is written.
    typeInto(f->kind, QStringLiteral("OTHER"));
    EXPECT_TRUE(print(*f).isEmpty());
    EXPECT_EQ(shown().last(), "無此資料");
}

TEST_P(GoodsList, ReportTypesTitlesPicturesAndPageTotal)
{
    auto f = open();
    // Taken once the form is open, so the comparison in the loop sees only what the outputs add.
    const int before = tempTables();
    const QStringList titles{"貨品基本資料表", "貨品規格表", "貨品圖片表",
                             "貨品單價表",     "貨品成本表", "貨品成本圖片表"};
    for (int type = 1; type <= 6; ++type) {
        SCOPED_TRACE(type);
        click(f->reportType->button(type));
        const QStringList pages = print(*f);
        ASSERT_FALSE(pages.isEmpty());
        EXPECT_TRUE(pages.front().contains(titles[type - 1])) << pages.front().toStdString();
        // Spaces are taken out of a copy because text read from a PDF may have gaps between the
        // characters. The total printed on the first page must equal the number of pages read
        // back.
        EXPECT_TRUE(QString(pages.front())
                        .remove(u' ')
                        .contains(QStringLiteral("共%1頁").arg(pages.size())))
            << pages.front().toStdString();
        // One picture on file: G2's is missing and leaves its box empty.
        EXPECT_EQ(pictures(), type == 3 || type == 6 ? 1 : 0);
        EXPECT_EQ(tempTables(), before) << "the run leaves no scratch table";
    }
    EXPECT_FALSE(titles.contains(f->reportType->button(6)->text()));
}

TEST_P(GoodsList, PageTotalOfALongList)
{
    // Starting at 100 keeps the numbers at three digits, H100 to H139, so their text order is also
    // their numeric order.
    for (int i = 0; i < 40; ++i)
        exec("INSERT INTO goods (goodno, goodname, photopath) VALUES (?, ?, 'g1.png')",
             {"H" + std::to_string(100 + i), "品" + std::to_string(i)});
    auto f = open();
    click(f->reportType->button(3));
    const QStringList pages = print(*f);
    // Stops the test if the list is short, since the totals below are meant to be checked over
    // several pages.
    ASSERT_GT(pages.size(), 3);
    for (const QString& page : pages)
        EXPECT_TRUE(QString(page).remove(u' ').contains(QStringLiteral("共%1頁").arg(pages.size())))
            << page.toStdString();
}

TEST_P(GoodsList, KindPickerKeepsTheBlankKind)
{
    auto f = open();
    QStringList listed;
    framework::setOpenObserver([&](framework::Stdforms& s) {
        if (s.formName() != u"lookkind")
            return;
        auto* picker = qobject_cast<framework::Pickerform*>(&s);
        ASSERT_NE(picker, nullptr);
        // The zero timer puts the pick off until the event loop runs, after the observer has
        // returned. With the picker as context, the call is dropped if the picker is destroyed
        // first.
        QTimer::singleShot(0, picker, [&listed, picker] {
            const auto* model = picker->showgrid1()->model();
            for (int r = 0; r < model->rowCount(); ++r)
                listed << model->index(r, 0).data().toString().trimmed();
            // Rows count from 0, so row 3 is the fourth kind listed, ABCDEFGHIJK2.
            pickerAct(*picker, PickAct::TapCell, 3, 0);
        });
    });
    click(f->kindPick);
    // The observer holds a reference to the local list, so it must be removed before the test
    // ends.
    framework::setOpenObserver({});
    EXPECT_EQ(listed, (QStringList{"", "ABCDEFGHIJ", "ABCDEFGHIJK1", "ABCDEFGHIJK2", "OTHER"}));
    // The field takes the picked kind with all its 12 characters; the cut to 10 shows only in
    // which items are found.
    EXPECT_EQ(f->kind->text(), "ABCDEFGHIJK2");
}

TEST_P(GoodsList, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open();
    framework::takeShots(f.get(), QStringLiteral("pgoods"));
    // Registered before the click that opens the window; the reject closes it again once the shots
    // are taken.
    drivers[QStringLiteral("scr_pgoods")] = [](framework::Stdforms& s) {
        framework::takeShots(&s, QStringLiteral("scr_pgoods"));
        s.reject();
    };
    click(f->funbar->adjbtn);
}

MEMBERPOS_BOTH_ENGINES(GoodsList);

} // namespace
