// The general settings form driven through its controls on both engines: a settings
// fixture through OK, the value conventions, the log rows of a save, the bound fields
// that cancel keeps, the counter writer against another workstation, and a settings file
// that cannot be written.
#include "cash/settings_positions.h"
#include "core/docnumbers.h"
#include "core/init.h"
#include "core/settings_file.h"
#include "core/settings_values.h"
#include "counter/settings_positions.h"
#include "framework/screenshots.h"
#include "framework/stextbox.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "ledger/settings_positions.h"
#include "masters/settings_positions.h"
#include "members/settings_positions.h"
#include "platform/db/locks.h"
#include "platform/db/tablehelpers.h"
#include "reports/settings_positions.h"
#include "sale/settings_positions.h"
#include "setmark_fixture.h"
#include "settings/shown_values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>

#include <map>
#include <set>

using namespace memberpos;
using namespace memberpos::test;
using settingsforms::ControlKind;
using settingsforms::setmarkBlocks;
using settingsforms::setmarkControls;

namespace {

// A set of the strings as they stand.
std::map<char, QString> strings()
{
    std::map<char, QString> out;
    for (char s : {'M', '2', '3', '4'})
        out[s] = *core::markString(QChar(s));
    return out;
}

// Every position of the built pages holds a value its control writes back as it is; the
// other positions hold letters, so a block spliced one place off shows.
void fillFixture()
{
    for (char s : {'M', '2', '3', '4'}) {
        QString v;
        for (int i = 0; i < 500; ++i)
            v += QChar(u'a' + (i * 7 + s) % 26);
        *core::markString(QChar(s)) = v;
    }
    int n = 0;
    for (const settingsforms::SettingControl& c : setmarkControls()) {
        ++n;
        switch (c.kind) {
        case ControlKind::Option:
            core::setMark(c.at, QString::number(n % c.options.size()));
            break;
        case ControlKind::Spin:
            core::setMark(c.at, QString::number(n % 5));
            break;
        case ControlKind::Check:
            core::setMark(c.at, QStringLiteral("1"));
            break;
        case ControlKind::Text:
            core::setMark(c.at,
                          settingsforms::textToStored(QStringLiteral("中T%1").arg(n), c.at.len));
            break;
        case ControlKind::Port:
            core::setMark(c.at, settingsforms::portToStored(n % 13));
            break;
        case ControlKind::Global:
        case ControlKind::Store:
            break;
        }
    }
}

} // namespace

// Each block that OK rebuilds is covered by its page's controls once, with no gap; no
// control lies outside its page's blocks; every page has its controls.
TEST(SetmarkTable, ControlsCoverEachBlockOnceWithoutGap)
{
    for (const settingsforms::SettingsBlock& b : setmarkBlocks()) {
        if (!settingsforms::pageBuilt(b.page))
            continue;
        std::vector<int> cover(size_t(b.last - b.first + 1), 0);
        for (const auto& c : setmarkControls()) {
            if (c.kind == ControlKind::Global || c.at.set != b.set || c.page != b.page)
                continue;
            for (int p = c.at.pos; p < c.at.pos + c.at.len; ++p)
                if (p >= b.first && p <= b.last)
                    ++cover[size_t(p - b.first)];
        }
        for (int p = b.first; p <= b.last; ++p)
            EXPECT_EQ(cover[size_t(p - b.first)], 1) << b.set << "/" << p << " of page " << b.page;
    }
    for (const auto& c : setmarkControls()) {
        if (c.kind == ControlKind::Global || c.kind == ControlKind::Store)
            continue;
        bool inside = false;
        for (const settingsforms::SettingsBlock& b : setmarkBlocks())
            inside |= b.set == c.at.set && b.page == c.page && c.at.pos >= b.first &&
                      c.at.pos + c.at.len - 1 <= b.last;
        EXPECT_TRUE(inside) << c.name.toStdString() << " lies outside its page's blocks";
        // every position a page edits is a named setting of the catalogue
        bool named = false;
        for (const auto& e : core::settingsCatalogue())
            named |= e.at.set == c.at.set && e.at.pos == c.at.pos && e.at.len == c.at.len;
        EXPECT_TRUE(named) << c.name.toStdString();
    }
    for (int page = 1; page <= 6; ++page)
        EXPECT_TRUE(settingsforms::pageBuilt(page)) << page;
}

