/*
 * Tests the free helpers of memberpos::core, mostly as tables of cases run through one loop:
 * number pictures and rounding, dates, checksums, rights, memo text and chart rows. The loops use
 * EXPECT, so a failed case prints its input and the rest still run. Helpers that read widgets or
 * send keys get a small dialog that the FormPaths fixture builds anew for each test; those that
 * look for the active form also need it shown and active first. The chart test alone opens a
 * store, in a temporary directory.
 */
#include "core/utils.h"

#include "core/globals.h"
#include "platform/db/connection.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace memberpos::core;
using memberpos::text::Decimal;

namespace {

// Takes text rather than a double, so a value such as -0.005 reaches the rounding without passing
// through binary floating point.
Decimal d(const char* text)
{
    return Decimal::parse(text).value();
}

// The Chinese literals need decoding as UTF-8; read as Latin-1 they would turn into one wrong
// character per byte.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(NumberPictures, PictureAndMaskByWidthAndDecimals)
{
    struct Pic {
        int width;
        int decimals;
        const char* picture;
    };
    // The decimals asked for may be cut to fit: width 14 with 9 decimals shows seven of them.
    const Pic pics[] = {
        {14, 0, "99,999,999,999"}, {14, 1, "9,999,999,999.9"},
        {14, 2, "999,999,999.99"}, {14, 3, "99,999,999.999"},
        {14, 4, "9,999,999.9999"}, {10, 2, "999,999.99"},
        {14, 9, "99,999.9999999"}, {3, 0, "999"},
        {4, 0, "9,999"},
    };
    for (const auto& p : pics)
        EXPECT_EQ(getpiccomma(p.width, p.decimals), u8(p.picture)) << p.width << "," << p.decimals;

    struct Mask {
        int length;
        const char* decimals;
        const char* mask;
    };
    // Masks have no commas, and the point and decimals come out of the length: 14 with "2" leaves
    // 11 digits before the point. Blank or empty decimals count as none.
    const Mask masks[] = {
        {14, "2", "99999999999.99"}, {14, "0", "99999999999999"},
        {14, " ", "99999999999999"}, {5, "", "99999"},
        {14, "4", "999999999.9999"},
    };
    for (const auto& m : masks)
        EXPECT_EQ(getimk(m.length, u8(m.decimals)), u8(m.mask)) << m.length << "," << m.decimals;
}

TEST(NumberPictures, CommaTextRoundsAndRightAligns)
{
    struct Case {
        const char* value;
        int width;
        int decimals;
        const char* text; // before right-aligning
    };
    // A half rounds away from zero: 0.25 gives 0.3 and -0.005 gives -0.01. The sign is settled
    // after rounding, so -0.004 loses it.
    const Case cases[] = {
        {"2345.6", 14, 2, "2,345.60"},
        {"-2345.6", 14, 2, "-2,345.60"},
        {"-0.004", 14, 2, "0.00"}, // rounds to zero: no sign
        {"-0.005", 14, 2, "-0.01"},
        {"1234567", 14, 0, "1,234,567"},
        {"999.5", 14, 0, "1,000"},
        {"-0.4", 10, 0, "0"},
        {"0.25", 14, 1, "0.3"},
        {"123", 14, 3, "123.000"},
        // Too wide for its decimals: fewer decimals, then the plain whole number.
        {"123456789012.345", 14, 3, "123,456,789,012.3"},
        {"1234567890123.4", 14, 2, "1234567890123"},
        {"-1234567890123.4", 14, 2, "-1234567890123"},
    };
    for (const auto& c : cases) {
        // The result is wider than the width passed in, to make room for commas; the division
        // drops its remainder. Width 14 with 3 decimals gives 14 + 9/3 = 17, which
        // "123,456,789,012.3" fills exactly, so a second decimal would not fit.
        const int field = c.width + (c.width - c.decimals - 2) / 3;
        EXPECT_EQ(getcomma(d(c.value), c.width, c.decimals), u8(c.text).rightJustified(field, u' '))
            << c.value;
    }
    EXPECT_EQ(getcomma(d("2345.6"), 14, 2).size(), 17);
}

TEST(NumberPictures, CostCodeWritesEachCharacterInTheCode)
{
    struct Case {
        const char* value;
        const char* code;
        const char* decimals;
        const char* text;
    };
    // The code is indexed by digit, 0 to 9, then holds the point at index 10 and the minus sign at
    // index 12. So -12.5 with "ABCDEFGHIJKLM" becomes M, B, C, K, F. The value is first brought to
    // the given decimals: 7 with "2" is coded as 7.00, hence HKAA.
    const Case cases[] = {
        {"120", "ABCDEFGHIJ", "0", "BCA"},
        {"120.4", "ABCDEFGHIJ", "0", "BCA"},
        {"-12.5", "ABCDEFGHIJKLM", "1", "MBCKF"},
        {"12.5", "ABCDEFGHIJ", "1", "BC F"}, // no character given for the point: a blank
        {"7", "ABCDEFGHIJKLM", "2", "HKAA"},
        {"3", "零壹貳參肆伍陸柒捌玖", "", "參"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ntop(d(c.value), u8(c.code), u8(c.decimals)), u8(c.text)) << c.value;
}

TEST(Dates, DaysOfMonthThroughTheDateType)
{
    struct Case {
        char type;
        const char* year;
        const char* month;
        int days;
    };
    // The type character makes no difference to the days of a readable year and month here, even
    // for '9'. Century years follow the Gregorian rule: 1900 has no 29 February, 2000 has. A year
    // that is not a number gives 0 days.
    const Case cases[] = {
        {'0', "2024", "02", 29}, {'0', "2023", "02", 28}, {'2', "2024", "12", 31},
        {'1', "2024", "12", 31}, {'3', "2024", "04", 30}, {'3', "2024", "02", 29},
        {'1', "2025", "06", 30}, {'9', "2024", "01", 31}, {'0', "1900", "02", 28},
        {'0', "2000", "02", 29}, {'2', "abcd", "05", 0},  {'2', "", "05", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMmaxday(QChar(c.type), u8(c.year), u8(c.month)), c.days)
            << c.type << " " << c.year << "-" << c.month;
}

// MAY is the month written without a dot. An invalid date does not fail: month, day and year come
// out empty and only the separators between them remain.
TEST(Dates, EnglishDateText)
{
    EXPECT_EQ(capdate(QDate(2024, 5, 5)), "MAY 5 ,2024");
    EXPECT_EQ(capdate(QDate(2024, 1, 15)), "JAN. 15 ,2024");
    EXPECT_EQ(capdate(QDate(2023, 9, 30)), "SEP. 30 ,2023");
    EXPECT_EQ(capdate(QDate(2023, 12, 31)), "DEC. 31 ,2023");
    EXPECT_EQ(capdate(QDate()), "  ,");
}

TEST(Checksums, PersonalIdentityNumbers)
{
    struct Case {
        const char* number;
        bool valid;
    };
    // The letter stands for two digits, A for 10, and the weights are 1, 9, 8, 7, 6, 5, 4, 3, 2,
    // 1, 1. A123456789 gives 1 + 0 + 120 + 9 = 130, divisible by 10; ending in 0 it gives 121.
    // Blanks around the number are ignored.
    const Case cases[] = {
        {"A123456789", true},   {"a123456789", true},  // the letter is read upper-cased
        {" F131104093 ", true}, {"A123456780", false}, // last digit changed
        {"A223456781", true},   {"A223456782", false},
        {"A1", false}, // any length used to pass
        {"A12345678", false},   {"A1234567890", false},
        {"A12345678X", false},  {"1123456789", false},
        {"A323456783", false}, // checksum fits, but no such second digit
        {"A823456783", false},  {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chkid(u"P", u8(c.number)), c.valid) << c.number;
        EXPECT_EQ(chkPersonalId(u8(c.number)), c.valid) << c.number;
    }
}

TEST(Checksums, BusinessRegistrationNumbers)
{
    struct Case {
        const char* number;
        bool valid;
    };
    // Digits are weighted 1, 2, 1, 2, 1, 2, 4, 1 and the digits of each product added: 04595257
    // gives 0+8+5+9+5+4+2+7 = 40. A seventh digit of 7 makes 28, whose 2 + 8 = 10 may also be read
    // as 1. That takes 9 off the sum, which leaves the same remainder by 5 or 10 as adding 1, so
    // 39 can be tried as 40.
    const Case cases[] = {
        {"04595257", true},  // digit sum 40
        {"04595258", false}, // last digit changed: 41
        {"12345099", false}, // sum 39, seventh digit not 7
        {"12345675", true},  // sum 39 with seventh digit 7: 28 read as 1
        {"12345004", true},  // sum 25: divisible by 5
        {"12345073", true},  // seventh digit 7, sum 34: 35 with the 28 read as 1
        {"12345070", false}, // seventh digit 7, sum 31
        {"12345678", false},  {"0459525", false}, // seven characters
        {"045952570", false}, {"0459525A", false}, {" 04595257 ", true}, {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chkid(u"C", u8(c.number)), c.valid) << c.number;
        EXPECT_EQ(chkBusinessNo(u8(c.number)), c.valid) << c.number;
    }
    // The kind is matched exactly, so a small "c" is refused even with a valid number, unlike the
    // letter inside a personal number.
    EXPECT_FALSE(chkid(u"X", u"04595257"));
    EXPECT_FALSE(chkid(u"c", u"04595257"));
}

// The rule of the date checked for: divisible by 10 before April 2023, by 5 from then on,
// the seventh-digit 7 read both ways under either; eight zeros, the consumer, never.
TEST(Checksums, BusinessNumbersByTheInvoicesDate)
{
    // The two days on either side of the change, so a boundary moved by one day fails.
    const QDate before(2023, 3, 31);
    const QDate from(2023, 4, 1);
    struct Case {
        const char* number;
        bool before, from, undated;
    };
    // Eight zeros sum to 0, which every divisor accepts, so they need a refusal of their own.
    // 10000004 sums to 5 and tells the two divisors apart; with no date it passes, as under the
    // later rule.
    const Case cases[] = {
        {"00000000", false, false, false}, // digit sum 0: the consumer placeholder
        {" 00000000 ", false, false, false}, {"04595257", true, true, true}, // sum 40
        {"10000004", false, true, true},                                     // sum 5
        {"12345004", false, true, true},                                     // sum 25
        {"12345675", true, true, true},    // sum 39, the 28 read as 1: 40
        {"12345073", false, true, true},   // sum 34, the 28 read as 1: 35
        {"12345070", false, false, false}, // sum 31 either way
        {"12345099", false, false, false},   {"0459525", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(chkBusinessNo(u8(c.number), before), c.before);
        EXPECT_EQ(chkBusinessNo(u8(c.number), from), c.from);
        EXPECT_EQ(chkBusinessNo(u8(c.number), QDate(2030, 1, 1)), c.from);
        EXPECT_EQ(chkBusinessNo(u8(c.number)), c.undated);
        EXPECT_EQ(chkid(u"C", u8(c.number), before), c.before);
        EXPECT_EQ(chkid(u"C", u8(c.number), from), c.from);
        EXPECT_EQ(chkid(u"C", u8(c.number)), c.undated);
    }
    // The date has no bearing on personal numbers.
    EXPECT_TRUE(chkid(u"P", u"A123456789", before));
}

TEST(Rights, RefusedOpeningOnlyWhenTheCheckIsOn)
{
    // Rights are set by row, then column, but isgetright takes the column first. The case with
    // column 1 and row 5 catches the two being swapped.
    RightsArray ur(60, 200);
    ur.set(1, 5, QStringLiteral("0111111111")); // row 1, column 5: opening refused
    ur.set(2, 1, QStringLiteral("1111111111")); // granted
    ur.set(3, 1, QString());                    // filled but empty
    struct Case {
        const char* check;
        int col;
        int row;
        bool refused;
    };
    // True means refused, and it takes both a check of "1" and a stored text starting with "0". An
    // empty text, a cell not set here and a column of 500 all count as not refused.
    const Case cases[] = {
        {"1", 5, 1, true},  {"1", 1, 5, false},   {"1", 1, 2, false}, {"1", 1, 3, false},
        {"1", 9, 9, false}, {"0", 5, 1, false},   {" ", 5, 1, false}, {"", 5, 1, false},
        {"1", 0, 0, false}, {"1", 500, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isgetright(c.col, c.row, u8(c.check), ur), c.refused)
            << c.check << " " << c.col << "," << c.row;
}

// Line breaks are dropped with nothing put in their place, and only the ends of the whole text are
// trimmed. The blank in "a b" is the one that stood before the break.
TEST(Texts, MemoJoinedIntoOneTrimmedLine)
{
    EXPECT_EQ(getmemotrim(u8("  第一行\r\n第二行\n  ")), u8("第一行第二行"));
    EXPECT_EQ(getmemotrim(u8("a \r\nb")), u8("a b"));
    EXPECT_EQ(getmemotrim(u8("\r\n")), QString());
}

// Builds a form with a disabled button directly on it and an edit one level down in a group box,
// so that paths of different depth can be tried. The object names are what the paths refer to.
class FormPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<QDialog>();
        form->setObjectName(QStringLiteral("testform"));
        form->setProperty("pcondflag", 3);
        auto* layout = new QVBoxLayout(form.get());
        save = new QPushButton(QStringLiteral("存檔"), form.get());
        save->setObjectName(QStringLiteral("cmdSave"));
        save->setEnabled(false);
        layout->addWidget(save);
        auto* box = new QGroupBox(form.get());
        box->setObjectName(QStringLiteral("grpMember"));
        auto* inner = new QVBoxLayout(box);
        name = new QLineEdit(box);
        name->setObjectName(QStringLiteral("txtName"));
        inner->addWidget(name);
        layout->addWidget(box);
    }

    // The form owns both widgets below through Qt's parent links, so save and name dangle once it
    // is reset.
    std::unique_ptr<QDialog> form;
    QPushButton* save = nullptr;
    QLineEdit* name = nullptr;
};

// The last part of a path names a property in any letter case, and the parts before it name nested
// objects. The value comes back in its own type, text or number as well as a boolean.
TEST_F(FormPaths, PropertyValuesBelowTheForm)
{
    form->show();
    // These characters have no Qt key code, so each travels as the text of an unknown key, which
    // the edit inserts.
    for (const QString& ch : {QStringLiteral("王"), QStringLiteral("小"), QStringLiteral("明")})
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, ch, Qt::NoModifier);
    EXPECT_EQ(isSenabled(form.get(), u"cmdSave.Enabled"), QVariant(false));
    save->setEnabled(true);
    EXPECT_EQ(isSenabled(form.get(), u"cmdSave.enabled"), QVariant(true));
    EXPECT_EQ(isSenabled(form.get(), u"grpMember.txtName.Text").toString(), u8("王小明"));
    EXPECT_EQ(isSenabled(form.get(), u"pcondflag").toInt(), 3);
    // Anything missing gives false.
    EXPECT_EQ(isSenabled(form.get(), u"cmdMissing.enabled"), QVariant(false));
    EXPECT_EQ(isSenabled(form.get(), u"grpMissing.txtName.text"), QVariant(false));
    EXPECT_EQ(isSenabled(form.get(), u"cmdSave.nosuchproperty"), QVariant(false));
    EXPECT_EQ(isSenabled(nullptr, u"cmdSave.enabled"), QVariant(false));
}

TEST_F(FormPaths, ActiveFormAndNamedWindows)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // With no form given, the path starts at the active window, hence the wait above.
    EXPECT_EQ(isSenabled(u"cmdSave.enabled"), QVariant(false));

    // True means the object was found. The first part of the path decides, in any letter case, and
    // destroying the form makes the same name false again.
    EXPECT_TRUE(isnullobj(u"testform"));
    EXPECT_TRUE(isnullobj(u"TestForm.cmdSave.enabled"));
    EXPECT_FALSE(isnullobj(u"otherform.cmdSave"));
    EXPECT_FALSE(isnullobj(u""));
    form.reset();
    EXPECT_FALSE(isnullobj(u"testform"));

    // Objects that are not windows are found through the resolver. It is asked for "oHeld" alone:
    // held has no "member", yet the answer is true.
    QObject held;
    auto resolve = [&held](QStringView n) -> QObject* { return n == u"oHeld" ? &held : nullptr; };
    EXPECT_TRUE(isnullobj(u"oHeld.member", resolve));
    EXPECT_FALSE(isnullobj(u"oOther", resolve));
}

namespace {

// Counts presses only, so a press and its release make one. Returning false lets the event go on
// to the widget.
class DownArrowCounter : public QObject {
public:
    int downs = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down)
            ++downs;
        return false;
    }
};

} // namespace

