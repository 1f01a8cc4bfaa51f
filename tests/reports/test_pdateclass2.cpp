// The daily sales summary on both engines, through its icons: one table of days (a void
// bill, a return, two shifts, discounts and cash of ±50, named, blank and never-saved
// tender names, points rounded per line, instalments on and off, a day of line-less bills,
// an empty day), the date locked for a locked account, the printed page, the prepaid
// income of a central server through the ODBC link (up, unreachable, failing), and the
// screenshots.
#include "report_fixture.h"
#include "reports/settings_positions.h"

#include "core/central_settings.h"
#include "database/definitions.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "platform/db/creation.h"
#include "reports/pdateclass2.h"
#include "support/cloud_server.h"

#include <QLineEdit>
#include <QPrinter>

#include <functional>

using namespace memberpos;
using namespace memberpos::test;
using reports::Pdateclass2;
namespace marks = core::marks;

namespace {

class DailySummary : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        db::createDatabase(*store->conn, database::gaDatabase());
        exec("INSERT INTO company (titleno, titlename, pettycash) VALUES ('T2', '二店', 900)");
        exec("INSERT INTO company (titleno, titlename, pettycash) VALUES ('T1', '本店', 500)");
        exec("INSERT INTO goods (goodno, goodname, kindno) VALUES ('A1', '品A1', 'K2'), "
             "('B1', '品B1', 'K1'), ('C1', '品C1', '')");
        core::setMark(marks::prepaid_wizard, QStringLiteral("0"));
        core::setMark(marks::cloud_prepaid_wizard, QStringLiteral("0"));
        core::setMark(marks::installment_wizard, QStringLiteral("0"));
        core::setMark(marks::daily_installment, QStringLiteral("0"));
        core::setMark(marks::tender_other1_name, QStringLiteral("00000000"));
        core::setMark(marks::tender_other2_name, QStringLiteral("        "));
        core::setMark(marks::tender_other3_name, QStringLiteral("禮物卡  "));
    }
    void TearDown() override
    {
        core::globals()._xloginopmk = 0;
        ReportTest::TearDown();
    }

    // A bill of `date` with its money columns ("tax=5 cashpay=200 …").
    void sale(const std::string& tradeno, const std::string& date, const std::string& shift,
              const std::vector<std::pair<std::string, const char*>>& money, int outmark = 0)
    {
        std::string cols = "tradeno, tradedate, schno, outmark", marks = "?, ?, ?, ?";
        std::vector<db::Value> values{tradeno, date, shift, std::int64_t{outmark}};
        for (const auto& [column, value] : money) {
            cols += ", " + column;
            marks += ", ?";
            values.push_back(dec(value));
        }
        exec("INSERT INTO outp (" + cols + ") VALUES (" + marks + ")", values);
    }
    std::unique_ptr<Pdateclass2> open()
    {
        auto f = std::make_unique<Pdateclass2>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // The summary of `date` (and `shift`) as exported: rem|qty|amount|points, "--" for a
    // rule line; empty when nothing was output.
    QStringList run(Pdateclass2& f, const QString& date, const QString& shift = {})
    {
        typeInto(f.date, date);
        typeInto(f.shift, shift);
        exported.clear();
        click(f.exportImage);
        QStringList out;
        // A zero shows as nothing, so each row reads as the layout prints it.
        const auto value = [](const QString& v) { return v == "0" ? QString() : v; };
        for (const auto& r : exportedRows())
            out << (r["gmark"] == "1" ? QStringLiteral("--")
                                      : QStringList{r["rem"], value(r["tradeqty"]),
                                                    value(r["amount"]), value(r["pointqty"])}
                                            .join(u'|'));
        return out;
    }
};