class SetmarkForm : public SetmarkTest {};

// A fixture through OK without edits comes back as it was, in memory and in the file.
TEST_P(SetmarkForm, FixtureThroughOkComesBackUnchanged)
{
    fillFixture();
    const auto before = strings();
    auto f = openSetmark();
    click(f->okPicture());
    EXPECT_FALSE(f->isVisible());
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("系統參數更新完成,請關閉本系統,重新進入"));
    const auto after = strings();
    for (char s : {'M', '2', '3', '4'})
        EXPECT_EQ(after.at(s).toStdString(), before.at(s).toStdString()) << "set " << s;

    for (char s : {'M', '2', '3', '4'})
        *core::markString(QChar(s)) = QString();
    ASSERT_EQ(core::loadSettingsFile().status, core::SettingsLoadStatus::Loaded);
    for (char s : {'M', '2', '3', '4'})
        EXPECT_EQ(core::markString(QChar(s))->toStdString(), before.at(s).toStdString());
}

// The value conventions, each through the control that shows it.
TEST_P(SetmarkForm, ValueConventions)
{
    struct Case {
        const char* what;
        core::MarkPos at;
        QString stored;
        QString saved;
    };
    namespace m = core::marks;
    const std::vector<Case> cases{
        {"a blank option shows the first and saves '0'", m::date_type, " ", "0"},
        {"a letter in an option shows the first", m::expired_member_check, "x", "0"},
        {"a digit beyond the options is written back", m::windowed, "7", "7"},
        {"option [19]: '0' is 是 and stays", m::card_issue_fill_ctm, "0", "0"},
        {"a spinner's digit", m::price_decimals, "3", "3"},
        {"a letter in a spinner reads 0", m::qty_decimals, "k", "0"},
        {"a number held as text moves left", m::redeem_points, "   25     ", "25        "},
        {"a set never saved keeps its zeros", m::counter_picture, QString(50, u'0'),
         QString(50, u'0')},
        {"a blank start character", m::sale_no_prefix, " ", " "},
        {"a length of one digit", m::label_barcode_len, " 8", "8 "},
        {"a port never saved shows none and is written ' 0'", m::inv2_port, "00", " 0"},
        {"a port is right-aligned", m::drawer_port, "7 ", " 7"},
        {"a port beyond the list is none", m::cust_display_port, "13", " 0"},
        {"a letter in a port is none", m::receipt3_port, "x1", " 0"},
        {"a receipt's port", m::receipt4_port, "12", "12"},
        {"a '!' switch keeps any character", m::custom_tax_flag, "Y", "Y"},
        {"a '!' switch on", m::cloud_timeout_on, "!", "!"},
        {"a tender name never saved keeps its zeros", m::tender_other1_name, "00000000",
         "00000000"},
        {"a tax rate as stored", m::tax_rate, "05.0", "05.0"},
        {"a check box holds '1' only for a 1", m::drawer_on, "x", "0"},
    };
    for (const Case& c : cases)
        core::setMark(c.at, c.stored);
    auto f = openSetmark();
    EXPECT_EQ(control<framework::Opkey>(*f, "date_type")->value(), 1);
    EXPECT_EQ(control<framework::Opkey>(*f, "expired_member_check")->value(), 1);
    EXPECT_EQ(control<framework::Opkey>(*f, "card_issue_fill_ctm")->button(1)->text(),
              QStringLiteral("是"));
    EXPECT_TRUE(control<framework::Opkey>(*f, "card_issue_fill_ctm")->button(1)->isChecked());
    EXPECT_EQ(control<QComboBox>(*f, "inv2_port")->currentText(), QString());
    EXPECT_EQ(control<QComboBox>(*f, "drawer_port")->currentText(), QStringLiteral("7"));
    EXPECT_EQ(control<QComboBox>(*f, "receipt4_port")->currentText(), QStringLiteral("12"));
    click(f->okPicture());
    for (const Case& c : cases)
        EXPECT_EQ(core::mark(c.at).toStdString(), c.saved.toStdString()) << c.what;
}

