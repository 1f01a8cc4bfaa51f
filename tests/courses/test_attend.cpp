// The attendance bill on both storage engines: where its points go in each points mode
// (the card, the points goods, the central ledger with the queued points folded in), its
// number in each numbering mode with counters behind or ahead of the stored bills, its
// date by the login date and the overnight rule, and a failure at each write leaving
// nothing stored and no number used.
#include "attend_fixture.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "sale/sale_save.h"
#include "sale/settings_positions.h"
#include "sync/cloudlink.h"
#include "sync/outbox.h"

namespace memberpos::test {
namespace {

using courses::SavedAttendance;

TEST_P(AttendTest, EachLocalPointsModePostsTheLessonsPoints)
{
    // card is the balance after the save, starting from 100. goodpoint lists the rows expected in
    // the table of balances per points goods, and stays empty when the points go to the card only.
    struct Case {
        const char* name;
        const char* perGoods;
        const char* qtyDecimals;
        std::vector<std::pair<std::string, const char*>> courses; // goods, stored pointqty
        const char* pgoodno;
        const char* addpoint;
        const char* card;
        Strings goodpoint;
        Strings linePoints;
    };
    // In the first case 5 + 5 + 2.5 gives an addpoint of -12.5 and leaves 100 - 12.5 = 87.5; it
    // sets one decimal place for the sake of the 2.5. The -3 case shows that the sign of the
    // stored points does not matter: the line still takes 3 off and leaves 97. In the cases per
    // points goods the card falls as well, so both balances move together.
    const Case cases[] = {
        {"three lessons of 5, 5 and 2.5",
         "0",
         "1",
         {{"K1", "5"}, {"K2", "5"}, {"K3", "2.5"}},
         "",
         "-12.5",
         "87.5",
         {},
         {"-5", "-5", "-2.5"}},
        {"a course stored at -3 costs 3", "0", "0", {{"K1", "-3"}}, "", "-3", "97", {}, {"-3"}},
        {"a course of 0 points changes no balance",
         "0",
         "0",
         {{"K1", "0"}},
         "",
         "0",
         "100",
         {},
         {"0"}},
        {"per points goods: a new goodpoint row",
         "1",
         "0",
         {{"K1", "5"}, {"K2", "5"}},
         "PG",
         "-10",
         "90",
         {"V1/PG=-10"},
         {"-5", "-5"}},
        {"per points goods: no points goods posts to the blank one",
         "1",
         "0",
         {{"K1", "4"}},
         "",
         "-4",
         "96",
         {"V1/=-4"},
         {"-4"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one store, so each starts from cleared tables and a card of 100. The
        // course goods must go because K1 is inserted again by the next case, and dgoods because
        // its stock would otherwise run on to -2.
        for (const char* sql : {"DELETE FROM outp", "DELETE FROM opitem", "DELETE FROM goodpoint",
                                "DELETE FROM dgoods", "DELETE FROM goods WHERE goodno <> 'C01'",
                                "UPDATE vipcnast SET pointqty = 100"})
            store->conn->exec(sql);
        set(marks::point_balance_by, k.perGoods);
        set(marks::qty_decimals, k.qtyDecimals);
        std::vector<std::string> goods;
        for (const auto& [g, points] : k.courses) {
            addCourse(g, points, "A", k.pgoodno);
            goods.push_back(g);
        }
        // billOf comes after addCourse, as it builds its lines from goods already in the store.
        const SavedAttendance saved = courses::saveAttendance(*store->conn, billOf(goods));
        ASSERT_TRUE(saved.stored()) << saved.cause.toStdString();
        EXPECT_EQ(number("SELECT addpoint FROM outp"), dec(k.addpoint).toString());
        EXPECT_EQ(number("SELECT pointqty FROM vipcnast WHERE vipno = 'V1'"),
                  dec(k.card).toString());
        // The integer cast is harmless here: the one case with a fraction expects no goodpoint
        // rows.
        EXPECT_EQ(store->column("SELECT vipno || '/' || goodno || '=' || CAST(CAST(pointqty AS "
                                "INTEGER) AS TEXT) FROM goodpoint ORDER BY goodno"),
                  k.goodpoint);
        Strings points;
        // Stored and expected points are both parsed and printed again, so a difference in how an
        // engine writes a decimal is not taken for a wrong value.
        for (const std::string& p : store->column("SELECT pointqty FROM opitem ORDER BY line_no"))
            points.push_back(dec(p.c_str()).toString());
        Strings wanted;
        for (const std::string& p : k.linePoints)
            wanted.push_back(dec(p.c_str()).toString());
        EXPECT_EQ(points, wanted);
        // Each lesson lowers the stock of its goods, in the blank store's row too.
        for (const std::string& g : goods) {
            // Each course starts at 50 and is attended once, so 49 remains. The blank store has no
            // dgoods row beforehand, so its first movement creates one at -1.
            EXPECT_EQ(number("SELECT quantity FROM goods WHERE goodno = '" + g + "'"), "49");
            EXPECT_EQ(
                number("SELECT quantity FROM dgoods WHERE stno = '' AND goodno = '" + g + "'"),
                "-1");
        }
    }
}

TEST_P(AttendTest, TheBillCarriesTheLessonAndNoMoney)
{
    set(marks::cost_method, "0");
    set(marks::tax_type, "1");
    courses::AttendanceBill bill = billOf({"C01"});
    // The lesson made by billOf has no teacher, room or key of that kind to check, so they are
    // filled in by hand to see that they reach the stored line.
    bill.lines[0].teacher = QStringLiteral("T01");
    bill.lines[0].room = QStringLiteral("R1");
    bill.lines[0].scpkno = 7;
    bill.editDate = true;
    const SavedAttendance saved = courses::saveAttendance(*store->conn, bill);
    ASSERT_TRUE(saved.stored()) << saved.cause.toStdString();
    EXPECT_EQ(saved.tradeno, QStringLiteral("A00001"));
    // Joined with ||, one NULL column would make the whole text NULL, so the comparison also
    // proves that none of these columns is NULL. The trailing bar shows a stno that is present but
    // blank.
    EXPECT_EQ(store->column("SELECT tkname || '|' || vipno || '|' || ctmno || '|' || tradedate || "
                            "'|' || tradedate2 || '|' || tradetime || '|' || curtype || '|' || "
                            "monthsec || '|' || editdate || '|' || stno FROM outp"),
              (Strings{"排課前台|V1|M1|2024-05-06|2024-05-06|10:00|NTD|011305|2024-05-06|"}));
    EXPECT_EQ(number("SELECT taxmark FROM outp"), "2");
    EXPECT_EQ(number("SELECT tamount FROM outp"), "0");
    // The card number is expected blank on the line, since it is kept on the bill head. The note
    // is the lesson's time span, and scno is the number of its schedule.
    EXPECT_EQ(store->column("SELECT goodno || '|' || goodname2 || '|' || mpteacher || '|' || "
                            "mpclass || '|' || mpnote || '|' || scno || '|' || vipno FROM opitem"),
              (Strings{"C01|瑜珈|T01|R1|10:00~11:00|S00001|"}));
    EXPECT_EQ(number("SELECT scpkno FROM opitem"), "7");
    EXPECT_EQ(number("SELECT cost FROM opitem"), "45") << "the standard cost with 2/267 '0'";
    EXPECT_EQ(number("SELECT saleprice FROM opitem"), "0");
    EXPECT_EQ(one("SELECT count(*) FROM opitems"), "0");
}

// Numbers with a blank head (a member, card, course goods and teacher numbered without a
// head) are stored on the bill and its line exactly as their masters hold them.
TEST_P(AttendTest, TheBillKeepsEveryNumberAsItsMasterHoldsIt)
{
    // The leading blank is part of each key. Trimming it anywhere on the way into the bill would
    // store a number that no master row has.
    store->conn->exec("INSERT INTO ctm (ctmno, ctmname, photo01) VALUES (' 00001', '陳大同', '')");
    store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty, vipkind) VALUES "
                      "(' 00002', ' 00001', 100, 'G')");
    store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES (' 00004', '林老師')");
    addCourse(" 00003", "5");
    // Built by hand because billOf always uses card V1 and member M1 and gives the lesson no
    // teacher.
    courses::Lesson lesson;
    lesson.tradeno = QStringLiteral("S00001");
    lesson.goodno = QStringLiteral(" 00003");
    lesson.salesno = QStringLiteral(" 00004");
    lesson.btime = QStringLiteral("10:00");
    lesson.etime = QStringLiteral("11:00");
    lesson.pkno = 1;
    courses::AttendanceBill bill;
    bill.source = courses::kKioskSource;
    bill.vipno = QStringLiteral(" 00002");
    bill.ctmno = QStringLiteral(" 00001");
    bill.dating = courses::billDating();
    courses::AttendanceLine line = courses::lineOfLesson(*store->conn, lesson, true);
    line.lineNo = text::Decimal(1);
    line.pkno = 1;
    bill.lines.push_back(line);
    bill.imaxno = 1;
    const SavedAttendance saved = courses::saveAttendance(*store->conn, bill);
    ASSERT_TRUE(saved.stored()) << saved.cause.toStdString();
    // The inner joins do the checking: if ' 00001' had been stored as '00001', it would match no
    // master and the query would return no row.
    EXPECT_EQ(store->column("SELECT m.ctmname || '|' || v.vipno FROM outp o JOIN ctm m ON "
                            "m.ctmno = o.ctmno JOIN vipcnast v ON v.vipno = o.vipno"),
              (Strings{"陳大同| 00002"}));
    EXPECT_EQ(store->column("SELECT m.ctmname || '|' || g.goodname || '|' || s.salesname FROM "
                            "opitem i JOIN ctm m ON m.ctmno = i.ctmno JOIN goods g ON g.goodno = "
                            "i.goodno JOIN sales s ON s.salesno = i.mpteacher"),
              (Strings{"陳大同|課 00003|林老師"}));
}

TEST_P(AttendTest, TheNumberFollowsEachModeAndPullsALaggingCounterUp)
{
    // setup runs before the save and may be empty, in which case the save has to create the
    // counter row itself.
    struct Case {
        const char* name;
        const char* mode;
        const char* prefix;
        std::vector<const char*> setup;
        const char* tradeno;
        Strings counter; // the counter table's rows afterwards
        const char* counterSql;
    };
    // The next number follows the larger of the counter and the stored bills: 41 against 57 gives
    // 58, 60 against 57 gives 61. By day, 0113030501 is ROC year 113 (2024 - 1911) padded to four
    // digits, then 0305, then serial 01, without the prefix. By month, the bill number C13030001
    // carries the prefix while the counter row holds 13030001.
    const Case cases[] = {
        {"serial, counter behind the bills",
         "0",
         "A",
         {"INSERT INTO seqno (outseqno) VALUES ('A00041')",
          "INSERT INTO outp (tradeno) VALUES ('A00057')"},
         "A00058",
         {"A00058"},
         "SELECT outseqno FROM seqno"},
        {"serial, counter ahead of the bills",
         "0",
         "A",
         {"INSERT INTO seqno (outseqno) VALUES ('A00060')",
          "INSERT INTO outp (tradeno) VALUES ('A00057')"},
         "A00061",
         {"A00061"},
         "SELECT outseqno FROM seqno"},
        {"typed numbers take the serial",
         "1",
         "A",
         {},
         "A00001",
         {"A00001"},
         "SELECT outseqno FROM seqno"},
        {"by day, a new day, ROC year",
         "2",
         "A",
         {},
         "0113030501",
         {"0113030501"},
         "SELECT seqno FROM oseqno ORDER BY seqno"},
        {"by day, counter behind the bills",
         "2",
         "A",
         {"INSERT INTO oseqno (seqno) VALUES ('0113030502')",
          "INSERT INTO outp (tradeno) VALUES ('0113030507')"},
         "0113030508",
         {"0113030508"},
         "SELECT seqno FROM oseqno ORDER BY seqno"},
        {"by month, first of the month",
         "3",
         "C",
         {},
         "C13030001",
         {"13030001"},
         "SELECT seqno FROM oseqno ORDER BY seqno"},
    };
    // Another day than the _xtoday of SetUp, so the 0305 and 1303 inside the expected numbers can
    // only come from the clock.
    setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Bills and counters both go, because either one left over would raise the next case's
        // number.
        for (const char* sql :
             {"DELETE FROM outp", "DELETE FROM opitem", "DELETE FROM seqno", "DELETE FROM oseqno"})
            store->conn->exec(sql);
        for (const char* sql : k.setup)
            store->conn->exec(sql);
        set(marks::sale_no_mode, k.mode);
        set(marks::sale_no_prefix, k.prefix);
        const SavedAttendance saved = courses::saveAttendance(*store->conn, billOf({"C01"}));
        ASSERT_TRUE(saved.stored()) << saved.cause.toStdString();
        EXPECT_EQ(saved.tradeno, QString::fromLatin1(k.tradeno));
        // Compares the complete list of rows, so a lagging counter must have been replaced, not
        // joined by a second row.
        EXPECT_EQ(store->column(k.counterSql), k.counter);
    }
}

TEST_P(AttendTest, TheBillIsDatedByTheLoginDateAndTheOvernightRule)
{
    // The comments give the positions of the marks that a case sets. overnight drives two marks
    // together, so no case has one on and the other off.
    struct Case {
        const char* name;
        const char* loginDate; // 3/93
        const char* overnight; // 5/328 and 5/329
        const char* mode;      // 5/330
        const char* boundary;  // 5/331
        QTime time;
        QDate expected;
    };
    const QDate today(2024, 5, 6);
    // The boundary minute belongs to the shifted side in both modes. With mode 1 and 02:00, 01:59
    // and 02:00 count as the day before and 02:01 as today; with mode 0 and 22:00, 21:59 is today
    // and 22:00 already the next day. A boundary that cannot be read as a time leaves the date
    // alone, even at 01:00.
    const Case cases[] = {
        {"the computer's date", "0", "0", "0", "     ", QTime(10, 0), today},
        {"the login date", "1", "0", "0", "     ", QTime(10, 0), QDate(2024, 5, 1)},
        {"after midnight, before the boundary", "0", "1", "1", "02:00", QTime(1, 59),
         today.addDays(-1)},
        {"after midnight, on the boundary", "0", "1", "1", "02:00", QTime(2, 0), today.addDays(-1)},
        {"after midnight, past the boundary", "0", "1", "1", "02:00", QTime(2, 1), today},
        {"the evening, on the boundary", "0", "1", "0", "22:00", QTime(22, 0), today.addDays(1)},
        {"the evening, before the boundary", "0", "1", "0", "22:00", QTime(21, 59), today},
        {"overnight overrides the login date", "1", "1", "0", "22:00", QTime(21, 0), today},
        {"a boundary that is no time", "0", "1", "1", "2:00 ", QTime(1, 0), today},
    };
    // Neither today nor a day next to it, so a result of 1 May can only come from the login date
    // and not from an overnight shift.
    core::globals()._xtodayudf = QDate(2024, 5, 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        set(marks::login_business_date, k.loginDate);
        set(marks::overnight_wizard, k.overnight);
        set(marks::overnight_on, k.overnight);
        set(marks::overnight_mode, k.mode);
        // The boundary is passed with its blanks, as "     " and "2:00 " are themselves the values
        // under test.
        core::setMark(marks::overnight_time, QString::fromLatin1(k.boundary));
        setClock(QDateTime(today, k.time));
        const courses::BillDating d = courses::billDating();
        EXPECT_EQ(d.date, k.expected);
        // The time is the clock's own even where the date is moved by a day.
        EXPECT_EQ(d.time, k.time.toString(QStringLiteral("HH:mm")));
    }
}

TEST_P(AttendTest, TheNumberOfABillSavedNearMidnightIsOfItsOwnDay)
{
    // By-day numbers: a bill dated after midnight by the clock is numbered by that date,
    // the date it is stored with.
    set(marks::sale_no_mode, "2");
    // The bill is first built on 6 May, two seconds before the clock that dates it in the end.
    setClock(QDateTime(QDate(2024, 5, 6), QTime(23, 59, 59)));
    courses::AttendanceBill bill = billOf({"C01"});
    setClock(QDateTime(QDate(2024, 5, 7), QTime(0, 0, 1)));
    // Replaces the dating taken by billOf. _xtoday still says 6 May, so a number made from that or
    // from the first dating would begin 01130506.
    bill.dating = courses::billDating();
    const SavedAttendance saved = courses::saveAttendance(*store->conn, bill);
    ASSERT_TRUE(saved.stored()) << saved.cause.toStdString();
    EXPECT_EQ(saved.tradeno, QStringLiteral("0113050701"));
    EXPECT_EQ(one("SELECT tradedate FROM outp"), "2024-05-07");
}

TEST_P(AttendTest, AFailureAtAnyWriteStoresNothingAndUsesNoNumber)
{
    set(marks::point_balance_by, "1");
    // Points per goods and a course with a points goods make the bill write to goodpoint as well,
    // which lets the check below cover that table too.
    addCourse("K1", "5", "A", "PG");
    // Fails the same save once at each step. A step that this bill does not reach would let the
    // save succeed and show up as a wrong result, so a new step in kSaveSteps needs data here that
    // reaches it.
    for (const sale::SaveStep step : sale::kSaveSteps) {
        SCOPED_TRACE(sale::saveStepName(step));
        sale::setSaveStepObserver([step](sale::SaveStep at) {
            if (at == step)
                throw db::DbError(db::DbError::Kind::Other, "injected");
        });
        const SavedAttendance saved = courses::saveAttendance(*store->conn, billOf({"C01", "K1"}));
        // The observer is global and must be removed at once, or the final save of this test would
        // fail as well.
        sale::setSaveStepObserver({});
        EXPECT_EQ(saved.result, SavedAttendance::Result::Failed);
        EXPECT_TRUE(saved.tradeno.isEmpty());
        // One bill writes to these tables in turn, so a count above 0 or a changed balance means
        // that an earlier write outlived the failure. The loop needs no clean-up between steps for
        // the same reason: each step starts from an untouched store.
        EXPECT_EQ(one("SELECT count(*) FROM outp"), "0");
        EXPECT_EQ(one("SELECT count(*) FROM opitem"), "0");
        EXPECT_EQ(one("SELECT count(*) FROM seqno"), "0");
        EXPECT_EQ(one("SELECT count(*) FROM goodpoint"), "0");
        EXPECT_EQ(one("SELECT count(*) FROM dgoods"), "0");
        EXPECT_EQ(one("SELECT count(*) FROM cloudoutbox"), "0");
        EXPECT_EQ(number("SELECT quantity FROM goods WHERE goodno = 'C01'"), "50");
        EXPECT_EQ(number("SELECT pointqty FROM vipcnast"), "100");
    }
    // The number a failed save had is the next bill's.
    const SavedAttendance saved = courses::saveAttendance(*store->conn, billOf({"C01"}));
    ASSERT_TRUE(saved.stored()) << saved.cause.toStdString();
    // Still the first number after a failure at each step, so no failed save moved the counter.
    EXPECT_EQ(saved.tradeno, QStringLiteral("A00001"));
}

TEST_P(AttendTest, TheCloudModesFoldTheQueuedPointsIntoTheLedgerOnce)
{
    if (!startCloud())
        GTEST_SKIP() << "no ODBC test server";
    set(marks::cloud_point_wizard, "1");
    sync::CounterLinks links;
    // Started only after startCloud and the cloud points mark, since the link is to reach the
    // server those settings name.
    links.start(true);
    ASSERT_TRUE(links.points.isUp());

    // Per card: 20 queued, a lesson of 5.
    store->conn->exec("INSERT INTO ctmpoint (vipno, paddpoint) VALUES ('V1', 20)");
    courses::AttendanceBill bill = billOf({"C01"});
    // The bill carries the link state itself; it is not taken from links, so it is set by hand
    // before each cloud save.
    bill.pointsLinkUp = true;
    SavedAttendance saved = courses::saveAttendance(*store->conn, bill);
    ASSERT_TRUE(saved.stored()) << saved.cause.toStdString();
    // The queued 20 and the lesson's -5 travel together: addpoint is 20 - 5 = 15, paddpoint
    // records the 20 that were folded in, and the queue drops to 0 so that the next bill cannot
    // take them again.
    EXPECT_EQ(number("SELECT addpoint FROM outp"), "15");
    EXPECT_EQ(number("SELECT paddpoint FROM outp"), "20");
    EXPECT_EQ(number("SELECT paddpoint FROM ctmpoint"), "0");
    EXPECT_EQ(number("SELECT pointqty FROM vipcnast"), "100") << "the local card is not changed";
    // The second call must find nothing left to send. Delivering the same row twice would leave 30
    // in the ledger instead of 15.
    EXPECT_TRUE(courses::deliverOutbox(*store->conn, links, QStringLiteral("csmonitor")));
    EXPECT_TRUE(courses::deliverOutbox(*store->conn, links, QStringLiteral("csmonitor")));
    EXPECT_EQ(ledger(), QStringList{QStringLiteral("V1/=15")}) << "a new row, delivered once";

    // Per points goods: 4 queued for G, two lessons of 2 for G.
    store->conn->exec("DELETE FROM ctmpoint");
    // The first part's bill has to go, because the checks below read outp without naming a bill.
    store->conn->exec("DELETE FROM outp");
    store->conn->exec("DELETE FROM opitem");
    server->exec(QStringLiteral("DELETE FROM mp_ctmdata"));
    // A balance of 10 already exists for G, so this time the delivery must change a row where the
    // first part had to create one.
    server->exec(QStringLiteral(
        "INSERT INTO mp_ctmdata (vipno, ctmno, pointqty, goodno) VALUES ('V1', 'M1', 10, 'G')"));
    set(marks::point_balance_by, "1");
    addCourse("K2", "2", "A", "G");
    store->conn->exec("INSERT INTO ctmpoint (vipno, paddpoint, goodno) VALUES ('V1', 4, 'G'), "
                      "('V1', 7, 'H')");
    // The same goods twice, to see that the queued points are added for the first line only.
    bill = billOf({"K2", "K2"});
    bill.pointsLinkUp = true;
    saved = courses::saveAttendance(*store->conn, bill);
    ASSERT_TRUE(saved.stored()) << saved.cause.toStdString();
    // In this mode addpoint holds the lessons alone, -2 - 2 = -4, and the bill's paddpoint stays
    // 0; the queued 4 shows only in the amounts sent.
    EXPECT_EQ(number("SELECT addpoint FROM outp"), "-4");
    EXPECT_EQ(number("SELECT paddpoint FROM outp"), "0");
    // The queue for H keeps its 7, as no line of this bill spends points of H.
    EXPECT_EQ(store->column("SELECT goodno || '=' || CAST(CAST(paddpoint AS INTEGER) AS TEXT) "
                            "FROM ctmpoint ORDER BY goodno"),
              (Strings{"G=0", "H=7"}));
    Strings amounts;
    for (const sync::OutboxRow& row : sync::pendingRows(*store->conn))
        amounts.push_back(row.values.value(QStringLiteral("amount")).toString().toStdString());
    // Sorted as text so that the check does not depend on the order of the pending rows; "-2"
    // comes before "2".
    std::sort(amounts.begin(), amounts.end());
    EXPECT_EQ(amounts, (Strings{"-2", "2"})) << "-2 + 4 on the first line of G, -2 on the next";
    EXPECT_TRUE(courses::deliverOutbox(*store->conn, links, QStringLiteral("csmonitor")));
    // 10 + 2 - 2 = 10. The balance ends where it began, so it is the check of the two amounts that
    // shows both were sent.
    EXPECT_EQ(ledger(), QStringList{QStringLiteral("V1/G=10")});
}

TEST_P(AttendTest, ADeliveryThatFailsKeepsTheDeductionForTheNextTry)
{
    if (!startCloud())
        GTEST_SKIP() << "no ODBC test server";
    set(marks::cloud_point_wizard, "1");
    sync::CounterLinks links;
    links.start(true);
    ASSERT_TRUE(links.points.isUp());
    store->conn->exec("INSERT INTO ctmpoint (vipno, paddpoint) VALUES ('V1', 20)");
    // Renaming the table makes the write fail while the connection itself stays up, so the link
    // still counts as usable.
    server->exec(QStringLiteral("ALTER TABLE mp_ctmdata RENAME TO mp_ctmdata_away"));
    courses::AttendanceBill bill = billOf({"C01"});
    bill.pointsLinkUp = true;
    // The save stores the bill and leaves the amount waiting in the outbox, so it must succeed
    // even though the ledger table is away.
    ASSERT_TRUE(courses::saveAttendance(*store->conn, bill).stored());
    EXPECT_FALSE(courses::deliverOutbox(*store->conn, links, QStringLiteral("csmonitor")));
    EXPECT_EQ(sync::pendingRows(*store->conn).size(), 1u) << "neither the deduction nor the queue "
                                                             "is lost";
    server->exec(QStringLiteral("ALTER TABLE mp_ctmdata_away RENAME TO mp_ctmdata"));
    EXPECT_TRUE(courses::deliverOutbox(*store->conn, links, QStringLiteral("csmonitor")));
    EXPECT_TRUE(sync::pendingRows(*store->conn).empty());
    // 20 queued less 5 for the lesson, posted once: the failed try left nothing behind in the
    // ledger.
    EXPECT_EQ(ledger(), QStringList{QStringLiteral("V1/=15")});
}

TEST_P(AttendTest, GetcgpointSumsTheCardsRowsAndTellsAFailureFromZero)
{
    if (!startCloud())
        GTEST_SKIP() << "no ODBC test server";
    set(marks::cloud_point_wizard, "1");
    // Three rows for V1, one of them NULL, add up to 10 + 5 = 15: a NULL counts as nothing and
    // does not turn the sum into NULL. The 99 belongs to another card and would show at once if
    // the filter on the card failed.
    server->exec(QStringLiteral("INSERT INTO mp_ctmdata (vipno, ctmno, pointqty, goodno) VALUES "
                                "('V1', 'M1', 10, 'G'), ('V1', 'M1', NULL, 'H'), "
                                "('V1', 'M1', 5, ''), ('V2', 'M2', 99, '')"));
    EXPECT_EQ(courses::getcgpoint(QStringLiteral("V1")), std::optional(dec("15")));
    // A card without rows has a known balance of zero; an empty optional is kept for a balance
    // that could not be read.
    EXPECT_EQ(courses::getcgpoint(QStringLiteral("V9")), std::optional(dec("0")));
    // A card number with a quote in it is a value, not a part of the statement.
    EXPECT_EQ(courses::getcgpoint(QStringLiteral("V1' OR '1'='1")), std::optional(dec("0")));
    EXPECT_TRUE(msgs->shown().empty());
    server->exec(QStringLiteral("ALTER TABLE mp_ctmdata RENAME TO mp_ctmdata_away"));
    // The server answers but the query fails, so there is no value and the user is told once.
    EXPECT_EQ(courses::getcgpoint(QStringLiteral("V1")), std::nullopt);
    ASSERT_EQ(msgs->shown().size(), 1u);
    // Writes the installation again with another argument, after which the server cannot be
    // reached.
    server->writeInstallation(store->work.path(), QStringLiteral("1"));
    EXPECT_EQ(courses::getcgpoint(QStringLiteral("V1")), std::nullopt) << "unreachable";
    // The list still holds the message of the failed query, so a count that stays at 1 means the
    // unreachable server added none.
    EXPECT_EQ(msgs->shown().size(), 1u) << "silently";
}

// TEST_P only defines the tests; without an instantiation for the engines none of them would run.
MEMBERPOS_BOTH_ENGINES(AttendTest);

} // namespace
} // namespace memberpos::test