TEST_P(DailySummary, Days)
{
    // 05-20: a sale in the early shift, a void bill, a return, a sale in the late shift.
    sale("S1", "2024-05-20", "早班",
         {{"tax", "5"}, {"tamount", "105"}, {"cashpay", "200"}, {"retcash", "95"}});
    line({"S1", "A1", "2", "50", "1.5"});
    line({"S1", "C1", "1", "5", "0"});
    sale("S2", "2024-05-20", "早班", {{"tamount", "999"}, {"cashpay", "999"}}, 1);
    line({"S2", "A1", "9", "111", "1"});
    sale("S3", "2024-05-20", "晚班", {{"tax", "-1"}, {"tamount", "-50"}, {"cashpay", "-50"}});
    line({"S3", "A1", "-1", "50", "-1.5"}); // the return takes its points off
    sale("S4", "2024-05-20", "晚班", {{"tamount", "20"}, {"cashpay", "20"}});
    line({"S4", "B1", "1", "20", "0"});
    // 05-19: bills without lines; discounts and cash of +50 and -50; the other tenders.
    sale("D1", "2024-05-19", "",
         {{"discount", "50"},
          {"cashpay", "50"},
          {"othpay1", "30"},
          {"othpay2", "10"},
          {"debtamt", "-20"}});
    sale("D2", "2024-05-19", "", {{"discount", "-50"}, {"cashpay", "-50"}, {"debtamt", "20"}});
    // 05-18: 3 × 0.333 points make 1.00 at two decimals; an instalment paid and one not.
    sale("P1", "2024-05-18", "", {{"tamount", "10"}, {"cashpay", "10"}, {"crdpay", "0.4"}});
    line({"P1", "A1", "3", "0", "0.333"});
    exec("INSERT INTO instpitem (tradeno, amount, paymark, paydate) VALUES ('I1', ?, 1, "
         "'2024-05-18'), ('I2', ?, 0, '2024-05-18'), ('I3', ?, 1, '2024-05-17')",
         {dec("300"), dec("999"), dec("77")});

    struct Case {
        const char* name;
        QString date, shift;
        bool instalments;
        QStringList rows;
    };
    const std::vector<Case> cases{
        {"the whole day",
         "2024/05/20",
         "",
         false,
         {"|1|5|", "K1|1|20|", "K2|1|50|1.5", "--", "銷售張數|3||", "稅    額||4|", "銷售總額||75|",
          "--", "收現金額||170|", "找零金額||95|", "合計儲值||3|", "合計扣點||1.5|", "零用金||500|",
          "錢櫃現金(含零用金)||575|", "--"}},
        {"one shift",
         "2024/05/20",
         "早班",
         false,
         {"|1|5|", "K2|2|100|3", "--", "銷售張數|1||", "稅    額||5|", "銷售總額||105|", "--",
          "收現金額||200|", "找零金額||95|", "合計儲值||3|", "合計扣點|||", "零用金||500|",
          "錢櫃現金(含零用金)||605|", "--"}},
        {"line-less bills, cancelling tenders",
         "2024/05/19",
         "",
         false,
         {"--", "銷售張數|2||", "稅    額|||", "銷售總額|||", "--", "折讓金額|||",
          "00000000金額||30|", "金額||10|", "簽帳金額|||", "合計儲值|||", "合計扣點|||",
          "零用金||500|", "錢櫃現金(含零用金)||500|", "--"}},
        {"instalments on",
         "2024/05/18",
         "",
         true,
         {"K2|3||1", "--", "銷售張數|1||", "稅    額|||", "銷售總額||10|", "--", "收現金額||10|",
          "分期付款||300|", "合計儲值||1|", "合計扣點|||", "零用金||500|",
          "錢櫃現金(含零用金)||810|", "--"}},
        {"instalments off",
         "2024/05/18",
         "",
         false,
         {"K2|3||1", "--", "銷售張數|1||", "稅    額|||", "銷售總額||10|", "--", "收現金額||10|",
          "合計儲值||1|", "合計扣點|||", "零用金||500|", "錢櫃現金(含零用金)||510|", "--"}},
        {"a day with nothing but an instalment",
         "2024/05/17",
         "",
         true,
         {"--", "銷售張數|||", "稅    額|||", "銷售總額|||", "--", "分期付款||77|", "合計儲值|||",
          "合計扣點|||", "零用金||500|", "錢櫃現金(含零用金)||577|", "--"}},
        {"an empty day", "2024/05/01", "", true, {}},
    };
    auto f = open();
    EXPECT_EQ(f->date->text(), "2024/05/20");
    EXPECT_TRUE(f->date->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString on = c.instalments ? QStringLiteral("1") : QStringLiteral("0");
        core::setMark(marks::installment_wizard, QStringLiteral("1"));
        core::setMark(marks::daily_installment, on);
        const qsizetype before = shown().size();
        const QStringList rows = run(*f, c.date, c.shift);
        EXPECT_EQ(rows, c.rows) << rows.join(u'\n').toStdString();
        EXPECT_EQ(shown().mid(before).contains(QStringLiteral("查無資料")), c.rows.isEmpty());
    }
}