// A fresh store's sets hold zeros that are no values: the text boxes show nothing, the
// number boxes the number the program applies (the counter charges 5 % without the shop's
// own tax flag), and OK leaves every string as it was. An emptied text is stored as the
// fill of its set; a typed one as typed.
TEST_P(SetmarkForm, AFreshStoreShowsNoFillAsAValue)
{
    for (char s : {'2', '3', '4', '5', '6', '7', '8', '9', '0'})
        *core::markString(QChar(s)) = core::normaliseMarkString(QChar(s), QString());
    // What each text box's setting held: OK leaves it as it was.
    std::vector<std::pair<QString, QString>> before;
    for (const settingsforms::SettingControl& c : settingsforms::setmarkControls())
        if (c.kind == settingsforms::ControlKind::Text)
            before.emplace_back(c.name, core::mark(c.at));
    {
        auto f = openSetmark();
        for (const auto& [box, shown] :
             std::vector<std::pair<const char*, const char*>>{{"receipt1_printer", ""},
                                                              {"label_printer", ""},
                                                              {"inv3_printer", ""},
                                                              {"cust_display_welcome", ""},
                                                              {"counter_picture", ""},
                                                              {"barcode_printer", ""},
                                                              {"ctm_barcode_export_path", ""},
                                                              {"discount_goodno", ""},
                                                              {"tender_other1_name", ""},
                                                              {"custom_tax_flag", ""},
                                                              {"tax_rate", "5"},
                                                              {"keypad_add1", "1000"},
                                                              {"keypad_add6", "5"},
                                                              {"inv2_probe_code", "22"},
                                                              {"catalog_font_size", "0"},
                                                              {"receipt1_copies", "0"},
                                                              // a head stays as the numbers begin
                                                              {"sale_no_prefix", "0"}})
            EXPECT_EQ(control<QLineEdit>(*f, box)->text().toStdString(), shown) << box;
        for (QLineEdit* box : f->findChildren<QLineEdit*>()) {
            const QString t = box->text();
            if (t.size() > 1 && t.count(u'0') == t.size() &&
                settingsforms::boxValueOf(box->objectName()) != settingsforms::BoxValue::Head)
                ADD_FAILURE() << box->objectName().toStdString() << " shows " << t.toStdString();
        }
        click(f->okPicture());
    }
    for (const auto& [name, text] : before) {
        for (const settingsforms::SettingControl& c : settingsforms::setmarkControls()) {
            if (c.name == name) {
                EXPECT_EQ(core::mark(c.at).toStdString(), text.toStdString()) << name.toStdString();
            }
        }
    }

    // Typed, then emptied: the text, then the fill again.
    for (const auto& [typed, stored] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("Z99"), QStringLiteral("Z99") + QString(17, u' ')},
             {QString(), QString(20, u'0')}}) {
        auto f = openSetmark();
        auto* box = control<QLineEdit>(*f, "discount_goodno");
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        typeAndLeave(*f, box, typed);
        click(f->okPicture());
        EXPECT_EQ(core::mark(core::marks::discount_goodno), stored);
        EXPECT_EQ(core::markText(core::marks::discount_goodno), typed);
    }
}

