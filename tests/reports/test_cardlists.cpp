// The card issue and card expiry lists on both engines, through their icons: lost and
// unissued cards listed, a card without an owner outside the preset member range, a card
// whose member is gone listed without a name, a kind prefix, an empty end date only under
// an empty from-date, the days left counted from the computer's date (set through the
// report clock) while the to-date preset follows the business date, nothing found, the
// printed lists read back, and the screenshots.
#include "report_fixture.h"

#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "reports/cardlists.h"

#include <QFile>
#include <QLineEdit>
#include <QPrinter>

using namespace memberpos;
using namespace memberpos::test;
using reports::Pdayvexpire;
using reports::Pvipcnast;

namespace {

class CardLists : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        member("M1", "王一");
        member("M2", "李二");
        exec("UPDATE ctm SET tel1 = '02-1234' WHERE ctmno = 'M1'");
        framework::installReportRunner();
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = store->work.file(QStringLiteral("printed.pdf"));
        p.setOutputFileName(pdf);
    }
    void TearDown() override
    {
        reports::setReportClock({});
        ReportTest::TearDown();
    }
    void cardRow(const std::string& vipno, const std::string& ctmno, const std::string& end,
                 const std::string& kind = {}, int lost = 0, const std::string& issued = {})
    {
        exec("INSERT INTO vipcnast (vipno, ctmno, eatvdate, vipkind, losemark, issueday) VALUES "
             "(?, ?, ?, ?, ?, ?)",
             {vipno, ctmno, end, kind, std::int64_t(lost), issued});
    }
    // vipno|name of each row exported (with `extra` appended from that field).
    QStringList run(input::PictureButton* exportIcon, const char* extra = nullptr)
    {
        exported.clear();
        click(exportIcon);
        QStringList out;
        for (const auto& r : exportedRows())
            out << r["vipno"] + "|" + r["ctmname"] + (extra ? "|" + r[extra] : QString());
        return out;
    }
    QString print(input::PictureButton* printIcon)
    {
        QFile::remove(pdf);
        click(printIcon);
        return QFile::exists(pdf) ? pdfPages(pdf).join(u'\n') : QString();
    }
    QString pdf;
};

TEST_P(CardLists, IssueList)
{
    cardRow("C1", "M1", "2024-06-30", "VIPGOLD", 1, "2024-01-01"); // lost
    cardRow("C2", "M2", "2024-05-21", "VIP");                      // not issued yet
    cardRow("C3", "", "2024-05-25", "NORMAL");                     // no owner
    cardRow("C4", "M15", "2024-05-19", "VIPX");                    // its member is gone
    cardRow("C5", "M1", "", "VIP");                                // no end date
    auto f = std::make_unique<Pvipcnast>(nullptr, QVariantList{});
    ASSERT_TRUE(showAndActivate(*f));
    EXPECT_EQ(f->windowTitle(), "");
    EXPECT_EQ(f->dates->xbeginno()->text(), "") << "the empty end date is the earliest";
    EXPECT_EQ(f->dates->xendno()->text(), "2024/06/30");
    EXPECT_EQ(run(f->exportImage, "tel1"),
              (QStringList{"C1|王一|02-1234", "C2|李二|", "C4||", "C5|王一|02-1234"}));
    typeInto(f->members->xbeginno(), QString());
    EXPECT_EQ(run(f->exportImage).first(), "C1|王一");
    EXPECT_EQ(run(f->exportImage).size(), 5) << "the card without an owner comes in";
    struct Case {
        const char* kind;
        const char* from;
        QStringList cards;
    };
    for (const Case& k :
         {Case{"VIP", "", {"C1|王一", "C2|李二", "C4|", "C5|王一"}}, Case{"VIPG", "", {"C1|王一"}},
          Case{"", "2024/05/20", {"C1|王一", "C2|李二", "C3|"}}}) {
        SCOPED_TRACE(k.kind);
        typeInto(f->kind, QString::fromUtf8(k.kind));
        typeInto(f->dates->xbeginno(), QString::fromUtf8(k.from));
        EXPECT_EQ(run(f->exportImage), k.cards);
    }
    const QString page = print(f->printImage);
    EXPECT_TRUE(page.contains(QStringLiteral("開卡資料列印"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("全部")));
    EXPECT_TRUE(page.contains(QStringLiteral("李二")));
    typeInto(f->kind, QStringLiteral("NONE"));
    EXPECT_EQ(print(f->printImage), QString());
    EXPECT_EQ(shown().last(), "無資料");
}

TEST_P(CardLists, ExpiryListCountsDaysFromTheComputersDate)
{
    // The computer's date is a day past the business date.
    reports::setReportClock([] { return QDate(2024, 5, 21); });
    cardRow("E1", "M1", "2024-05-22", "", 1);
    cardRow("E2", "M1", "2024-05-21");
    cardRow("E3", "M2", "2024-05-20");
    cardRow("E4", "M15", "2024-05-19");
    cardRow("E5", "", "");
    auto f = std::make_unique<Pdayvexpire>(nullptr, QVariantList{});
    ASSERT_TRUE(showAndActivate(*f));
    EXPECT_FALSE(f->funbar->helpbtn->isVisible());
    EXPECT_EQ(f->members->xbeginno()->text().trimmed(), "");
    EXPECT_EQ(f->dates->xendno()->text(), "2024/05/20") << "the business date";
    // The presets: the cards ended by the business date, without an owner or an end too.
    EXPECT_EQ(run(f->exportImage, "lastdays"), (QStringList{"E3|李二|0", "E4||-1", "E5||0"}));
    typeInto(f->dates->xendno(), QStringLiteral("2024/06/30"));
    EXPECT_EQ(run(f->exportImage, "lastdays"),
              (QStringList{"E1|王一|2", "E2|王一|1", "E3|李二|0", "E4||-1", "E5||0"}));
    const QString page = print(f->printImage);
    EXPECT_TRUE(page.contains(QStringLiteral("卡號到期資料列印"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("-1")));
    // A blank member to-value: only the cards without an owner.
    typeInto(f->members->xendno(), QString());
    EXPECT_EQ(run(f->exportImage), (QStringList{"E5|"}));
    typeInto(f->dates->xendno(), QStringLiteral("2024/01/01"));
    typeInto(f->dates->xbeginno(), QStringLiteral("2024/01/01"));
    EXPECT_EQ(print(f->printImage), QString());
    EXPECT_EQ(shown().last(), "查無資料");
}

TEST_P(CardLists, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    cardRow("C1", "M1", "2024-06-30");
    for (const char* name : {"pvipcnast", "pdayvexpire"}) {
        std::unique_ptr<reports::ReportScreen> f;
        if (QLatin1String(name) == QLatin1String("pvipcnast"))
            f = std::make_unique<Pvipcnast>(nullptr, QVariantList{});
        else
            f = std::make_unique<Pdayvexpire>(nullptr, QVariantList{});
        ASSERT_TRUE(showAndActivate(*f));
        framework::takeShots(f.get(), QLatin1String(name));
        const QString adjust = QStringLiteral("scr_") + QLatin1String(name);
        drivers[adjust] = [adjust](framework::Stdforms& s) {
            framework::takeShots(&s, adjust);
            s.reject();
        };
        click(f->funbar->adjbtn);
    }
}

MEMBERPOS_BOTH_ENGINES(CardLists);

} // namespace
