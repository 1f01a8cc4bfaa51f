// The card points movement report driven through its form on both engines over one shop's
// history: bills before and inside the period, a voided bill, a bill without a card and one
// with an unknown card, door notes, a transfer and a class attendance bill. The rows it
// hands the layout (read back from its plain export) with their opening lines and running
// balances, the conditions, the last balances against the cards after a recomputation, a
// printed page, its adjust window and the screenshots.
#include "gate_fixture.h"

#include "booking/messages.h"
#include "booking/pdaypoint.h"
#include "booking/register.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "input/adjustwindow.h"
#include "input/touchwidgets.h"
#include "members/register.h"
#include "points/balances.h"
#include "support/forms.h"
#include "support/picker_driver.h"
#include "support/report.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::test;
using booking::Pdaypoint;
namespace bmsg = booking::msg;

namespace {

constexpr char kLong[] = "X123456789012345678901234567890123456789"; // 40 characters

class PointReport : public GateFixture {
public:
    void SetUp() override
    {
        GateFixture::SetUp();
        if (IsSkipped())
            return;
        auto& g = core::globals();
        g._xtoday = QDate(2024, 5, 20);
        g._xtemppath = store->work.file(QStringLiteral("temp")) + QLatin1Char('/');
        QDir().mkpath(store->work.file(QStringLiteral("temp")));
        QDir().mkpath(store->work.file(QStringLiteral("prg")));
        core::setMark(core::marks::date_type, QStringLiteral("2"));
        core::setMark(core::marks::qty_decimals, QStringLiteral("0"));
        booking::registerBookingForms();
        members::registerMembersForms();
        input::registerAdjustWindows();
        previousOpener = framework::setFileOpener([this](const QString& path) {
            exported << path;
            return true;
        });
        addCard(kLong, "M1", "VISIT", 0);
        store->conn->exec("INSERT INTO goods (goodno, goodname) VALUES ('G1', '點數品'), "
                          "('C01', '瑜珈')");
        // P1 (M1): ten points before the period, a bill of two members inside it.
        bill("B001", "P1", 0, "2024-05-01", {{"M1", "G1", 2, "5"}});
        bill("B002", "P1", 0, "2024-05-12", {{"M1", "G1", 1, "3"}, {"M3", "G1", 1, "2"}});
        // Voided bills, before and inside the period, and bills without a known card.
        bill("B003", "P1", 1, "2024-05-13", {{"M1", "G1", 1, "100"}});
        bill("B004", "P1", 1, "2024-05-02", {{"M1", "G1", 1, "50"}});
        bill("B005", "", 0, "2024-05-12", {{"M1", "G1", 1, "7"}});
        bill("B006", "ZZ9", 0, "2024-05-12", {{"M1", "G1", 1, "7"}});
        // T1 (M2): a door charge of 30 before the period, a class attendance and a door
        // charge inside it.
        doorNote("D0001", "T1", "M2", "2024-05-01", "-30");
        attendance("B007", "T1", "M2", "2024-05-15", "-30");
        doorNote("D0002", "T1", "M2", "2024-05-16", "-5");
        // The long card: a line of 20.4 (20 by the quantity decimals) and a note of -20
        // before the period cancel out.
        bill("B008", kLong, 0, "2024-04-01", {{"M1", "G1", 1, "20.4"}});
        note("N0001", kLong, "M1", "2024-04-02", "-20");
        // X1 (M4): points before the period only.
        note("N0002", "X1", "M4", "2024-05-03", "8");
        // A transfer of 4 points from P1 to the long card, its note numbers of 15.
        points::Transfer t;
        t.oldCard = "P1";
        t.oldOwner = "M1";
        t.newCard = kLong;
        t.newOwner = "M1";
        t.quantity = *text::Decimal::parse("4");
        t.date = "2024-05-18";
        t.oldNote = "CP2024051800001";
        t.newNote = "CP2024051800002";
        store->conn->exec("UPDATE vipcnast SET pointqty = 100");
        EXPECT_EQ(points::transferPoints(*store->conn, t), points::TransferOutcome::Done);
    }
    void TearDown() override
    {
        framework::setFileOpener(previousOpener);
        for (const char* n : {"pdaymin", "pdaypoint", "scr_pdaypoint", "scr_pdaymin", "inmonitor"})
            framework::unregisterForm(QString::fromLatin1(n));
        GateFixture::TearDown();
    }
    struct Line {
        const char* ctmno;
        const char* goodno;
        int qty;
        const char* points;
    };
    void bill(const std::string& tradeno, const std::string& vipno, int outmark,
              const std::string& date, const std::vector<Line>& lines)
    {
        // The bill's points are its lines' points, as the counter's save sums them.
        text::Decimal points;
        for (const Line& l : lines)
            points = points + text::Decimal(l.qty) * *text::Decimal::parse(l.points);
        store->conn->exec("INSERT INTO outp (tradeno, vipno, ctmno, outmark, tradedate, "
                          "addpoint) VALUES (?, ?, ?, ?, ?, ?)",
                          {tradeno, vipno, std::string(lines.front().ctmno), std::int64_t{outmark},
                           date, points});
        std::int64_t pk = 0;
        for (const Line& l : lines)
            store->conn->exec("INSERT INTO opitem (tradeno, pkno, ctmno, goodno, tradeqty, "
                              "pointqty, gamount, tradedate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                              {tradeno, ++pk, std::string(l.ctmno), std::string(l.goodno),
                               std::int64_t{l.qty}, *text::Decimal::parse(l.points),
                               std::int64_t{10}, date});
    }
    // An attendance bill as the class check-ins store it: no money, the lesson named by
    // the line, the points on the line, the card on the bill only.
    void attendance(const std::string& tradeno, const std::string& vipno, const std::string& ctmno,
                    const std::string& date, const char* points)
    {
        store->conn->exec("INSERT INTO outp (tradeno, vipno, ctmno, tradedate, tradedate2, "
                          "tkname, addpoint) VALUES (?, ?, ?, ?, ?, '排課前台', ?)",
                          {tradeno, vipno, ctmno, date, date, *text::Decimal::parse(points)});
        store->conn->exec("INSERT INTO opitem (tradeno, pkno, line_no, ctmno, goodno, tradeqty, "
                          "pointqty, tradedate, scno, scpkno, mpteacher) VALUES (?, 1, 1, ?, "
                          "'C01', 1, ?, ?, 'S00001', 1, 'T01')",
                          {tradeno, ctmno, *text::Decimal::parse(points), date});
    }
    void note(const std::string& tradeno, const std::string& vipno, const std::string& ctmno,
              const std::string& date, const char* points)
    {
        store->conn->exec("INSERT INTO chgpoint (tradeno, datadate, vipno, ctmno, pointqty) "
                          "VALUES (?, ?, ?, ?, ?)",
                          {tradeno, date, vipno, ctmno, *text::Decimal::parse(points)});
    }
    // A door charge: the visit and its note, as the door's rules write them.
    void doorNote(const std::string& tradeno, const std::string& vipno, const std::string& ctmno,
                  const std::string& date, const char* points)
    {
        store->conn->exec("INSERT INTO mindata (vipno, ctmno, indate, mtime, outdate, mltime, "
                          "tradeno, vipkind, usepoint) VALUES (?, ?, ?, '10:00', ?, '11:00', ?, "
                          "'TIME', 30)",
                          {vipno, ctmno, date, date, tradeno});
        note(tradeno, vipno, ctmno, date, points);
    }
    std::unique_ptr<Pdaypoint> open()
    {
        auto f = std::make_unique<Pdaypoint>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // The rows handed to the layout: card|date|member|number|item|balance|add|use each.
    QStringList run(Pdaypoint& f)
    {
        exported.clear();
        click(f.toolbar->exportbtn);
        QStringList out;
        if (exported.isEmpty())
            return out;
        QFile csv(exported.first());
        EXPECT_TRUE(csv.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
        QString head = lines.value(0);
        if (head.startsWith(QChar(0xFEFF)))
            head.remove(0, 1);
        EXPECT_EQ(head.toStdString(), "vipno,datadate,ctmno,tradeno,goodno,pointqty,gamount,"
                                      "addpoint,usepoint,ctmname,goodname,vipkind");
        for (const QString& l : lines.mid(1)) {
            if (l.isEmpty())
                continue;
            const QStringList v = l.split(u',');
            QString card = v[0];
            if (card == QLatin1String(kLong))
                card = QStringLiteral("LONG");
            out << QStringList{card, v[1], v[2], v[3], v[4], v[5], v[7], v[8]}.join(u'|');
        }
        return out;
    }
    void period(Pdaypoint& f, const char* from, const char* to)
    {
        typeInto(f.dates->xbeginno(), QString::fromLatin1(from));
        typeInto(f.dates->xendno(), QString::fromLatin1(to));
    }

    QStringList exported;
    framework::FileOpener previousOpener;
    core::ScopedScriptedMessages msgs;
};

TEST_P(PointReport, OpeningsMovementsAndBalancesPerCard)
{
    auto f = open();
    EXPECT_EQ(f->dates->xbeginno()->text(), "2024/05/20");
    EXPECT_EQ(f->dates->xendno()->text(), "2024/05/20");
    EXPECT_EQ(f->cards->xbeginno()->text().trimmed(), "F1");
    EXPECT_EQ(f->cards->xendno()->text().trimmed(), kLong) << "the largest card, whole";
    EXPECT_EQ(f->members->xbeginno()->text(), "");
    period(*f, "2024/05/10", "2024/05/20");
    EXPECT_EQ(run(*f), (QStringList{
                           // ten before; the bill's two lines whoever their member; the
                           // transfer's note number cut to ten; the voided bills nowhere
                           "P1|2024-05-09|M1|前期||10|10|0",
                           "P1|2024-05-12|M1|B002|G1|13|3|0",
                           "P1|2024-05-12|M3|B002|G1|15|2|0",
                           "P1|2024-05-18|M1|CP20240518||11|0|4",
                           // an opening of -30, then the attendance and the door charge
                           "T1|2024-05-09|M2|前期||-30|0|30",
                           "T1|2024-05-15|M2|B007|C01|-60|0|30",
                           "T1|2024-05-16|M2|D0002||-65|0|5",
                           // an opening line alone
                           "X1|2024-05-09|M4|前期||8|8|0",
                           // sums that cancel (20.4 counted as 20), then the transfer in
                           "LONG|2024-05-09|M1|前期||0|0|0",
                           "LONG|2024-05-18|M1|CP20240518||4|4|0",
                       }));
}

TEST_P(PointReport, Conditions)
{
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* memberTo;
        const char* kind;
        const char* cardTo;
        QStringList rows; // card|number|balance
    };
    const Case cases[] = {
        {"members up to M1: the line's member in the period, the owner in the opening",
         "2024/05/10",
         "2024/05/20",
         "M1",
         "",
         "",
         {"P1|前期|10", "P1|B002|13", "P1|CP20240518|9", "LONG|前期|0", "LONG|CP20240518|4"}},
        {"the card's present kind, compared whole",
         "2024/05/10",
         "2024/05/20",
         "",
         "VISIT",
         "",
         {"P1|前期|10", "P1|B002|13", "P1|B002|15", "P1|CP20240518|11", "LONG|前期|0",
          "LONG|CP20240518|4"}},
        {"a kind no card has", "2024/05/10", "2024/05/20", "", "VIS", "", {}},
        {"a card bound of ten characters leaves the longer number out",
         "2024/05/10",
         "2024/05/20",
         "",
         "",
         "X123456789",
         {"P1|前期|10", "P1|B002|13", "P1|B002|15", "P1|CP20240518|11", "T1|前期|-30",
          "T1|B007|-60", "T1|D0002|-65", "X1|前期|8"}},
        {"a reversed period: the openings alone",
         "2024/05/13",
         "2024/05/12",
         "",
         "",
         "",
         {"P1|前期|15", "T1|前期|-30", "X1|前期|8", "LONG|前期|0"}},
        {"a period before any history", "2024/01/02", "2024/01/01", "", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = open();
        period(*f, c.from, c.to);
        if (*c.memberTo)
            typeInto(f->members->xendno(), QString::fromLatin1(c.memberTo));
        if (*c.cardTo)
            typeInto(f->cards->xendno(), QString::fromLatin1(c.cardTo));
        typeInto(f->kind, QString::fromLatin1(c.kind));
        const auto before = msgs->shown().size();
        QStringList rows;
        for (const QString& r : run(*f))
            rows << QStringList{r.section(u'|', 0, 0), r.section(u'|', 3, 3), r.section(u'|', 5, 5)}
                        .join(u'|');
        EXPECT_EQ(rows.join(u' ').toStdString(), c.rows.join(u' ').toStdString());
        if (c.rows.isEmpty()) {
            ASSERT_GT(msgs->shown().size(), before);
            EXPECT_EQ(msgs->last().text, core::text(bmsg::noData).mid(1));
        }
    }
}

// Every card's last balance is what a recomputation of the cards from their live bills
// and notes sets: a voided bill counts in neither.
TEST_P(PointReport, LastBalancesAgreeWithTheCardsAfterARecomputation)
{
    core::setMark(core::marks::qty_decimals, QStringLiteral("3"));
    ASSERT_EQ(points::recomputeBalances(*store->conn, {"", "ZZZZZZZZZZ"}, false),
              points::RecomputeOutcome::Done);
    auto f = open();
    period(*f, "2025/01/01", "2024/12/31");
    QStringList last;
    for (const QString& r : run(*f))
        last << r.section(u'|', 0, 0) + u'=' + r.section(u'|', 5, 5);
    EXPECT_EQ(last.join(u' ').toStdString(), "P1=11 T1=-65 X1=8 LONG=4.4");
    QString cards;
    auto r = store->conn->query("SELECT vipno, pointqty FROM vipcnast WHERE vipno IN ('P1', "
                                "'T1', 'X1', ?) ORDER BY vipno",
                                {std::string(kLong)});
    QStringList stored;
    while (r->next()) {
        QString card = QString::fromStdString(db::asText(r->value(0)));
        if (card == QLatin1String(kLong))
            card = QStringLiteral("LONG");
        stored << card + u'=' + QString::number(db::asDecimal(r->value(1)).toDouble(), 'g', 15);
    }
    EXPECT_EQ(stored.join(u' ').toStdString(), "P1=11 T1=-65 X1=8 LONG=4.4");
}

// The kind picker lists the cards' kinds in order; the kind tapped goes into the field,
// and a cancelled picker leaves the field as it was.
TEST_P(PointReport, TheKindPicker)
{
    auto f = open();
    QStringList listed;
    PickAct act = PickAct::TapCell;
    framework::setOpenObserver([&](framework::Stdforms& s) {
        if (s.formName() != u"lookvipkind")
            return;
        auto* picker = qobject_cast<framework::Pickerform*>(&s);
        ASSERT_NE(picker, nullptr);
        QTimer::singleShot(0, picker, [&listed, act, picker] {
            const auto* model = picker->showgrid1()->model();
            listed.clear();
            for (int r = 0; r < model->rowCount(); ++r)
                listed << model->index(r, 0).data().toString().trimmed();
            pickerAct(*picker, act, 1, 0);
        });
    });
    click(f->kindPick);
    EXPECT_EQ(listed, (QStringList{"FREE", "OTHER", "TIME", "VISIT"}));
    EXPECT_EQ(f->kind->text(), "OTHER");
    act = PickAct::CancelImage;
    click(f->kindPick);
    EXPECT_EQ(f->kind->text(), "OTHER");
    framework::setOpenObserver({});
    const auto rows = run(*f);
    EXPECT_EQ(rows, (QStringList{"X1|2024-05-19|M4|前期||8|8|0"}));
}

TEST_P(PointReport, APrintedPageFromTheShippedLayout)
{
    QPrinter& p = framework::currentPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = store->work.file(QStringLiteral("printed.pdf"));
    p.setOutputFileName(pdf);
    auto f = open();
    period(*f, "2024/05/10", "2024/05/20");
    click(f->toolbar->prtbtn);
    framework::resetCurrentPrinterToDefault();
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString page = pages.first().simplified();
    for (const char* seen :
         {"儲值扣款明細表", "卡號 P1", "2024-05-09 前期 M1 會員M1 0 10 0 10",
          "2024-05-18 CP20240518 M1 會員M1 0 0 4 11", "2024-05-16 D0002 M2 會員M2 0 0 5 -65",
          "本卡小計 0 65", "第1頁/共1頁"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(seen))) << seen << "\n" << page.toStdString();
}

TEST_P(PointReport, TheAdjustButtonOpensItsWindowWithThreeOptions)
{
    auto f = open();
    bool seen = false;
    framework::setOpenObserver([&seen](framework::Stdforms& s) {
        auto* adjust = qobject_cast<input::AdjustWindow*>(&s);
        if (!adjust)
            return;
        seen = true;
        EXPECT_EQ(adjust->spec().name, "scr_pdaypoint");
        EXPECT_TRUE(adjust->spec().threeOptions);
        EXPECT_EQ(adjust->layoutFile(), "rpt/rpdaypoint.json");
        EXPECT_EQ(adjust->exportProgramFile(), "prg/ex_pdaypoint.js");
        QTimer::singleShot(0, adjust, [adjust] {
            if (!framework::shotsFolder().isEmpty() && GetParam() == db::Engine::Sqlite)
                framework::takeShots(adjust, QStringLiteral("scr_pdaypoint"));
            adjust->reject();
        });
    });
    click(f->toolbar->prgsetbtn);
    framework::setOpenObserver({});
    EXPECT_TRUE(seen);
}

TEST_P(PointReport, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open();
    framework::takeShots(f.get(), QStringLiteral("pdaypoint"));
}

MEMBERPOS_BOTH_ENGINES(PointReport);

} // namespace