// Typed values: trimmed, Chinese text cut at its width in Big5 bytes on a character
// boundary, the folder globals trimmed, the temp folder with its final '/' (an empty box:
// the working folder's own temp folder).
TEST_P(SetmarkForm, TypedTextsAreTrimmedCutAndPadded)
{
    struct Temp {
        QString typed;
        QString saved;
    };
    const QString work = core::workDir();
    for (const Temp& t :
         {Temp{"tmp", "tmp/"}, Temp{"x/y/", "x/y/"}, Temp{"", QDir(work).filePath("temp") + "/"}}) {
        core::setMark(core::marks::repeat_buy_warn, QStringLiteral("1"));
        const QString after = core::getnmark(u'3', 203, 10);
        auto f = openSetmark();
        typeAndLeave(*f, control<QLineEdit>(*f, "temp_path"), t.typed);
        typeAndLeave(*f, control<QLineEdit>(*f, "backup_dir"), QStringLiteral("  BK  "));
        typeAndLeave(*f, control<QLineEdit>(*f, "redeem_amount"), QStringLiteral(" 1 "));
        // 27 characters of 2 bytes: the box holds 25 of them
        typeAndLeave(*f, control<QLineEdit>(*f, "counter_picture"), QString(27, u'圖'));
        EXPECT_EQ(control<QLineEdit>(*f, "counter_picture")->text(), QString(25, u'圖'));
        click(f->okPicture());
        EXPECT_EQ(core::globals()._xtemppath.toStdString(), t.saved.toStdString());
        EXPECT_EQ(core::globals()._xbkdir, QStringLiteral("BK"));
        EXPECT_EQ(core::mark(core::marks::redeem_amount), QStringLiteral("1         "));
        EXPECT_EQ(core::mark(core::marks::counter_picture), QString(25, u'圖') + QString(25, u' '));
        EXPECT_EQ(core::getnmark(u'3', 203, 10), after) << "the next positions stay in place";
        EXPECT_EQ(core::mark(core::marks::repeat_buy_warn), QStringLiteral("1"));
    }
}

// The − and + pictures cycle a spinner through 0, 1, 2; + on 3 or 4 gives 0.
TEST_P(SetmarkForm, StepPicturesCycleTheSpinners)
{
    core::setMark(core::marks::qty_decimals, QStringLiteral("2"));
    core::setMark(core::marks::price_decimals, QStringLiteral("0"));
    core::setMark(core::marks::amount_decimals, QStringLiteral("4"));
    auto f = openSetmark();
    auto press = [&](const char* spin, bool up) {
        click(qobject_cast<QAbstractButton*>(f->stepPicture(QString::fromLatin1(spin), up)));
        return int(control<QDoubleSpinBox>(*f, spin)->value());
    };
    EXPECT_EQ(press("qty_decimals", true), 0);
    EXPECT_EQ(press("qty_decimals", true), 1);
    EXPECT_EQ(press("price_decimals", false), 2);
    EXPECT_EQ(press("price_decimals", false), 1);
    EXPECT_EQ(press("amount_decimals", true), 0);
    click(f->okPicture());
    EXPECT_EQ(core::getmark(250, 3), QStringLiteral("110"));
}

// The log rows follow oplog_on as it stands at each moment: turning it on logs END only,
// turning it off START only.
TEST_P(SetmarkForm, LogRowsFollowTheSwitchAtEachMoment)
{
    core::setMark(core::marks::oplog_on, QStringLiteral("0"));
    {
        auto f = openSetmark();
        chooseOption(*f, "oplog_on", 2);
        click(f->okPicture());
    }
    EXPECT_EQ(logCommands(), std::vector<std::string>{"s參數設定-END"});
    {
        auto f = openSetmark();
        chooseOption(*f, "oplog_on", 1);
        click(f->okPicture());
    }
    auto rows = logCommands();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"s參數設定-END", "s參數設定-START"}));
    EXPECT_EQ(core::mark(core::marks::oplog_on), QStringLiteral("0"));
}