// An account that may not change the date reports the business date only; the printed
// summary carries the labels and the figures.
TEST_P(DailySummary, LockedDateAndPrintedPage)
{
    sale("S1", "2024-05-20", "早班", {{"tamount", "105"}, {"cashpay", "120"}, {"retcash", "15"}});
    line({"S1", "A1", "2", "50", "1.5"});
    core::globals()._xloginopmk = 1;
    auto f = open();
    EXPECT_FALSE(f->date->isEnabled());
    EXPECT_FALSE(f->dateCalendar->isVisible());
    EXPECT_EQ(f->date->text(), "2024/05/20");
    framework::installReportRunner();
    QPrinter& p = framework::currentPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = store->work.file(QStringLiteral("summary.pdf"));
    p.setOutputFileName(pdf);
    click(f->printImage);
    const QString page = pdfPages(pdf).join(u'\n');
    for (const char* text : {"營業日期: 2024-05-20", "K2", "100", "銷售張數", "收現金額", "120",
                             "找零金額", "錢櫃現金(含零用金)", "605"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
}

TEST_P(DailySummary, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open();
    framework::takeShots(f.get(), QStringLiteral("pdateclass2"));
}

// The prepaid income of a central server of the test's own through the ODBC link.
class DailyPrepaid : public DailySummary {
protected:
    void SetUp() override
    {
        MEMBERPOS_REQUIRE_ODBC();
        DailySummary::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        qputenv("MEMBERPOS_KEY_FILE", store->work.file("key/install.key").toUtf8());
        server = std::make_unique<CloudServer>();
        server->createTables({"st_preout"});
        server->writeInstallation(store->work.path());
        server->pointBlock(core::links::cloudpreconn);
        core::setMark(marks::prepaid_wizard, QStringLiteral("1"));
        for (const auto& [no, date, cash, outmark] :
             std::vector<std::tuple<const char*, const char*, const char*, int>>{
                 {"P1", "20240517", "1000.4", 0},
                 {"P2", "20240517", "600.5", 0},
                 {"P3", "20240517", "2000", 1}, // void
                 {"P4", "20240516", "300", 0}})
            server->exec(QStringLiteral("INSERT INTO st_preout (cashino, datadate, cashpay, "
                                        "outmark) VALUES (?, ?, ?, ?)"),
                         {QString::fromLatin1(no), QString::fromLatin1(date),
                          QString::fromLatin1(cash), outmark});
    }
    void TearDown() override
    {
        server.reset();
        core::globals()._xcloudcpreconnid.reset();
        core::resetLinkDefaults();
        qunsetenv("MEMBERPOS_KEY_FILE");
        DailySummary::TearDown();
    }
    std::unique_ptr<CloudServer> server;
};

TEST_P(DailyPrepaid, LinkUpDownAndFailing)
{
    auto f = open();
    // A day of prepaid receipts only: each receipt's cash rounded before it is added.
    const QStringList only{"--",
                           "銷售張數|||",
                           "稅    額|||",
                           "銷售總額|||",
                           "--",
                           "預收收入||1601|",
                           "合計儲值|||",
                           "合計扣點|||",
                           "零用金||500|",
                           "錢櫃現金(含零用金)||500|",
                           "--"};
    const QStringList rows = run(*f, QStringLiteral("2024/05/17"));
    EXPECT_EQ(rows, only) << rows.join(u'\n').toStdString() << shown().join(u'\n').toStdString();
    // Without the cloud switch there is no server access and no prepaid line.
    core::setMark(marks::cloud_prepaid_wizard, QStringLiteral("0"));
    EXPECT_TRUE(run(*f, QStringLiteral("2024/05/17")).isEmpty());
    core::setMark(marks::cloud_prepaid_wizard, QStringLiteral("1"));

    // A failing query, then an unreachable server: each said before the no-data test, even
    // on a day without sales, and nothing is output.
    server->exec(QStringLiteral("DROP TABLE st_preout"));
    qsizetype before = shown().size();
    EXPECT_TRUE(run(*f, QStringLiteral("2024/05/01")).isEmpty());
    EXPECT_EQ(shown().mid(before), QStringList{QStringLiteral("無法建立通道,請重新進入系統")});
    server->writeInstallation(store->work.path(), QStringLiteral("1"));
    before = shown().size();
    EXPECT_TRUE(run(*f, QStringLiteral("2024/05/01")).isEmpty());
    EXPECT_EQ(shown().mid(before),
              QStringList{QStringLiteral("無法與雲端主機連線，請確認連線後再行存檔")});
    EXPECT_TRUE(f->isVisible());
}

MEMBERPOS_BOTH_ENGINES(DailyPrepaid);

MEMBERPOS_BOTH_ENGINES(DailySummary);

} // namespace
