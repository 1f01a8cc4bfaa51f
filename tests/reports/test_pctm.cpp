// The member list on both engines, printed to PDF through its icons and read back: the
// range, an address no member has, the member kind (trailing blanks aside, letter case
// counted, "全部" when none is given), the salesperson filter and an empty name for a
// member without one, the address layout, the kind picker with the blank kind as a row,
// the salesperson icon filling the name, and the screenshots.
#include "report_fixture.h"

#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "reports/pctm.h"
#include "support/picker_driver.h"

#include <QButtonGroup>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::test;
using reports::Pctm;

namespace {

class MemberList : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped())
            return;
        exec("INSERT INTO sales (salesno, salesname) VALUES ('S1', '業務甲')");
        for (auto [no, name, kind, addr, sales] :
             {std::tuple{"M1", "王一", "VIP", "台北市中山路1號", "S1"},
              std::tuple{"M2", "李二", "VIP", "台中市中山路2號", ""},
              std::tuple{"M3", "張三", "vip", "台北市民生路3號", "S9"},
              std::tuple{"M4", "陳四", "", "高雄市", "S1"}})
            exec("INSERT INTO ctm (ctmno, ctmname, ctmkname, addressc, salesno) VALUES (?, ?, ?, "
                 "?, ?)",
                 {std::string(no), std::string(name), std::string(kind), std::string(addr),
                  std::string(sales)});
        framework::installReportRunner();
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = store->work.file(QStringLiteral("printed.pdf"));
        p.setOutputFileName(pdf);
    }
    std::unique_ptr<Pctm> open()
    {
        auto f = std::make_unique<Pctm>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // The printed text, or "" when nothing was printed.
    QString print(Pctm& f)
    {
        QFile::remove(pdf);
        click(f.printImage);
        return QFile::exists(pdf) ? pdfPages(pdf).join(u'\n') : QString();
    }
    // The member codes the export handed out.
    QStringList exportedCodes(Pctm& f)
    {
        exported.clear();
        click(f.exportImage);
        QStringList out;
        for (const auto& r : exportedRows())
            out << r["ctmno"] + "|" + r["salesname"];
        return out;
    }
    QString pdf;
};

TEST_P(MemberList, FiltersAndWhatTheLayoutSees)
{
    auto f = open();
    EXPECT_EQ(f->windowTitle(), "日商品統計表");
    EXPECT_EQ(f->members->xbeginno()->text().trimmed(), "M1");
    EXPECT_EQ(f->members->xendno()->text().trimmed(), "M4");
    // Every member, a missing or unknown salesperson with an empty name; the kind "全部".
    EXPECT_EQ(exportedCodes(*f), (QStringList{"M1|業務甲", "M2|", "M3|", "M4|業務甲"}));
    EXPECT_TRUE(fields.contains("addressc") && fields.contains("idno1"));
    QString page = print(*f);
    EXPECT_TRUE(page.contains(QStringLiteral("類別: 全部"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("陳四")));

    struct Case {
        const char* address;
        const char* kind;
        const char* salesno;
        QStringList codes;
    };
    const std::vector<Case> cases{
        {"中山路", "", "", {"M1|業務甲", "M2|"}},
        {"", "VIP  ", "", {"M1|業務甲", "M2|"}}, // trailing blanks aside; "vip" is another
        {"", "vip", "", {"M3|"}},
        {"", "", "S1", {"M1|業務甲", "M4|業務甲"}},
        {"台北", "VIP", "S1", {"M1|業務甲"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.address) + "/" + k.kind + "/" + k.salesno);
        f->address->setFocus();
        typeInto(f->address->text1(), QString::fromUtf8(k.address));
        typeInto(f->kind, QString::fromUtf8(k.kind));
        typeInto(f->salesno->text1(), QString::fromUtf8(k.salesno));
        EXPECT_EQ(exportedCodes(*f), k.codes);
    }
    page = print(*f);
    EXPECT_TRUE(page.contains(QStringLiteral("類別: VIP"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("地址: 台北")));
    EXPECT_FALSE(page.contains(QStringLiteral("李二")));

    // An address no member has: nothing, whatever else is given.
    typeInto(f->address->text1(), QStringLiteral("花蓮"));
    EXPECT_EQ(print(*f), QString());
    EXPECT_EQ(shown().last(), "無資料");
}

TEST_P(MemberList, AddressLayout)
{
    auto f = open();
    click(f->printType->button(2));
    const QString page = print(*f);
    EXPECT_TRUE(page.contains(QStringLiteral("通訊地址"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("台中市中山路2號")));
}

TEST_P(MemberList, PickersFillTheFilters)
{
    auto f = open();
    QStringList listed;
    framework::setOpenObserver([&](framework::Stdforms& s) {
        if (s.formName() == u"lookctmkname") {
            auto* picker = qobject_cast<framework::Pickerform*>(&s);
            ASSERT_NE(picker, nullptr);
            QTimer::singleShot(0, picker, [&listed, picker] {
                const auto* model = picker->showgrid1()->model();
                for (int r = 0; r < model->rowCount(); ++r)
                    listed << model->index(r, 0).data().toString().trimmed();
                pickerAct(*picker, PickAct::TapCell, 1, 0);
            });
        } else if (s.formName() == u"seeksales") {
            auto* picker = qobject_cast<framework::Pickerform*>(&s);
            ASSERT_NE(picker, nullptr);
            QTimer::singleShot(0, picker,
                               [picker] { pickerAct(*picker, PickAct::DoubleClickCell, 0, 0); });
        }
    });
    click(f->kindPick);
    // The blank kind is a row of its own.
    EXPECT_EQ(listed, (QStringList{"", "VIP", "vip"}));
    EXPECT_EQ(f->kind->text(), "VIP");
    click(f->salesPick);
    EXPECT_EQ(f->salesno->text().trimmed(), "S1");
    EXPECT_EQ(f->salesname->text(), "業務甲");
    framework::setOpenObserver({});
}

TEST_P(MemberList, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open();
    framework::takeShots(f.get(), QStringLiteral("pctm"));
    drivers[QStringLiteral("scr_pctm")] = [](framework::Stdforms& s) {
        framework::takeShots(&s, QStringLiteral("scr_pctm"));
        s.reject();
    };
    click(f->funbar->adjbtn);
}

MEMBERPOS_BOTH_ENGINES(MemberList);

} // namespace
