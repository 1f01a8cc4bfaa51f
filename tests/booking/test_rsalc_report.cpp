// The booking report driven through its form on both engines: the rows it hands the
// layout (read back from its plain export) with the defaults, each check-in state (by
// the tick alone), the slot range over the last slot, an emptied upper bound, members and
// goods no longer stored, goods codes of twenty characters under the default bound, a
// first date after the second; the layout it ships and the screenshots.
#include "rsalc_fixture.h"

#include "booking/pdayrsalc.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"

#include <QFile>
#include <QRadioButton>

using namespace memberpos;
using namespace memberpos::test;
using booking::Pdayrsalc;

namespace {

class RsalcReport : public BookingTest {
protected:
    void SetUp() override
    {
        BookingTest::SetUp();
        if (IsSkipped())
            return;
        QDir().mkpath(store->work.file(QStringLiteral("prg")));
        previousOpener = framework::setFileOpener([this](const QString& path) {
            exported << path;
            return true;
        });
        fiveSlots();
        addBooking("R1", "2024-05-20", "A10", "G1", "01", "02", 1, "2024-05-20");
        addBooking("R2", "2024-05-20", "A1", kLongGoods, "02", "03", 1, "2024-05-20");
        addBooking("R3", "2024-05-20", "A1", "G1", "04", "05", 0, "2024-05-20");
        addBooking("R4", "2024-05-20", "GONE", "GONEGOODS", "01", "09", 1);
        addBooking("R5", "2024-05-21", "A1", "G1", "01", "01", 1);
    }
    void TearDown() override
    {
        framework::setFileOpener(previousOpener);
        BookingTest::TearDown();
    }
    std::unique_ptr<Pdayrsalc> open()
    {
        auto f = std::make_unique<Pdayrsalc>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // The rows handed over: number|date|member|goods|first|last|name|goods name|times.
    QStringList run(Pdayrsalc& f)
    {
        exported.clear();
        click(f.toolbar->exportbtn);
        QStringList out;
        if (exported.isEmpty())
            return {QStringLiteral("(nothing exported)")};
        QFile csv(exported.first());
        EXPECT_TRUE(csv.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
        QString head = lines.value(0);
        if (head.startsWith(QChar(0xFEFF)))
            head.remove(0, 1);
        EXPECT_EQ(head.toStdString(), "tradeno,datadate,ctmno,goodno,brtno,ertno,remark,rtlist,"
                                      "chkmk,chkdate,ctmname,goodname,rbtime,retime");
        for (const QString& l : lines.mid(1)) {
            if (l.isEmpty())
                continue;
            const QStringList v = l.split(u',');
            out << QStringList{v[0],  v[1],  v[2],
                               v[3],  v[4],  v[5],
                               v[10], v[11], v[12] + u'-' + v[13]}
                       .join(u'|');
        }
        return out;
    }

    QStringList exported;
    framework::FileOpener previousOpener;
};

TEST_P(RsalcReport, TheDefaultsListTheCheckedInBookingsOfTheDayAtFullGoodsWidth)
{
    auto f = open();
    EXPECT_EQ(f->dates->xbeginno()->text(), QStringLiteral("2024/05/20"));
    EXPECT_EQ(f->goods->xbeginno()->text().trimmed(), QString());
    EXPECT_EQ(f->goods->xendno()->text().trimmed(), QString::fromLatin1(kLongGoods))
        << "the upper bound keeps every character of the largest code";
    EXPECT_EQ(f->members->xendno()->text().trimmed(), QStringLiteral("A10"));
    EXPECT_EQ(f->slotRange->xendno()->text().trimmed(), QStringLiteral("05"));
    EXPECT_TRUE(f->checkedIn->isChecked());
    // R4's member is after A10 and its last slot after 05: outside the default bounds.
    EXPECT_EQ(run(*f), (QStringList{"R2|2024-05-20|A1|" + QString::fromLatin1(kLongGoods) +
                                        "|02|03|甲|長代號場地|10:00-12:00",
                                    "R1|2024-05-20|A10|G1|01|02|乙|羽球場|09:00-11:00"}));
}

TEST_P(RsalcReport, Conditions)
{
    struct Case {
        const char* name;
        int state;             // 1 checked in, 2 not, 3 all
        const char* slotsFrom; // typed over the default
        const char* slotsTo;
        const char* memberTo;
        const char* goodsTo;
        const char* to; // the second date
        QStringList numbers;
    };
    const Case cases[] = {
        {"未報到 by the tick alone, though a date is typed",
         2,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         {"R3"}},
        {"全部", 3, nullptr, nullptr, nullptr, nullptr, nullptr, {"R2", "R3", "R1"}},
        {"slots 03 to 05 take the bookings whose last slot lies there",
         3,
         "03",
         "05",
         nullptr,
         nullptr,
         nullptr,
         {"R2", "R3"}},
        {"an emptied upper member bound leaves the blank members only",
         3,
         nullptr,
         nullptr,
         "",
         nullptr,
         nullptr,
         {}},
        {"members and goods no longer stored, without names",
         3,
         nullptr,
         "09",
         "Z",
         "Z",
         nullptr,
         {"R2", "R3", "R1", "R4"}},
        {"a first date after the second", 3, nullptr, nullptr, nullptr, nullptr, "2024/05/19", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Codes beyond what is stored are refused by the range fields; the ones the bounds
        // need are typed straight into them as a stored value would stand.
        auto f = open();
        (c.state == 1 ? f->checkedIn : c.state == 2 ? f->notCheckedIn : f->all)->click();
        const auto put = [](QLineEdit* e, const char* v) {
            if (v)
                e->setText(QString::fromUtf8(v));
        };
        put(f->slotRange->xbeginno(), c.slotsFrom);
        put(f->slotRange->xendno(), c.slotsTo);
        put(f->members->xendno(), c.memberTo);
        put(f->goods->xendno(), c.goodsTo);
        put(f->dates->xendno(), c.to);
        QStringList numbers;
        for (const QString& row : run(*f))
            numbers << row.section(u'|', 0, 0);
        EXPECT_EQ(numbers, c.numbers);
        if (c.numbers.contains(QStringLiteral("R4"))) {
            const QStringList rows = run(*f);
            EXPECT_EQ(rows.last(), QStringLiteral("R4|2024-05-20|GONE|GONEGOODS|01|09|||09:00-"));
        }
    }
}

TEST_P(RsalcReport, Screenshots)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    auto f = open();
    framework::takeShots(f.get(), QStringLiteral("pdayrsalc"));
    // Its adjust window, as the program-adjust picture opens it.
    bool adjusted = false;
    drivers[QStringLiteral("scr_pdayrsalc")] = [&adjusted](framework::Stdforms& s) {
        adjusted = true;
        framework::takeShots(&s, QStringLiteral("scr_pdayrsalc"));
        s.reject();
    };
    click(f->toolbar->prgsetbtn);
    EXPECT_TRUE(adjusted);
}

} // namespace

MEMBERPOS_BOTH_ENGINES(RsalcReport);