// The bound fields are written when their box is left and stay after cancel, while the
// settings stay as they were. An empty store table gets one blank record at opening.
TEST_P(SetmarkForm, BoundFieldsAreKeptAfterCancel)
{
    store->conn->exec("INSERT INTO seqno (ctmseqno) VALUES ('C00010')");
    ASSERT_EQ(store->column("SELECT count(*) FROM company"), std::vector<std::string>{"0"});
    const auto before = strings();
    {
        auto f = openSetmark();
        EXPECT_EQ(store->column("SELECT count(*) FROM company"), std::vector<std::string>{"1"});
        typeAndLeave(*f, f->pettycashBox(), QStringLiteral("1500"));
        typeAndLeave(*f, f->counterBox("ctmseqno"), QStringLiteral("C00020"));
        // a counter table without a row gets its single row
        typeAndLeave(*f, f->counterBox("chgpseqno"), QStringLiteral("P00007"));
        typeAndLeave(*f, control<QLineEdit>(*f, "titleno"), QStringLiteral("S01"));
        typeAndLeave(*f, control<QLineEdit>(*f, "titlename"), QStringLiteral("中山門市"));
        typeAndLeave(*f, control<QLineEdit>(*f, "idno"), QStringLiteral("12345675"));
        chooseOption(*f, "date_type", 3);
        click(f->cancelPicture());
        EXPECT_FALSE(f->isVisible());
    }
    EXPECT_EQ(store->column("SELECT pettycash FROM company"), std::vector<std::string>{"1500"});
    EXPECT_EQ(store->column("SELECT ctmseqno FROM seqno"), std::vector<std::string>{"C00020"});
    EXPECT_EQ(store->column("SELECT chgpseqno FROM mpseqno"), std::vector<std::string>{"P00007"});
    EXPECT_EQ(store->column("SELECT titleno || '|' || titlename || '|' || idno FROM company"),
              std::vector<std::string>{"S01|中山門市|12345675"});
    EXPECT_EQ(strings(), before);
    // a second opening adds no further store record and shows what was written
    auto f = openSetmark();
    EXPECT_EQ(store->column("SELECT count(*) FROM company"), std::vector<std::string>{"1"});
    EXPECT_EQ(f->pettycashBox()->text(), QStringLiteral("1500"));
    EXPECT_EQ(f->counterBox("ctmseqno")->text(), QStringLiteral("C00020"));
    EXPECT_EQ(control<QLineEdit>(*f, "titlename")->text(), QStringLiteral("中山門市"));
}

// The petty cash goes to the first store record in titleno order.
TEST_P(SetmarkForm, PettyCashGoesToTheFirstRecordInTitlenoOrder)
{
    store->conn->exec("INSERT INTO company (titleno, pettycash) VALUES ('B', 1), ('A', 2)");
    auto f = openSetmark();
    EXPECT_EQ(f->pettycashBox()->text(), QStringLiteral("2"));
    typeAndLeave(*f, f->pettycashBox(), QStringLiteral("300"));
    EXPECT_EQ(store->column("SELECT pettycash FROM company ORDER BY titleno"),
              (std::vector<std::string>{"300", "1"}));
}

// A serial below the stored one asks first: No keeps the counter, Yes writes it.
TEST_P(SetmarkForm, LowerSerialAsksBeforeItIsWritten)
{
    store->conn->exec("INSERT INTO seqno (outseqno) VALUES ('S00100')");
    auto f = openSetmark();
    msgs->answer(core::kAnswerNo);
    typeAndLeave(*f, f->counterBox("outseqno"), QStringLiteral("S00050"));
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("小於目前編號")));
    EXPECT_EQ(store->column("SELECT outseqno FROM seqno"), std::vector<std::string>{"S00100"});
    EXPECT_EQ(f->counterBox("outseqno")->text(), QStringLiteral("S00100"));
    msgs->answer(core::kAnswerYes);
    typeAndLeave(*f, f->counterBox("outseqno"), QStringLiteral("S00050"));
    EXPECT_EQ(store->column("SELECT outseqno FROM seqno"), std::vector<std::string>{"S00050"});
    // a higher one is written without a question
    const size_t shown = msgs->shown().size();
    typeAndLeave(*f, f->counterBox("outseqno"), QStringLiteral("S00200"));
    EXPECT_EQ(msgs->shown().size(), shown);
    EXPECT_EQ(store->column("SELECT outseqno FROM seqno"), std::vector<std::string>{"S00200"});
}