TEST_F(FormPaths, EnterMovesOnLikeDownArrowWhileEditing)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    name->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), name);
    struct Case {
        int key;
        int state;
        int downs;
    };
    // Enter, key 13, brings one Down in states 1 and 3 and none in 0 or 2. Other keys bring none,
    // even in those states.
    const Case cases[] = {{13, 1, 1}, {13, 3, 1}, {13, 2, 0}, {13, 0, 0}, {9, 1, 0}, {40, 3, 0}};
    for (const auto& c : cases) {
        DownArrowCounter counter;
        name->installEventFilter(&counter);
        appendkey(c.key, c.state);
        // Delivers a key that is still queued while the counter is installed; otherwise it could
        // be missed or fall to the next case.
        QCoreApplication::processEvents();
        name->removeEventFilter(&counter);
        EXPECT_EQ(counter.downs, c.downs) << "key " << c.key << " state " << c.state;
    }
}

TEST(Charts, ChartDataFromTheRowsInOrder)
{
    // Declared first so that it is destroyed last, after the rows and the store that use the
    // directory.
    memberpos::test::TempWorkdir dir;
    memberpos::db::StoreConfig config;
    config.workDir = dir.stdPath();
    config.dataDir = dir.stdPath() + "/data";
    QDir().mkpath(QString::fromStdString(config.dataDir));
    auto store = memberpos::db::openStore(config);
    // The halves 1234.5 and -2.5 show rounding away from zero, to 1235 and -3, while 99.4 goes
    // down to 99.
    auto rows = store->query("SELECT '一月' AS month, 1234.5 AS sales, 10 AS qty, 7 AS other "
                             "UNION ALL SELECT '二月', -2.5, 0, 8 "
                             "UNION ALL SELECT '三月', 99.4, 3, 9");
    // With 2 passed, only the first two listed fields are written and "other" is left out. The
    // blank before "qty" in the list does not spoil the match.
    const QString data = gengraphData(*rows, 2, u8("月份"), QStringLiteral("month"),
                                      QStringLiteral("sales, qty,other"));
    EXPECT_EQ(data, u8(" \t月份\r\n"
                       "一月\t1235\t10\r\n"
                       "二月\t-3\t0\r\n"
                       "三月\t99\t3\r\n"));
}
