// The voucher search, its result list and the voucher and item pickers, driven through
// their widgets from the voucher form on both engines.
#include "cash/cash_pickers.h"
#include "cash/cashio_form.h"
#include "cash/cashsfmt.h"
#include "cash/register.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "framework/stextbox.h"
#include "input/adjustwindow.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "support/form_driver.h"
#include "support/picker_driver.h"

#include "cash_fixture.h"

#include <QDir>
#include <QFile>

using namespace memberpos;
using memberpos::cash::Cashio;
using memberpos::cash::Cashsfmt;
using memberpos::test::click;
using memberpos::test::typeInto;

namespace {

class SearchTest : public test::CashTest, protected test::FormDriver {
protected:
    void SetUp() override
    {
        CashTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        core::setMark(core::marks::amount_decimals, QStringLiteral("2"));
        cash::registerCashForms();
        addItem("A01", "房租", 1);
        addMember("M01", "王小明");
        addVoucher("C00001", "2024-04-01", 2);
        addVoucher("C00002", "2024-05-01", 3);
        addVoucher("C00003", "2024-05-01", 0);
        addVoucher("C00004", "2024-06-01", 1);
        store->conn->exec("UPDATE cashi SET ctmno = 'M01' WHERE tradeno = 'C00002'");
        driveForms();
    }
    void TearDown() override
    {
        stopDrivingForms();
        CashTest::TearDown();
    }
    void addVoucher(const std::string& number, const std::string& date, int lines)
    {
        store->conn->exec("INSERT INTO cash (tradeno, datadate, imaxno) VALUES (?, ?, ?)",
                          {number, date, std::int64_t{lines}});
        for (int i = 1; i <= lines; ++i)
            store->conn->exec("INSERT INTO cashi (tradeno, line_no, itemno, rem, tpricea, pkno, "
                              "datadate) VALUES (?, ?, 'A01', ?, ?, ?, ?)",
                              {number, db::Decimal(i), number + "-" + std::to_string(i),
                               db::Decimal(10 * i), std::int64_t{i}, date});
    }
    std::unique_ptr<Cashio> openVouchers()
    {
        auto f = std::make_unique<Cashio>(nullptr, QVariantList{});
        EXPECT_TRUE(test::showAndActivate(*f));
        click(f->toolbar1->endbtn);
        EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00004"));
        return f;
    }
    static void setDates(Cashsfmt& s, const QString& from, const QString& to)
    {
        typeInto(s.dateFrom, from);
        typeInto(s.dateTo, to);
    }
    // The rows lookcash showed, as "number|date|description|income".
    QStringList listed;
    void recordList(framework::Stdforms& f)
    {
        auto& p = dynamic_cast<framework::Pickerform&>(f);
        auto* m = p.showgrid1()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            listed << m->cellText(r, 0).trimmed() + u'|' + m->cellText(r, 1).trimmed() + u'|' +
                          m->cellText(r, 2).trimmed() + u'|' + m->cellText(r, 3).trimmed();
    }
};

// Cancel hands back "NOSHOW" and four blanks and the voucher form stays where it was; a typed
// number goes back as typed, the dates unused and no list opened; a number no voucher has
// shows the first voucher.
TEST_P(SearchTest, CancelAndTypedNumbers)
{
    auto f = openVouchers();
    drivers["cashsfmt"] = [](framework::Stdforms& s) {
        click(static_cast<Cashsfmt&>(s).cancelImage);
        EXPECT_EQ(s.result(), cash::kSearchCancelled);
    };
    click(f->toolbar1->seabtn);
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00004"));
    EXPECT_EQ(f->pcondflag(), framework::kBrowsing);

    drivers["cashsfmt"] = [](framework::Stdforms& s) {
        auto& w = static_cast<Cashsfmt&>(s);
        setDates(w, QStringLiteral("2024-05-01"), QStringLiteral("2024-05-01"));
        typeInto(w.number->text1(), QStringLiteral("C00002"));
        click(w.okImage);
        EXPECT_EQ(s.result(), QStringLiteral("C00002    "));
    };
    click(f->toolbar1->seabtn);
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00002"));
    EXPECT_EQ(f->lines->rowCount(), 3);
    EXPECT_FALSE(opened.contains(QStringLiteral("lookcash")));

    drivers["cashsfmt"] = [](framework::Stdforms& s) {
        auto& w = static_cast<Cashsfmt&>(s);
        typeInto(w.number->text1(), QStringLiteral("X9"));
        click(w.okImage);
    };
    click(f->toolbar1->seabtn);
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00001"));
}

// A date range lists every line of its vouchers, a voucher without lines once; a tap on any
// line of a voucher hands back its number. Closing the list without a choice, or a range
// with no voucher, hands back ten blanks: the first voucher.
TEST_P(SearchTest, DateSearchListsTheLines)
{
    auto f = openVouchers();
    drivers["cashsfmt"] = [](framework::Stdforms& s) {
        auto& w = static_cast<Cashsfmt&>(s);
        setDates(w, QStringLiteral("2024-05-01"), QStringLiteral("2024-05-01"));
        click(w.okImage);
    };
    drivers["lookcash"] = [this](framework::Stdforms& s) {
        recordList(s);
        test::pickerAct(dynamic_cast<framework::Pickerform&>(s), test::PickAct::TapCell, 2, 0);
    };
    click(f->toolbar1->seabtn);
    EXPECT_EQ(listed,
              (QStringList{"C00002|2024-05-01|C00002-1|10.00", "C00002|2024-05-01|C00002-2|20.00",
                           "C00002|2024-05-01|C00002-3|30.00", "C00003|2024-05-01||0.00"}));
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00002"));

    // The list closed by its cancel: nothing chosen.
    click(f->toolbar1->endbtn);
    drivers["lookcash"] = [](framework::Stdforms& s) {
        test::pickerAct(dynamic_cast<framework::Pickerform&>(s), test::PickAct::CancelImage, 0, 0);
        EXPECT_EQ(s.result(), QString(10, QLatin1Char(' ')));
    };
    click(f->toolbar1->seabtn);
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00001"));

    // No voucher in the range (from after to): no list.
    click(f->toolbar1->endbtn);
    opened.clear();
    drivers["cashsfmt"] = [](framework::Stdforms& s) {
        auto& w = static_cast<Cashsfmt&>(s);
        setDates(w, QStringLiteral("2024-06-30"), QStringLiteral("2024-01-01"));
        click(w.okImage);
        EXPECT_EQ(s.result(), QString(10, QLatin1Char(' ')));
    };
    click(f->toolbar1->seabtn);
    EXPECT_FALSE(opened.contains(QStringLiteral("lookcash")));
    EXPECT_EQ(f->tradeno->text().trimmed(), QStringLiteral("C00001"));
}

// The voucher picker from blanks lists every voucher; from a number, the vouchers from it
// on; its cancel answers ''. Opened by a double-click on the number field, a cancel empties
// the field; the search image puts a chosen number in it. A number typed idles the dates.
TEST_P(SearchTest, VoucherPicker)
{
    framework::setOpenObserver({});
    QStringList rows;
    test::onPickerOpened([&rows](framework::Pickerform& p) {
        rows.clear();
        for (int r = 0; r < p.showgrid1()->model()->rowCount(); ++r)
            rows << p.showgrid1()->model()->keyText(r).trimmed();
        if (rows.size() == 4)
            test::pickerAct(p, test::PickAct::TapCell, 1, 0);
        else
            test::pickerAct(p, test::PickAct::CancelImage, 0, 0);
    });
    Cashsfmt s(nullptr, {});
    ASSERT_TRUE(test::showAndActivate(s));
    click(s.searchImage);
    EXPECT_EQ(rows, (QStringList{"C00001", "C00002", "C00003", "C00004"}));
    EXPECT_EQ(s.number->text().trimmed(), QStringLiteral("C00002"));

    ASSERT_TRUE(test::showAndActivate(s));
    typeInto(s.number->text1(), QStringLiteral("C00003"));
    QTest::mouseDClick(s.number->text1(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(rows, (QStringList{"C00003", "C00004"}));
    EXPECT_TRUE(s.number->text().trimmed().isEmpty());

    // A number typed idles the dates: the focus cannot go there; blank, it can.
    ASSERT_TRUE(test::showAndActivate(s));
    typeInto(s.number->text1(), QStringLiteral("C00002"));
    s.dateFrom->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), s.number->text1());
    typeInto(s.number->text1(), QString());
    s.dateFrom->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), s.dateFrom);
}