// A settings file that cannot be written: the strings and globals stay as they were, the
// user is told naming the file, and the form stays open with the entries.
TEST_P(SetmarkForm, UnwritableSettingsFileLeavesFileAndStringsAsTheyWere)
{
    fillFixture();
    const auto before = strings();
    const QString temp = core::globals()._xtemppath;
    // the settings file's place is taken by a folder, which no write can replace
    QDir(store->work.path()).mkpath(QStringLiteral("sysinit.ovl/keep"));
    auto f = openSetmark();
    chooseOption(*f, "date_type", 4);
    typeAndLeave(*f, control<QLineEdit>(*f, "temp_path"), QStringLiteral("elsewhere"));
    click(f->okPicture());
    EXPECT_TRUE(f->isVisible());
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("sysinit.ovl")))
        << msgs->last().text.toStdString();
    EXPECT_EQ(strings(), before);
    EXPECT_EQ(core::globals()._xtemppath, temp);
    EXPECT_EQ(control<framework::Opkey>(*f, "date_type")->value(), 4);
    EXPECT_EQ(control<QLineEdit>(*f, "temp_path")->text(), QStringLiteral("elsewhere"));
    EXPECT_TRUE(QFileInfo(store->work.file("sysinit.ovl/keep")).isDir());
    for (const std::string& row : logCommands())
        EXPECT_NE(row, "s參數設定-END") << "a save that did not happen is not logged as done";
}

// The keyboard button does nothing before a text box had the focus; afterwards it edits
// the last one focused, and a bound box writes its field at once.
TEST_P(SetmarkForm, KeyboardEditsTheLastFocusedTextBox)
{
    auto f = openSetmark();
    int opened = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* kb = qobject_cast<input::Kvkeyboard*>(QApplication::activeModalWidget())) {
            ++opened;
            click(kb->key(4));  // "1", over the value shown
            click(kb->key(42)); // confirm
        }
    });
    answer.start();
    click(f->keyboardPicture());
    EXPECT_EQ(opened, 0);
    showPageOf(*f, f->pettycashBox());
    f->pettycashBox()->setFocus();
    // an option group takes the focus in between: the target stays the text box
    control<framework::Opkey>(*f, "date_type")->button(2)->setFocus();
    click(f->keyboardPicture());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(store->column("SELECT pettycash FROM company"), std::vector<std::string>{"1"});
    // a store field of the front-counter page too
    auto* titleno = control<QLineEdit>(*f, "titleno");
    showPageOf(*f, titleno);
    ASSERT_TRUE(showAndActivate(*f)); // as the window system has it once the keyboard is gone
    titleno->setFocus();
    click(f->keyboardPicture());
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(store->column("SELECT titleno FROM company"), std::vector<std::string>{"1"});
}

// The pages in order, the arrows wrapping round, and the screenshots of the built pages.
TEST_P(SetmarkForm, PagesArrowsAndScreenshots)
{
    auto f = openSetmark();
    QStringList tabs;
    for (int i = 0; i < f->pages()->count(); ++i)
        tabs << f->pages()->tabText(i);
    EXPECT_EQ(tabs, settingsforms::setmarkPageCaptions());
    click(f->leftPicture());
    EXPECT_EQ(f->pages()->currentIndex(), 5);
    click(f->rightPicture());
    EXPECT_EQ(f->pages()->currentIndex(), 0);
    if (GetParam() != db::Engine::Sqlite || framework::shotsFolder().isEmpty())
        return;
    const QStringList names{"setmark-system",  "setmark-numbering", "setmark-printing",
                            "setmark-counter", "setmark-devices1",  "setmark-devices2"};
    for (int i = 0; i < names.size(); ++i) {
        f->pages()->setCurrentIndex(i);
        EXPECT_EQ(framework::takeShots(f.get(), names[i]), 3);
    }
}

