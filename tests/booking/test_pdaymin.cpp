// The entry and exit report driven through its form on both engines: the rows it hands
// the layout (read back from its plain export), with the defaults, both forms of the time
// bounds, the kind recorded on the visit at its full width, card numbers longer than ten
// characters, the member range, the order and nothing found; its adjust window and the
// screenshots.
#include "gate_fixture.h"

#include "booking/messages.h"
#include "booking/pdaymin.h"
#include "booking/register.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "framework/screenshots.h"
#include "input/adjustwindow.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "support/forms.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::test;
using booking::Pdaymin;
namespace bmsg = booking::msg;

namespace {

// It sorts after X1 and so is the largest card: the default upper card bound, and the last row of
// its date. The first ten characters alone would make a different, smaller number.
constexpr char kLong[] = "X123456789012345678901234567890123456789"; // 40 characters

// The fixture swaps the program's file opener for one that notes the path, so a test can click
// export and read the written file back. SetUp stores six visits on 2024-05-20 and three on the
// day before. The opener and the registered forms are shared by the whole process, so TearDown has
// to undo both.
class Report : public GateFixture {
public:
    void SetUp() override
    {
        GateFixture::SetUp();
        // A skip in the base SetUp only ends that function, so it is checked again here before the
        // store is used.
        if (IsSkipped())
            return;
        auto& g = core::globals();
        // A fixed business date keeps the form's default period at 2024/05/20 whatever the clock
        // says.
        g._xtoday = QDate(2024, 5, 20);
        g._xtemppath = store->work.file(QStringLiteral("temp")) + QLatin1Char('/');
        QDir().mkpath(store->work.file(QStringLiteral("temp")));
        QDir().mkpath(store->work.file(QStringLiteral("prg")));
        core::setMark(core::marks::date_type, QStringLiteral("2"));
        booking::registerBookingForms();
        input::registerAdjustWindows();
        // The lambda holds this fixture's address, so the previous opener is kept to be put back
        // before the fixture goes.
        previousOpener = framework::setFileOpener([this](const QString& path) {
            exported << path;
            return true;
        });
        addCard(kLong, "M1", "VISIT", 100);
        // The visits are stored out of report order, so the order a test sees comes from the
        // report and not from the inserts. Only this one has an exit time.
        visit("P1", "M1", "2024-05-20", "09:00", "VISIT", "10:00");
        visit("P1", "M1", "2024-05-20", "09:30", "VISIT");
        // These two kinds differ only in their 17th character; a comparison cut shorter than that
        // would list both when one is asked for.
        visit("T1", "M2", "2024-05-20", "18:00", "KIND-ABCDEFGHIJ-1");
        visit("T1", "M2", "2024-05-20", "18:30", "KIND-ABCDEFGHIJ-2");
        visit(kLong, "M1", "2024-05-20", "12:00", "VISIT");
        visit("F1", "M3", "2024-05-19", "12:00", "FREE");
        visit("X1", "M4", "2024-05-20", "23:59", "OTHER");
        visit("P1", "M1", "2024-05-19", "08:00", "VISIT");
        visit("X1", "M4", "2024-05-19", "07:00", "OTHER");
    }
    void TearDown() override
    {
        framework::setFileOpener(previousOpener);
        for (const char* n : {"pdaymin", "scr_pdaymin", "inmonitor"})
            framework::unregisterForm(QString::fromLatin1(n));
        GateFixture::TearDown();
    }
    // An empty out leaves exit date and exit time both empty; otherwise the exit falls on the
    // entry date.
    void visit(const std::string& vipno, const std::string& ctmno, const std::string& date,
               const std::string& time, const std::string& kind, const std::string& out = {})
    {
        store->conn->exec(
            "INSERT INTO mindata (vipno, ctmno, indate, mtime, outdate, mltime, "
            "vipkind, usepoint) VALUES (?, ?, ?, ?, ?, ?, ?, 10)",
            {vipno, ctmno, date, time, out.empty() ? std::string() : date, out, kind});
    }
    std::unique_ptr<Pdaymin> open()
    {
        auto f = std::make_unique<Pdaymin>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // The rows the report handed over: card|member|entry date|time|exit|kind|name each.
    QStringList run(Pdaymin& f)
    {
        // Emptied first, so a run that exports nothing gives an empty list and not the rows of the
        // run before.
        exported.clear();
        click(f.toolbar->exportbtn);
        QStringList out;
        if (exported.isEmpty())
            return out;
        QFile csv(exported.first());
        EXPECT_TRUE(csv.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
        QString head = lines.value(0);
        // A byte order mark left in front of the first column name would fail the header
        // comparison.
        if (head.startsWith(QChar(0xFEFF)))
            head.remove(0, 1);
        // The fixed header is what makes the column numbers below valid: 5 is the exit time, 9 the
        // kind and 13 the member's name.
        EXPECT_EQ(head.toStdString(),
                  "vipno,ctmno,indate,mtime,outdate,mltime,tradeno,useqty,useqty2,vipkind,"
                  "tvipno,usepoint,fstatus,ctmname");
        for (const QString& l : lines.mid(1)) {
            if (l.isEmpty())
                continue;
            // A plain split is enough while no fixture value holds a comma; one that did would
            // shift the columns after it.
            const QStringList v = l.split(u',');
            out << QStringList{v[0], v[1], v[2], v[3], v[5], v[9], v[13]}.join(u'|');
        }
        return out;
    }

    QStringList exported;
    framework::FileOpener previousOpener;
    core::ScopedScriptedMessages msgs;
};

TEST_P(Report, DefaultsTheBusinessDateEveryTimeEveryCardEvenLongOnes)
{
    auto f = open();
    EXPECT_EQ(f->dates->xbeginno()->text(), "2024/05/20");
    EXPECT_EQ(f->dates->xendno()->text(), "2024/05/20");
    // An empty start with an end of 2400 bounds nothing, so the visit at 23:59 is listed too.
    EXPECT_EQ(f->fromTime->text(), "");
    EXPECT_EQ(f->toTime->text(), "2400");
    EXPECT_EQ(f->cards->xbeginno()->text().trimmed(), "F1");
    EXPECT_EQ(f->cards->xendno()->text().trimmed(), kLong) << "compared at the full 40";
    EXPECT_EQ(f->members->xbeginno()->text().trimmed(), "");
    EXPECT_TRUE(f->byDate->isChecked());
    const QString longRow = QString::fromLatin1(kLong) + "|M1|2024-05-20|12:00||VISIT|會員M1";
    // Date comes first, then card, then time: the long card's 12:00 follows X1's 23:59. The visits
    // of the 19th stay out, and a visit without an exit shows an empty field.
    EXPECT_EQ(run(*f), (QStringList{"P1|M1|2024-05-20|09:00|10:00|VISIT|會員M1",
                                    "P1|M1|2024-05-20|09:30||VISIT|會員M1",
                                    "T1|M2|2024-05-20|18:00||KIND-ABCDEFGHIJ-1|會員M2",
                                    "T1|M2|2024-05-20|18:30||KIND-ABCDEFGHIJ-2|會員M2",
                                    "X1|M4|2024-05-20|23:59||OTHER|會員M4", longRow}));
}

// Each case opens a new form, so whatever it doesn't type keeps its default, and a case without
// fromDate covers the 20th alone.
TEST_P(Report, ConditionsAndOrder)
{
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* kind;
        const char* memberTo;
        bool byCard;
        QStringList times; // the entry times listed, in order
        const char* fromDate = "";
    };
    // Both time bounds are inclusive: 0930 to 1800 keeps 09:30, 18:00 and the long card's 12:00,
    // and drops 09:00, 18:30 and 23:59.
    const Case cases[] = {
        {"times typed as four digits", "0930", "1800", "", "", false, {"09:30", "18:00", "12:00"}},
        {"the same times typed with colons",
         "09:30",
         "18:00",
         "",
         "",
         false,
         {"09:30", "18:00", "12:00"}},
        {"an empty start and an end of 24:00 take every time",
         "",
         "24:00",
         "",
         "",
         false,
         {"09:00", "09:30", "18:00", "18:30", "23:59", "12:00"}},
        {"the kind recorded on the visit, at its full width",
         "",
         "2400",
         "KIND-ABCDEFGHIJ-2",
         "",
         false,
         {"18:30"}},
        {"a visit's kind, not the card's present one", "", "2400", "TIME", "", false, {}},
        {"members up to M1 only", "", "2400", "", "M1", false, {"09:00", "09:30", "12:00"}},
        {"by entry date, then card",
         "",
         "2400",
         "",
         "",
         false,
         {"12:00", "08:00", "07:00", "09:00", "09:30", "18:00", "18:30", "23:59", "12:00"},
         "2024/05/19"},
        {"by card, then entry date",
         "",
         "2400",
         "",
         "",
         true,
         {"12:00", "08:00", "09:00", "09:30", "18:00", "18:30", "07:00", "23:59", "12:00"},
         "2024/05/19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = open();
        typeInto(f->fromTime, QString::fromLatin1(c.from));
        typeInto(f->toTime, QString::fromLatin1(c.to));
        typeInto(f->kind, QString::fromLatin1(c.kind));
        if (*c.fromDate)
            typeInto(f->dates->xbeginno(), QString::fromLatin1(c.fromDate));
        if (*c.memberTo)
            typeInto(f->members->xendno(), QString::fromLatin1(c.memberTo));
        if (c.byCard)
            click(f->byCard);
        // Messages pile up over all the cases, so the count taken here proves that the notice
        // belongs to this run.
        const auto before = msgs->shown().size();
        QStringList times;
        for (const QString& row : run(*f))
            times << row.section(u'|', 3, 3);
        EXPECT_EQ(times.join(u' ').toStdString(), c.times.join(u' ').toStdString());
        if (c.times.isEmpty()) {
            ASSERT_GT(msgs->shown().size(), before);
            // The text constant has one leading character that the shown message lacks, hence
            // mid(1).
            EXPECT_EQ(msgs->last().text, core::text(bmsg::noData).mid(1));
        }
    }
}

// 9:3 is neither four digits nor two digits on each side of a colon. The form exports nothing and
// puts the cursor back in the field.
TEST_P(Report, ATimeThatIsNoTimeIsSaidAndNothingRuns)
{
    auto f = open();
    typeInto(f->fromTime, QStringLiteral("9:3"));
    EXPECT_EQ(run(*f), QStringList{});
    EXPECT_EQ(msgs->last().text, core::text(bmsg::badTime).mid(1));
    EXPECT_TRUE(f->fromTime->hasFocus());
}

// The keyboard picture opens on the trimmed text of the input that last had the focus (a
// range bound or the kind alike) and writes a confirmed entry into it; a keyboard closed
// without an entry leaves the input as it was.
TEST_P(Report, TheKeyboardWritesIntoTheInputThatLastHadTheFocus)
{
    auto f = open();
    QString opened;
    const auto answer = [&opened](bool confirm, const QString& typed) {
        // Queued before the click, because the click doesn't return while the modal keyboard is
        // open; the timer fires inside the keyboard's own event loop. confirm and typed are
        // copied, since answer has returned by then.
        QTimer::singleShot(0, [&opened, confirm, typed] {
            auto* kb = qobject_cast<input::Kvkeyboard*>(QApplication::activeModalWidget());
            if (!kb)
                return;
            opened = kb->editBox()->text();
            typeInto(kb->editBox(), typed);
            // Key 42 confirms the entry and key 2 closes the keyboard without one.
            kb->key(confirm ? 42 : 2)->click();
        });
    };
    typeInto(f->kind, QStringLiteral("FREE  "));
    answer(true, QStringLiteral("VISIT"));
    click(f->keyboardImage);
    EXPECT_EQ(opened, QStringLiteral("FREE"));
    EXPECT_EQ(f->kind->text(), QStringLiteral("VISIT"));

    // The form is active again once the keyboard has gone.
    ASSERT_TRUE(showAndActivate(*f));
    typeInto(f->members->xendno(), QStringLiteral("M1"));
    answer(false, QStringLiteral("M9"));
    click(f->keyboardImage);
    EXPECT_EQ(opened, QStringLiteral("M1"));
    EXPECT_EQ(f->members->xendno()->text(), QStringLiteral("M1"));
    // The kind the keyboard wrote is the report's condition.
    for (const QString& row : run(*f))
        EXPECT_TRUE(row.contains(QStringLiteral("|VISIT|"))) << row.toStdString();
    // The loop above would pass on no rows at all. Three are expected here: P1 at 09:00 and 09:30,
    // and the long card at 12:00.
    EXPECT_FALSE(run(*f).isEmpty());
}

TEST_P(Report, TheAdjustButtonOpensItsWindowWithThreeOptions)
{
    auto f = open();
    bool seen = false;
    // The observer sees other forms opening too, so the cast picks out the adjust window.
    framework::setOpenObserver([&seen](framework::Stdforms& s) {
        auto* adjust = qobject_cast<input::AdjustWindow*>(&s);
        if (!adjust)
            return;
        seen = true;
        EXPECT_EQ(adjust->spec().name, "scr_pdaymin");
        EXPECT_TRUE(adjust->spec().threeOptions);
        EXPECT_EQ(adjust->layoutFile(), "rpt/rpdaymin.json");
        EXPECT_EQ(adjust->exportProgramFile(), "prg/ex_pdaymin.js");
        // Closing is queued so that it happens once the window is running; without it the click
        // below would wait forever.
        QTimer::singleShot(0, adjust, [adjust] {
            if (!framework::shotsFolder().isEmpty() && GetParam() == db::Engine::Sqlite)
                framework::takeShots(adjust, QStringLiteral("scr_pdaymin"));
            adjust->reject();
        });
    });
    click(f->toolbar->prgsetbtn);
    // Cleared before seen goes out of scope, as the observer holds a reference to it.
    framework::setOpenObserver({});
    // The checks sit inside the observer, so without this line the test would pass when no window
    // opened.
    EXPECT_TRUE(seen);
}

TEST_P(Report, Screenshots)
{
    // One engine is enough for the pictures, and a second run would write the same names again.
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open();
    framework::takeShots(f.get(), QStringLiteral("pdaymin"));
}

MEMBERPOS_BOTH_ENGINES(Report);

} // namespace