// The item picker: from a start code the items from it on in code order; a tap on a name
// only moves, a tap on a code answers it as stored; cancel answers ''. The adjust window
// says so when its program is missing.
TEST_P(SearchTest, ItemPickerAndAdjustWindow)
{
    addItem("C01", "雜支", 3);
    addItem("B01", "水電", 2);
    framework::setOpenObserver({});
    struct Case {
        const char* what;
        QString start;
        test::PickAct act;
        int row;
        int column;
        QStringList rows;
        std::optional<QString> answer;
    };
    const Case cases[] = {
        {"from B: B01 and C01",
         QStringLiteral("B"),
         test::PickAct::TapCell,
         1,
         0,
         {"B01", "C01"},
         QStringLiteral("C01       ")},
        {"blank: every item in code order",
         QString(10, u' '),
         test::PickAct::TapCell,
         0,
         0,
         {"A01", "B01", "C01"},
         QStringLiteral("A01       ")},
        {"a tap on a name only moves",
         QString(),
         test::PickAct::TapCell,
         1,
         1,
         {"A01", "B01", "C01"},
         std::nullopt},
        {"a double-click on a name chooses",
         QString(),
         test::PickAct::DoubleClickCell,
         1,
         1,
         {"A01", "B01", "C01"},
         QStringLiteral("B01       ")},
        {"cancel answers ''",
         QStringLiteral("B"),
         test::PickAct::CancelImage,
         0,
         0,
         {"B01", "C01"},
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList rows;
        bool stillOpen = false;
        test::onPickerOpened([&](framework::Pickerform& p) {
            for (int r = 0; r < p.showgrid1()->model()->rowCount(); ++r)
                rows << p.showgrid1()->model()->keyText(r).trimmed();
            test::pickerAct(p, c.act, c.row, c.column);
            stillOpen = p.isVisible();
            if (stillOpen)
                p.done(QDialog::Rejected);
        });
        const std::optional<QString> answer =
            framework::openForm(QStringLiteral("seekcosti"), {c.start}, nullptr);
        EXPECT_EQ(rows, c.rows);
        if (c.answer) {
            EXPECT_FALSE(stillOpen);
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(*answer, *c.answer);
        } else {
            EXPECT_TRUE(stillOpen);
        }
    }
    framework::setOpenObserver({});

    input::AdjustWindow w({QStringLiteral("scr_costi"), false, {}}, nullptr, {});
    ASSERT_TRUE(test::showAndActivate(w));
    w.runChosen();
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("scr_costi"), Qt::CaseInsensitive))
        << msgs->last().text.toStdString();
    EXPECT_TRUE(msgs->last().text.endsWith(QStringLiteral("不存在")));
    EXPECT_FALSE(QFile::exists(QDir(core::workDir()).filePath(QStringLiteral("prg/scr_costi.js"))));
    framework::takeShots(&w, QStringLiteral("scr_costi"));
}

TEST_P(SearchTest, Screenshots)
{
    Cashsfmt s(nullptr, {});
    ASSERT_TRUE(test::showAndActivate(s));
    framework::takeShots(&s, QStringLiteral("cashsfmt"));
    const auto shoot = [](const char* name, const QVariantList& args) {
        test::onPickerOpened([name](framework::Pickerform& p) {
            framework::takeShots(&p, QString::fromLatin1(name));
            p.done(QDialog::Rejected);
        });
        framework::openForm(QString::fromLatin1(name), args, nullptr);
    };
    shoot("seekcash", {QString(10, u' ')});
    shoot("seekcosti", {QString(10, u' ')});
    drivers.clear();
    framework::setOpenObserver({});
    test::onPickerOpened([](framework::Pickerform& p) {
        framework::takeShots(&p, QStringLiteral("lookcash"));
        p.done(QDialog::Rejected);
    });
    setDates(s, QStringLiteral("2024-04-01"), QStringLiteral("2024-06-30"));
    click(s.okImage);
}

MEMBERPOS_BOTH_ENGINES(SearchTest);

} // namespace