// The label lengths of the printing page: under their heading, a grid of 欄位 and 長度
// with one row per field and its hint beside it; what is typed into its boxes is written,
// trimmed and blank-padded, at the field's two positions of set 3. Shots in both
// languages.
TEST_P(SetmarkForm, PrintingPageHasTheGridOfFieldLengths)
{
    core::setMark(core::marks::label_barcode_len, QStringLiteral("00"));
    core::setMark(core::marks::label_name_len, QStringLiteral("00"));
    core::setMark(core::marks::label_code_len, QStringLiteral("00"));
    const QString before = core::getnmark(u'3', 27, 8);
    auto f = openSetmark();
    QWidget* page = f->pages()->widget(settingsforms::kPrintingPage - 1);
    auto* frame = page->findChild<QFrame*>(QStringLiteral("label_lengths"));
    ASSERT_NE(frame, nullptr);
    auto* lengths = qobject_cast<QGridLayout*>(frame->layout());
    ASSERT_NE(lengths, nullptr);
    auto textAt = [&](int row, int column) {
        QLayoutItem* item = lengths->itemAtPosition(row, column);
        auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        return label ? label->text() : QString();
    };
    EXPECT_EQ(textAt(0, 0), QStringLiteral("欄位"));
    EXPECT_EQ(textAt(0, 1), QStringLiteral("長度"));
    struct Row {
        const char* box;
        const char* field;
        const char* hint;
        const char* typed;
        core::MarkPos at;
        const char* saved;
    };
    namespace m = core::marks;
    const Row rows[] = {
        {"label_barcode_len", "條碼編號", "最長可設25個字元,至少5個字元", "25",
         m::label_barcode_len, "25"},
        {"label_name_len", "會員名稱", "最長可設40個字元,至少10個字元", "8", m::label_name_len,
         "8 "},
        {"label_code_len", "會員代號或卡號", "最長可設40個字元,至少10個字元", " 3",
         m::label_code_len, "3 "},
    };
    f->pages()->setCurrentIndex(settingsforms::kPrintingPage - 1);
    for (int r = 0; r < int(std::size(rows)); ++r) {
        SCOPED_TRACE(rows[r].box);
        EXPECT_EQ(textAt(r + 1, 0), QString::fromUtf8(rows[r].field));
        EXPECT_EQ(textAt(r + 1, 2), QString::fromUtf8(rows[r].hint));
        QLayoutItem* item = lengths->itemAtPosition(r + 1, 1);
        ASSERT_NE(item, nullptr);
        auto* box = control<QLineEdit>(*f, rows[r].box);
        EXPECT_EQ(item->widget(), box);
        EXPECT_EQ(box->text(), QStringLiteral("0"))
            << "a new installation's length, shown as a number";
        EXPECT_TRUE(box->isVisible());
    }
    QLabel* heading = nullptr;
    for (auto* l : page->findChildren<QLabel*>())
        if (l->text() == u"[04]條碼內容輸出長度設定")
            heading = l;
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->isVisible());
    EXPECT_LE(heading->mapTo(page, QPoint(0, heading->height())).y(),
              frame->mapTo(page, QPoint(0, 0)).y())
        << "the heading stands above its grid";

    for (const Row& r : rows) {
        auto* box = control<QLineEdit>(*f, r.box);
        box->selectAll();
        typeAndLeave(*f, box, QString::fromUtf8(r.typed));
    }
    click(f->okPicture());
    for (const Row& r : rows)
        EXPECT_EQ(core::mark(r.at), QString::fromUtf8(r.saved)) << r.box;
    EXPECT_EQ(core::getnmark(u'3', 27, 2), before.left(2)) << "the positions before stay";

    if (GetParam() != db::Engine::Sqlite || framework::shotsFolder().isEmpty())
        return;
    f.reset();
    for (const bool english : {false, true}) {
        core::setMark(core::marks::english_ui, english ? QStringLiteral("!") : QStringLiteral(" "));
        auto shown = openSetmark();
        shown->pages()->setCurrentIndex(settingsforms::kPrintingPage - 1);
        EXPECT_EQ(framework::takeShots(shown.get(),
                                       english ? "setmark-printing-en" : "setmark-printing-zh"),
                  3);
    }
    core::setMark(core::marks::english_ui, QStringLiteral(" "));
}

// ------------------------------------------------------------- another workstation

const char* const kWorkerVariable = "MEMBERPOS_SETMARK_WORKER";

// Started by the test below as a separate process: takes one number from seqno.ctmseqno.
TEST(SetmarkWorker, TakesANumberWhenStartedAsAWorkstation)
{
    const QStringList args = qEnvironmentVariable(kWorkerVariable).split(u'|');
    if (args.size() != 3)
        GTEST_SKIP() << "runs only as a worker process of SetmarkForm";
    auto conn = db::openStore(test::workerStoreConfig(args));
    conn->registerDatabase(database::stDatabase());
    core::setMessageHandler(std::make_unique<core::ScriptedMessages>());
    const QString n = core::getbotno(*conn, "seqno", "ctmseqno", "C", '1');
    ASSERT_EQ(n.toStdString(), "C00011");
}

// A number typed while another workstation has taken one since the box was filled is not
// written over it: the box shows the stored number and the user is told.
TEST_P(SetmarkForm, CounterTakenElsewhereIsNotOverwritten)
{
    store->conn->exec("INSERT INTO seqno (ctmseqno) VALUES ('C00010')");
    auto f = openSetmark();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kWorkerVariable,
               QStringList{GetParam() == db::Engine::Postgres ? "pg" : "sqlite", store->work.path(),
                           QString::fromStdString(store->config.schemaPrefix)}
                   .join(u'|'));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=SetmarkWorker.*", "--gtest_brief=1"});
    ASSERT_TRUE(p.waitForFinished(60'000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();

    typeAndLeave(*f, f->counterBox("ctmseqno"), QStringLiteral("C00050"));
    EXPECT_EQ(store->column("SELECT ctmseqno FROM seqno"), std::vector<std::string>{"C00011"});
    EXPECT_EQ(f->counterBox("ctmseqno")->text(), QStringLiteral("C00011"));
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("C00011")));
    // typed again over what is now shown, it is written
    typeAndLeave(*f, f->counterBox("ctmseqno"), QStringLiteral("C00050"));
    EXPECT_EQ(store->column("SELECT ctmseqno FROM seqno"), std::vector<std::string>{"C00050"});
}

// While another workstation holds the counter's lock the write waits for it, and a user
// who gives up waiting writes nothing.
TEST_P(SetmarkForm, CounterWriteWaitsForTheTakersLock)
{
    store->conn->exec("INSERT INTO seqno (ctmseqno) VALUES ('C00010')");
    auto f = openSetmark();
    auto other = store->open();
    auto otherLocks = db::makeLockManager(store->config);
    ASSERT_TRUE(otherLocks->tryLockFile("seqno"));
    // The wait asks the user, as the program's start-up has it do.
    // A copy: the options are put back as they were after the test.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const db::HelperOptions saved = db::helperOptions();
    db::HelperOptions asking = saved;
    asking.wait.askRetry = [](const std::string& m) {
        return core::msgbox(QString::fromStdString(m)) == core::kAnswerRetry;
    };
    db::setHelperOptions(asking);
    msgs->answer(core::kAnswerCancel);
    typeAndLeave(*f, f->counterBox("ctmseqno"), QStringLiteral("C00050"));
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->shown().front().text.contains(QStringLiteral("鎖定")));
    EXPECT_EQ(store->column("SELECT ctmseqno FROM seqno"), std::vector<std::string>{"C00010"});
    EXPECT_EQ(f->counterBox("ctmseqno")->text(), QStringLiteral("C00010"));
    db::setHelperOptions(saved);
}

MEMBERPOS_BOTH_ENGINES(SetmarkForm);

// The voucher layout switch has a box of its own on 周邊設定2 writing 4/322; the invoice
// lines per page at 4/59 keep their two places, whatever the switch holds.
TEST_P(SetmarkForm, VoucherLayoutSwitchHasItsOwnPosition)
{
    namespace m = core::marks;
    core::setMark(m::inv_lines_per_page, QStringLiteral("12"));
    core::setMark(m::voucher_user_layout, QStringLiteral("0"));
    auto f = openSetmark();
    f->pages()->setCurrentIndex(settingsforms::kDevicesPage2 - 1);
    auto* box = control<QCheckBox>(*f, "voucher_user_layout");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    ASSERT_TRUE(box->isChecked());
    click(f->okPicture());
    EXPECT_EQ(core::mark(m::voucher_user_layout), QStringLiteral("1"));
    EXPECT_EQ(core::mark(m::inv_lines_per_page), QStringLiteral("12"));
}
