// The advanced settings form driven through its widgets: the tables of its tabs, a
// fixture of sets 5 to 9 through OK, never-saved sets, the secrets in the settings file
// and links.ini, the link tests against the test server, the card-reader test through a
// stand-in check form, the opening arguments, the buttons beside the boxes, the card-class
// picker over a stand-in picker, the import-format combo, the typing limits of the boxes, a
// link password too long for its field and the bound counters on both engines.
#include "booking/settings_positions.h"
#include "cash/settings_positions.h"
#include "core/central_settings.h"
#include "core/msgbox.h"
#include "core/settings_file.h"
#include "core/settings_strings.h"
#include "counter/settings_positions.h"
#include "courses/settings_positions.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/registered_factory.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "framework/simplecontrols.h"
#include "input/adjustwindow.h"
#include "input/touchwidgets.h"
#include "instalments/settings_positions.h"
#include "invoice/settings_positions.h"
#include "members/card_pickers.h"
#include "members/checkcard.h"
#include "members/register.h"
#include "members/settings_positions.h"
#include "platform/odbc/link.h"
#include "platform/settings/ovl_file.h"
#include "platform/text/big5.h"
#include "points/settings_positions.h"
#include "sale/settings_positions.h"
#include "settings/advmark.h"
#include "settings/choosers.h"
#include "settings/control_table.h"
#include "settings/setmark_table.h"
#include "settings/settings_positions.h"
#include "settings/shown_values.h"
#include "support/forms.h"
#include "support/not_yet_available.h"
#include "support/odbc.h"
#include "support/picker_driver.h"
#include "support/recorded_form.h"
#include "support/store.h"
#include "support/vpcd_card_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

using namespace memberpos;
using namespace memberpos::test;
using settingsforms::Advmark;
using settingsforms::advmarkControls;
using settingsforms::Kind;

namespace {

const char kSets[] = {'5', '6', '7', '8', '9'};

std::map<char, QString> strings()
{
    std::map<char, QString> out;
    for (char s : kSets)
        out[s] = *core::markString(QChar(s));
    return out;
}

QByteArray fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AdvmarkTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "am");
        store->start({database::stDatabase(), database::gaDatabase(), database::mpDatabase()});
        core::globals()._xcpyaeskey.clear();
    }
    void TearDown() override { store.reset(); }

    std::unique_ptr<Advmark> open(const QVariantList& args = {})
    {
        auto f = std::make_unique<Advmark>(nullptr, args);
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    template <class W> W* control(Advmark& f, const QString& name)
    {
        auto* w = qobject_cast<W*>(f.settingControl(name));
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void showTabOf(Advmark& f, QWidget* w)
    {
        for (int i = 0; i < f.tabs()->count(); ++i)
            if (f.tabs()->widget(i)->isAncestorOf(w))
                f.tabs()->setCurrentIndex(i);
    }
    void typeAndLeave(Advmark& f, QLineEdit* box, const QString& text)
    {
        showTabOf(f, box);
        typeInto(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    void press(Advmark& f, const char* name)
    {
        auto* b = control<QAbstractButton>(f, QString::fromLatin1(name));
        showTabOf(f, b);
        click(b);
    }
    // Restarts the program's settings: the strings and the key forgotten, the file read.
    void restart()
    {
        for (char s : kSets)
            core::markString(QChar(s))->clear();
        core::globals()._xcpyaeskey.clear();
        ASSERT_EQ(core::loadSettingsFile().status, core::SettingsLoadStatus::Loaded);
        core::normaliseSettingsStrings();
    }

    std::unique_ptr<TestStore> store;
    core::ScopedScriptedMessages msgs;
};

class AdvmarkForm : public AdvmarkTest {};

// Each set is split into runs from position 1 to its last written position without gap
// or overlap; on the built tabs the controls of a run's tab fill it exactly once; every
// position a control edits is a named setting; the points desk's eight slots follow
// their rule.
TEST(AdvmarkTable, RunsCoverTheSetsAndControlsFillTheirRuns)
{
    for (const settingsforms::SetExtent& e : settingsforms::advmarkSets()) {
        std::vector<int> tabOf(size_t(e.end + 1), 0);
        for (const settingsforms::MarkRun& r : settingsforms::advmarkRuns()) {
            if (r.set != e.set)
                continue;
            for (int p = r.first; p <= r.last; ++p) {
                ASSERT_LE(p, e.end) << e.set << "/" << p;
                EXPECT_EQ(tabOf[size_t(p)], 0) << e.set << "/" << p << " in two runs";
                tabOf[size_t(p)] = r.tab;
            }
        }
        std::vector<int> cover(size_t(e.end + 1), 0);
        for (const auto& c : advmarkControls()) {
            if (c.at.set != e.set || c.at.len == 0 || c.kind == Kind::Counter)
                continue;
            for (int p = c.at.pos; p < c.at.pos + c.at.len; ++p) {
                ASSERT_LE(p, e.end) << c.name.toStdString();
                EXPECT_EQ(tabOf[size_t(p)], c.tab) << c.name.toStdString() << " outside its tab";
                ++cover[size_t(p)];
            }
            bool named = false;
            for (const auto& n : core::settingsCatalogue())
                named |= n.at.set == c.at.set && n.at.pos == c.at.pos && n.at.len == c.at.len;
            EXPECT_TRUE(named) << c.name.toStdString();
        }
        for (int p = 1; p <= e.end; ++p) {
            EXPECT_NE(tabOf[size_t(p)], 0) << e.set << "/" << p << " in no run";
            if (settingsforms::advmarkTabBuilt(tabOf[size_t(p)])) {
                EXPECT_EQ(cover[size_t(p)], 1) << e.set << "/" << p;
            }
        }
    }
    for (int n = 1; n <= 8; ++n) {
        const auto* shown =
            settingsforms::findAdvmarkControl(QStringLiteral("point_item%1_shown").arg(n));
        const auto* good =
            settingsforms::findAdvmarkControl(QStringLiteral("point_item%1_goodno").arg(n));
        ASSERT_TRUE(shown && good);
        EXPECT_EQ(shown->at.pos, 111 + n);
        EXPECT_EQ(good->at.pos, 100 + 20 * n);
        EXPECT_EQ(good->at.len, 20);
    }
    EXPECT_EQ(settingsforms::advmarkTabCaptions().size(), 24);
}

// Every control of the table stands once on the form, on its own tab: a numbering row's
// mode and start character only in its row.
TEST_P(AdvmarkForm, EveryControlStandsOnceOnItsTab)
{
    auto f = open();
    for (const auto& c : advmarkControls()) {
        if (c.kind == Kind::Counter)
            continue;
        const auto found = f->findChildren<QWidget*>(c.name);
        ASSERT_EQ(found.size(), 1) << c.name.toStdString();
        EXPECT_EQ(found.front(), f->settingControl(c.name)) << c.name.toStdString();
        EXPECT_TRUE(f->tabs()->widget(c.tab - 1)->isAncestorOf(found.front()))
            << c.name.toStdString() << " not on tab " << c.tab;
    }
}

// A fixture through OK without edits, every tab in place: every position comes back as it
// went in, except that texts lose their leading blanks outside tabs 3, 9, 10 and 11, the
// port "00" is written " 0", a letter in an option becomes '0', and set 8 ends at 400; the
// tails of the other sets, the hidden 8/313 and an import format the list does not offer
// are kept character for character, in memory and through the settings file.
TEST_P(AdvmarkForm, FixtureThroughOkComesBackAsTheConventionsSay)
{
    for (char s : kSets) {
        QString v;
        for (int i = 0; i < 500; ++i)
            v += QChar(u'a' + (i * 5 + s) % 26);
        v.replace(450, 3, QStringLiteral("尾 段")); // the tail holds Chinese and a blank
        *core::markString(QChar(s)) = v;
    }
    int n = 0;
    for (const auto& c : advmarkControls()) {
        ++n;
        switch (c.kind) {
        case Kind::Option:
            core::setMark(c.at, QString::number(n % c.options.size()));
            break;
        case Kind::Check:
            core::setMark(c.at, QString::number(n % 2));
            break;
        case Kind::Spin:
            core::setMark(c.at, QStringLiteral("3"));
            break;
        case Kind::Text:
            core::setMark(c.at,
                          settingsforms::textToStored(QStringLiteral("中%1").arg(n), c.at.len));
            break;
        case Kind::TypedText:
            core::setMark(c.at, QStringLiteral(" %1").arg(n).left(c.at.len));
            break;
        case Kind::Port:
            core::setMark(c.at, QStringLiteral("11"));
            break;
        case Kind::Secret:
            core::setMark(c.at, c.secret == settingsforms::SecretKind::QrKey
                                    ? QString(c.at.len, u'0')
                                    : QString(c.at.len, u'*'));
            break;
        default:
            break;
        }
    }
    namespace m = core::marks;
    core::setMark(m::chip_card_key, QStringLiteral(" 0A1B2C3D4E5"));
    core::setMark(m::card_reader_port, QStringLiteral("  "));
    core::setMark(m::card_reader_station, QStringLiteral("x "));
    std::map<char, QString> expected = strings();
    struct Edge {
        const char* what;
        core::MarkPos at;
        QString stored;
        QString saved;
    };
    const std::vector<Edge> edges{
        {"tab 4 trims", m::photo_folder, "  C:\\P", "C:\\P"},
        {"tab 3 keeps leading blanks", m::walkin_card_no, "  W1", "  W1"},
        {"tab 9 keeps leading blanks", m::upload_server, " host", " host"},
        {"tab 10 keeps leading blanks", m::download_login, " sa", " sa"},
        {"tab 11 keeps leading blanks", m::cloud_member_database, " db", " db"},
        {"tab 12 trims", m::cloud_point_server, " host", "host"},
        {"tab 7's port 00", m::point_receipt_port, "00", " 0"},
        {"tab 7's blank port", m::point_receipt_port, "  ", " 0"},
        {"a letter in an option", m::overnight_mode, "x", "0"},
        {"a digit beyond the options", m::invoice_wizard, "2", "2"},
        {"tab 14's spinner, a letter", m::tax_calc_decimals, "k", "0"},
        {"the hidden 8/313, a letter", m::prepaid_no_invoice, "q", "q"},
        {"tab 17's format, a name's code", m::topup_import_format, "15", "15"},
        {"tab 17's format, a code of no name", m::topup_import_format, "x7", "x7"},
        {"tab 23 trims", m::cloud_prepaid_server, " host", "host"},
    };
    for (const Edge& e : edges) {
        core::setMark(e.at, e.stored);
        const QString field = e.saved.leftJustified(e.at.len, u' ', true);
        expected[e.at.set].replace(e.at.pos - 1, e.at.len, field);
    }
    expected['8'] = expected['8'].left(400);

    auto f = open();
    EXPECT_EQ(control<QComboBox>(*f, "point_receipt_port")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>(*f, "topup_import_format")->currentText(), QStringLiteral("x7"));
    click(f->okPicture());
    EXPECT_FALSE(f->isVisible());
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("進階參數更新完成,請關閉本系統,重新進入"));
    for (char s : kSets) {
        const QString now = *core::markString(QChar(s));
        EXPECT_EQ(now.size(), s == '8' ? 400 : 500) << "set " << s;
        for (int p = 0; p < std::max(now.size(), expected[s].size()); ++p)
            if (now.mid(p, 1) != expected[s].mid(p, 1)) {
                ADD_FAILURE() << "set " << s << " position " << p + 1 << ": "
                              << now.mid(p, 20).toStdString() << " instead of "
                              << expected[s].mid(p, 20).toStdString();
                break;
            }
    }
    EXPECT_EQ(core::getnmark(u'5', 451, 3), QStringLiteral("尾 段"));

    restart();
    for (char s : kSets)
        EXPECT_EQ(core::markString(QChar(s))->left(expected[s].size()).toStdString(),
                  expected[s].toStdString())
            << "set " << s << " after a restart";
    EXPECT_EQ(core::markString(u'8')->mid(400), QString(100, u' '));
}

// Sets never saved hold zeros that are no values: the text boxes show nothing, the number
// boxes the number the program applies, the options their first, the check boxes clear, no
// port; OK writes the zeros back; the secret boxes start empty.
TEST_P(AdvmarkForm, NeverSavedSetsShowNoFillAndWriteItBack)
{
    for (char s : kSets)
        *core::markString(QChar(s)) = core::normaliseMarkString(QChar(s), QString());
    const auto before = strings();
    auto f = open();
    EXPECT_EQ(control<framework::Opkey>(*f, "download_at_login")->value(), 1);
    EXPECT_FALSE(control<QCheckBox>(*f, "upload_voids")->isChecked());
    EXPECT_EQ(control<QComboBox>(*f, "point_receipt_port")->currentIndex(), -1);
    for (const auto& [box, shown] : std::vector<std::pair<const char*, const char*>>{
             {"point_item3_goodno", ""},
             {"upload_server", ""},
             {"einvoice_issue_folder", ""},
             {"walkin_card_no", ""},
             {"photo_folder", ""},
             {"gate_class5", ""},
             {"gate_class1_from", ""},
             {"sched_udf2_caption", ""},
             {"cloud_prepaid_server", ""},
             {"cloud_prepaid_database", ""},
             {"timed_points_peak", "0"},
             {"class_hide_minutes", "0"},
             {"member_clear_secs", "0"},
             // the head of the numbers stays as the numbers begin
             {"cash_no_prefix", "0"}})
        EXPECT_EQ(control<QLineEdit>(*f, QString::fromLatin1(box))->text().toStdString(), shown)
            << box;
    for (QLineEdit* box : f->findChildren<QLineEdit*>()) {
        const QString t = box->text();
        if (t.size() > 1 && t.count(u'0') == t.size() &&
            settingsforms::boxValueOf(box->objectName()) != settingsforms::BoxValue::Head)
            ADD_FAILURE() << box->objectName().toStdString() << " shows " << t.toStdString();
    }
    EXPECT_EQ(control<QComboBox>(*f, "topup_import_format")->currentText(), QString());
    for (const char* secret :
         {"chip_card_key", "upload_password", "einvoice_qr_key", "cloud_prepaid_password"}) {
        auto* box = control<QLineEdit>(*f, QString::fromLatin1(secret));
        EXPECT_TRUE(box->text().isEmpty()) << secret;
        EXPECT_EQ(box->echoMode(), QLineEdit::Password) << secret;
    }
    click(f->okPicture());
    const auto after = strings();
    for (char s : kSets) {
        QString want = before.at(s);
        // the port of never-saved "00" is rewritten as no port
        if (s == '5')
            want.replace(323, 2, QStringLiteral(" 0"));
        if (s == '8')
            want = want.left(400);
        EXPECT_EQ(after.at(s).toStdString(), want.toStdString()) << "set " << s;
    }
    EXPECT_TRUE(core::globals()._xcpyaeskey.isEmpty());
}

// Typed secrets: a link password goes to links.ini through the link store ('*' in the
// string), the chip-card key stays plain in the string and the QR-code key becomes the
// counter's key; none of them appears in clear in sysinit.ovl or links.ini, and after a
// restart the string holds the chip-card key and the program the QR-code key again. An
// untouched box keeps what is stored.
TEST_P(AdvmarkForm, TypedSecretsNeverReachTheFilesInClear)
{
    const QString password = QStringLiteral("Pw;=}x-7311");
    const QString chipKey = QStringLiteral("A1B2C3D4E5F6");
    const QString qrKey = QStringLiteral("QrKey-0123456789abcdef");
    {
        auto f = open();
        typeAndLeave(*f, control<QLineEdit>(*f, "download_password"), password);
        typeAndLeave(*f, control<QLineEdit>(*f, "chip_card_key"), chipKey);
        typeAndLeave(*f, control<QLineEdit>(*f, "einvoice_qr_key"), qrKey);
        click(f->okPicture());
    }
    EXPECT_EQ(core::mark(core::marks::download_password), QString(20, u'*'));
    EXPECT_EQ(core::linkPassword(core::links::downconn).plain, password);
    EXPECT_EQ(core::mark(core::marks::chip_card_key), chipKey);
    EXPECT_EQ(core::globals()._xcpyaeskey, qrKey);
    EXPECT_FALSE(core::mark(core::marks::einvoice_qr_key).contains(qrKey));
    for (const QString& path : {core::settingsFilePath(), core::linksConfigPath()}) {
        const QByteArray text = fileText(path);
        ASSERT_FALSE(text.isEmpty()) << path.toStdString();
        for (const QString& secret : {password, chipKey, qrKey})
            EXPECT_FALSE(text.contains(secret.toUtf8()))
                << secret.toStdString() << " in clear in " << path.toStdString();
    }

    restart();
    EXPECT_EQ(core::mark(core::marks::chip_card_key), chipKey);
    EXPECT_EQ(core::globals()._xcpyaeskey, qrKey);
    {
        // untouched boxes keep what is stored
        auto f = open();
        click(f->okPicture());
    }
    EXPECT_EQ(core::linkPassword(core::links::downconn).plain, password);
    EXPECT_EQ(core::mark(core::marks::chip_card_key), chipKey);
    EXPECT_EQ(core::globals()._xcpyaeskey, qrKey);
}

// A link password longer than its field is refused where it is typed, with the field's
// width named: on leaving the box, on OK and on the link test, the box is emptied with
// the focus in it, nothing is stored or tested (the click that left the box does
// nothing), and the password stored before stays.
// One that fills its field exactly is stored whole.
TEST_P(AdvmarkForm, ALinkPasswordLongerThanItsFieldIsRefusedWhereItIsTyped)
{
    const QString before = QStringLiteral("kept-before");
    for (const core::LinkBlock* b : {&core::links::upconn, &core::links::cloudpreconn})
        ASSERT_TRUE(core::setLinkPassword(*b, before));
    const QString twenty = QStringLiteral("abcdefghij0123456789");
    const QString thirty = twenty + QStringLiteral("ABCDEFGHIJ");
    struct Case {
        const char* box;
        const core::LinkBlock& block;
        QString typed;
        const char* leave; // "tab", "ok" or the test button
        int width;
    };
    const Case cases[] = {
        {"upload_password", core::links::upconn, twenty + "x", "tab", 20},
        {"upload_password", core::links::upconn, twenty + "xyz12", "ok", 20},
        {"upload_password", core::links::upconn, QStringLiteral("密碼") + twenty.left(17), "tab",
         20},
        {"upload_password", core::links::upconn, twenty + "x", "upload_test", 20},
        {"cloud_prepaid_password", core::links::cloudpreconn, thirty + "x", "ok", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.leave + " " + c.typed.toStdString());
        auto f = open();
        auto* box = control<QLineEdit>(*f, QString::fromLatin1(c.box));
        showTabOf(*f, box);
        typeInto(box, c.typed);
        EXPECT_EQ(box->text(), c.typed) << "never cut while typed";
        const std::size_t shownBefore = msgs->shown().size();
        const std::string leave = c.leave;
        if (leave == "tab")
            QTest::keyClick(box, Qt::Key_Tab);
        else if (leave == "ok")
            click(f->okPicture());
        else
            press(*f, c.leave);
        ASSERT_EQ(msgs->shown().size(), shownBefore + 1) << "no wait text, no test";
        EXPECT_EQ(msgs->last().kind, core::MessageKind::Stop);
        EXPECT_EQ(
            msgs->last().text,
            QStringLiteral("通道密碼不可超過 %1 個字元(中文字算 2 個),請重新輸入").arg(c.width));
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_TRUE(box->hasFocus());
        EXPECT_TRUE(f->isVisible()) << "the form stays open";
        // OK afterwards saves, the emptied box standing for the stored password.
        QCoreApplication::processEvents();
        click(f->okPicture());
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(core::linkPassword(c.block).plain, before);
    }

    // Exactly the field's width is taken whole.
    {
        auto f = open();
        typeAndLeave(*f, control<QLineEdit>(*f, "upload_password"), twenty);
        typeAndLeave(*f, control<QLineEdit>(*f, "cloud_prepaid_password"), thirty);
        click(f->okPicture());
    }
    EXPECT_EQ(core::linkPassword(core::links::upconn).plain, twenty);
    EXPECT_EQ(core::linkPassword(core::links::cloudpreconn).plain, thirty);
}

// Keys that an older settings file holds in clear: the chip-card key is written back
// protected at the start, and a QR-code key left in set 7 becomes the program's key
// (only when it has none) and leaves the string.
TEST_P(AdvmarkForm, ClearKeysOfAnOlderFileAreProtectedAtStart)
{
    struct Case {
        const char* what;
        QString aesBefore;
        QString aesAfter;
    };
    const QString chipKey = QStringLiteral("00FFEE112233");
    const QString oldQr = QStringLiteral("old-qr-key-5512");
    for (const Case& c : {Case{"no key yet: the old one moves", "", oldQr},
                          Case{"a key already: it stays", "live-key-77", "live-key-77"}}) {
        core::globals()._xcpyaeskey = c.aesBefore;
        core::setMark(core::marks::chip_card_key, chipKey);
        core::setMark(core::marks::einvoice_qr_key, oldQr);
        // an older writer: everything in clear
        settings::OvlVariables vars;
        vars.push_back(
            {QStringLiteral("_xsysmark5"), settings::OvlValue(core::globals()._xsysmark5)});
        vars.push_back(
            {QStringLiteral("_xsysmark7"), settings::OvlValue(core::globals()._xsysmark7)});
        vars.push_back({QStringLiteral("_xcpyaeskey"), settings::OvlValue(c.aesBefore)});
        ASSERT_TRUE(settings::writeOvlFile(core::settingsFilePath(), vars));
        restart();
        EXPECT_EQ(core::mark(core::marks::chip_card_key), chipKey) << c.what;
        EXPECT_EQ(core::globals()._xcpyaeskey, c.aesAfter) << c.what;
        EXPECT_EQ(core::mark(core::marks::einvoice_qr_key), QString(50, u' ')) << c.what;
        const QByteArray text = fileText(core::settingsFilePath());
        EXPECT_FALSE(text.contains(chipKey.toUtf8())) << c.what;
        EXPECT_FALSE(text.contains(oldQr.toUtf8())) << c.what;
    }
}

// The program's own file editor for the test's life: each opening is recorded, `during`
// runs while it is open, and its close key (nothing edited) closes it.
class Editor {
public:
    Editor()
    {
        input::registerAdjustWindows();
        const framework::FormFactory real = framework::registeredFactory(kName);
        EXPECT_TRUE(bool(real));
        framework::registerForm(kName, [this, real](QWidget* parent, const QVariantList& args) {
            openings.push_back(args);
            return real(parent, args);
        });
        framework::setOpenObserver([this](framework::Stdforms& f) {
            if (f.formName() != kName)
                return;
            QTimer::singleShot(5000, &f, [&f] { f.reject(); });
            QTimer::singleShot(0, &f, [this, &f] {
                if (during)
                    during();
                auto* close = f.findChild<QPushButton*>(QStringLiteral("Close"));
                ASSERT_NE(close, nullptr);
                QTest::mouseClick(close, Qt::LeftButton);
            });
        });
    }
    ~Editor()
    {
        framework::setOpenObserver({});
        framework::unregisterForm(kName);
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    static inline const QString kName = QStringLiteral("editfile");
    std::vector<QVariantList> openings;
    std::function<void()> during;
};

// The card-reader test opens the check form by name: a number read is shown, no number
// (or a cancelled check) gives the fault message; the check form reads with the card
// length already saved, not the one on the tab; nothing is saved.
TEST_P(AdvmarkForm, ReaderTestThroughTheCheckForm)
{
    core::setMark(core::marks::card_no_len, QStringLiteral("0"));
    // The program's own check form over the test's reader: 檢查 pressed, with the card
    // (its UID gives the number 67305985) in the reader or taken out.
    ChipReaderRig rig;
    members::registerMembersForms();
    QString lengthSeen;
    DrivenForm checkcard(QStringLiteral("checkcard"), [&lengthSeen](framework::Stdforms& f) {
        auto* d = dynamic_cast<members::Checkcard*>(&f);
        ASSERT_NE(d, nullptr);
        QTimer::singleShot(5000, &f, [&f] { f.reject(); });
        lengthSeen = core::mark(core::marks::card_no_len);
        QTest::mouseClick(d->checkButton(), Qt::LeftButton);
    });
    const auto before = strings();
    auto f = open();
    auto* length = control<framework::Opkey>(*f, "card_no_len");
    showTabOf(*f, length);
    click(length->button(2));
    struct Case {
        bool card; // a card in the reader
        QString shown;
    };
    for (const Case& c : {Case{true, "S 卡號為67305985,讀卡機連接測試OK"},
                          Case{false, "S 讀卡機連接有誤,請檢查"}}) {
        ASSERT_TRUE(c.card ? rig.insert() : rig.remove());
        press(*f, "reader_test");
        ASSERT_FALSE(msgs->empty());
        EXPECT_EQ(msgs->last().text, c.shown.mid(1).trimmed());
        EXPECT_EQ(lengthSeen, QStringLiteral("0"));
    }
    EXPECT_EQ(checkcard.opened(), 2);
    click(f->cancelPicture());
    EXPECT_EQ(strings(), before);
}

// The first tab shown and the rights string by the opening arguments.
TEST_P(AdvmarkForm, OpeningArgumentsChooseTheTabAndTheRights)
{
    auto& g = core::globals();
    core::setMark(core::marks::rights_wizard, QStringLiteral("1"));
    core::setMark(core::marks::rights_by_function, QStringLiteral("1"));
    g._xur.clear();
    g._xur.set(22, 1, QStringLiteral("1010000000"));
    g._xur.set(1, 1, QStringLiteral("0000000001"));
    {
        auto f = open({1, 1, 13});
        EXPECT_EQ(f->tabs()->currentIndex(), 12);
        EXPECT_EQ(f->tabs()->tabText(12), QStringLiteral("權限精靈"));
        EXPECT_EQ(f->pUserright, QStringLiteral("1111111111"));
    }
    {
        auto f = open({22, 1});
        EXPECT_EQ(f->tabs()->currentIndex(), 0);
        EXPECT_EQ(f->pUserright, QStringLiteral("1010000000"));
        EXPECT_EQ(f->pMenucol, QStringLiteral("22"));
        EXPECT_EQ(f->pMenurow, QStringLiteral("01"));
    }
    core::setMark(core::marks::rights_by_function, QStringLiteral("0"));
    EXPECT_EQ(open({22, 1})->pUserright, QStringLiteral("0000000001"));
    EXPECT_EQ(open()->pUserright, QStringLiteral("1111111111"));
    g._xur.clear();
}

// The printer "..." of the points desk fills its box and, with a printer chosen, empties
// the port; a cancelled dialog empties the box and keeps the port. The e-invoice layout
// button opens its three layouts one after another; a missing receipt program is named.
TEST_P(AdvmarkForm, PointsDeskAndEinvoiceButtons)
{
    core::setMark(core::marks::point_receipt_port, QStringLiteral(" 3"));
    QString answer = QStringLiteral("Receipt-Printer");
    const auto previous =
        settingsforms::setPrinterChooser([&](QWidget*, const QString&) { return answer; });
    auto f = open();
    auto* printer = control<QLineEdit>(*f, "point_receipt_printer");
    auto* port = control<QComboBox>(*f, "point_receipt_port");
    EXPECT_EQ(port->currentText(), QStringLiteral("3"));
    answer.clear();
    press(*f, "point_receipt_choose");
    EXPECT_TRUE(printer->text().isEmpty());
    EXPECT_EQ(port->currentText(), QStringLiteral("3"));
    answer = QStringLiteral("Receipt-Printer");
    press(*f, "point_receipt_choose");
    EXPECT_EQ(printer->text(), answer);
    EXPECT_EQ(port->currentIndex(), -1);

    press(*f, "point_receipt_program");
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("rptset5")))
        << msgs->last().text.toStdString();

    QDir(store->work.path()).mkpath(QStringLiteral("rpt"));
    for (const char* name : {"rprecpe1", "rprecpe21", "rprecpe22"}) {
        QFile file(QDir(store->work.path()).filePath(QStringLiteral("rpt/%1.json").arg(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
    Editor editor;
    QStringList order;
    editor.during = [&] {
        // each editor opens only once the one before it has closed
        order << QFileInfo(editor.openings.back().value(0).toString()).baseName();
        EXPECT_EQ(order.size(), int(editor.openings.size()));
    };
    press(*f, "einvoice_layouts");
    EXPECT_EQ(order, (QStringList{"rprecpe1", "rprecpe21", "rprecpe22"}));
    click(f->okPicture());
    EXPECT_EQ(core::mark(core::marks::point_receipt_printer), printer->text().leftJustified(40));
    EXPECT_EQ(core::mark(core::marks::point_receipt_port), QStringLiteral(" 0"));
    settingsforms::setPrinterChooser(previous);
}

// The six current-number boxes (tabs 6, 16, 18, 19, 20, 22) write their own field of
// seqno or mpseqno when they are left, and cancel keeps what they wrote; a second
// opening shows it.
TEST_P(AdvmarkForm, CounterBoxesAreWrittenWhenLeft)
{
    struct Box {
        const char* table;
        const char* field;
        const char* stored;
        const char* typed;
    };
    const std::vector<Box> boxes{
        {"mpseqno", "rsseqno", "R00010", "R00042"},   {"mpseqno", "tcseqno", "T00007", "T00100"},
        {"mpseqno", "instseqno", "I00001", "I00009"}, {"seqno", "casseqno", "C00020", "C00021"},
        {"mpseqno", "schcseqno", "S00300", "S00301"}, {"seqno", "preoseqno", "P00005", "P00050"},
    };
    store->conn->exec("INSERT INTO mpseqno (rsseqno, tcseqno, instseqno, schcseqno) VALUES "
                      "('R00010', 'T00007', 'I00001', 'S00300')");
    store->conn->exec("INSERT INTO seqno (casseqno, preoseqno) VALUES ('C00020', 'P00005')");
    auto column = [this](const Box& b) {
        return store->column(std::string("SELECT ") + b.field + " FROM " + b.table);
    };
    const auto before = strings();
    {
        auto f = open();
        for (const Box& b : boxes) {
            QLineEdit* box = f->counterBox(QString::fromLatin1(b.field));
            ASSERT_NE(box, nullptr) << b.field;
            EXPECT_EQ(box->text(), QString::fromLatin1(b.stored)) << b.field;
            typeAndLeave(*f, box, QString::fromLatin1(b.typed));
            EXPECT_EQ(column(b), std::vector<std::string>{b.typed}) << b.field << " when left";
        }
        click(f->cancelPicture());
    }
    for (const Box& b : boxes)
        EXPECT_EQ(column(b), std::vector<std::string>{b.typed}) << b.field << " after cancel";
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    EXPECT_EQ(strings(), before);
    auto f = open();
    for (const Box& b : boxes)
        EXPECT_EQ(f->counterBox(QString::fromLatin1(b.field))->text(),
                  QString::fromLatin1(b.typed));
}

// The prepaid counter compares the serial of the numbering mode the tab shows: after the
// start character five digits, after the two-character short code ("簡碼") seven. A lower
// serial asks first; No keeps the counter.
TEST_P(AdvmarkForm, PrepaidCounterComparesTheSerialOfItsMode)
{
    struct Case {
        const char* what;
        int mode; // option shown on the tab
        const char* stored;
        const char* typed;
        bool asks;
    };
    for (const Case& c : {
             Case{"short code: lower in the seven digits", 3, "AB0000150", "AB0000149", true},
             Case{"short code: higher in the seven digits", 3, "AB0000150", "AB0000151", false},
             Case{"serial: lower in the five digits", 1, "P00150", "P00149", true},
             Case{"typed numbers: five digits", 2, "P00150", "P00149", true},
         }) {
        store->conn->exec("DELETE FROM seqno");
        store->conn->exec("INSERT INTO seqno (preoseqno) VALUES (?)", {std::string(c.stored)});
        auto f = open();
        auto* mode = control<framework::Opkey>(*f, "prepaid_no_mode");
        showTabOf(*f, mode);
        click(mode->button(c.mode));
        const size_t first = msgs->shown().size();
        if (c.asks)
            msgs->answer(core::kAnswerNo);
        typeAndLeave(*f, f->counterBox("preoseqno"), QString::fromLatin1(c.typed));
        const bool asked = msgs->shown().size() > first;
        EXPECT_EQ(asked, c.asks) << c.what;
        if (asked) {
            EXPECT_TRUE(msgs->last().text.contains(QString::fromLatin1(c.typed))) << c.what;
        }
        const char* now = c.asks ? c.stored : c.typed;
        EXPECT_EQ(store->column("SELECT preoseqno FROM seqno"), std::vector<std::string>{now})
            << c.what;
        click(f->cancelPicture());
    }
}

// The import-format combo of tab 17: a stored code shows its format name, whatever the
// list offers, and a name is saved as its code; any other text is saved as its first two
// positions, blank-filled, and shown as stored at the next opening.
TEST_P(AdvmarkForm, ImportFormatComboMapsCodesAndNames)
{
    struct Case {
        const char* what;
        QString stored;
        QString shown;
        std::optional<QString> typed; // nullopt: left as shown
        QString saved;
        QString shownNext;
    };
    const std::vector<Case> cases{
        {"13 as T3+, untouched", "13", "T3+", std::nullopt, "13", "T3+"},
        {"never saved: no format", "00", "", std::nullopt, "00", ""},
        {"11 as T1+", "11", "T1+", std::nullopt, "11", "T1+"},
        {"a name typed", "13", "T3+", QStringLiteral(" CSV "), "15", "CSV"},
        {"a text of no name", "14", "T7+", QStringLiteral("T9"), "T9", "T9"},
        {"a long text: its first two", "14", "T7+", QStringLiteral("T8+x"), "T8", "T8"},
        {"one character", "12", "T2+", QStringLiteral("9"), "9 ", "9 "},
        {"emptied: the fill of the set", "13", "T3+", QString(), "00", ""},
    };
    for (const Case& c : cases) {
        core::setMark(core::marks::topup_import_format, c.stored);
        {
            auto f = open();
            auto* combo = control<QComboBox>(*f, "topup_import_format");
            EXPECT_EQ(combo->count(), 1) << c.what;
            EXPECT_EQ(combo->itemText(0), QStringLiteral("T7+")) << c.what;
            EXPECT_EQ(combo->currentText(), c.shown) << c.what;
            if (c.typed)
                typeAndLeave(*f, combo->lineEdit(), *c.typed);
            click(f->okPicture());
        }
        EXPECT_EQ(core::mark(core::marks::topup_import_format), c.saved) << c.what;
        auto f = open();
        EXPECT_EQ(control<QComboBox>(*f, "topup_import_format")->currentText(), c.shownNext)
            << c.what;
    }
}

// The import program button of tab 17 looks for getimpfile in prg first, then along the
// search path (folders of the working folder only), opens it in the editor and compiles
// it; without it the message names the file and nothing is created.
TEST_P(AdvmarkForm, ImportProgramAlongTheSearchPath)
{
    auto& g = core::globals();
    const QString syspathBefore = g._xsyspath;
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    g._xsyspath = QStringLiteral("rpt;udf;") + outside.path();
    const QDir work(store->work.path());
    Editor editor;
    auto put = [](const QDir& dir, const QString& relative) {
        dir.mkpath(QFileInfo(relative).path());
        QFile file(dir.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("var x = 1;\n");
    };
    auto opened = [&] {
        return editor.openings.empty()
                   ? QString()
                   : QDir::cleanPath(editor.openings.back().value(0).toString());
    };
    auto f = open();
    // nowhere yet; a file outside the working folder is not looked at
    put(QDir(outside.path()), QStringLiteral("getimpfile.js"));
    press(*f, "topup_import_program");
    EXPECT_TRUE(editor.openings.empty());
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("欄位名稱調整檔(getimpfile.js),不存在"));
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("prg/getimpfile.js"))));

    put(work, QStringLiteral("udf/GetImpFile.js"));
    press(*f, "topup_import_program");
    EXPECT_EQ(opened(), QDir::cleanPath(work.filePath(QStringLiteral("udf/GetImpFile.js"))));
    EXPECT_EQ(msgs->last().text, QStringLiteral("請按確定鈕開始編譯程式!"));

    put(work, QStringLiteral("prg/getimpfile.js"));
    press(*f, "topup_import_program");
    EXPECT_EQ(opened(), QDir::cleanPath(work.filePath(QStringLiteral("prg/getimpfile.js"))));
    EXPECT_EQ(editor.openings.size(), 2u);
    click(f->cancelPicture());
    g._xsyspath = syspathBefore;
}

// The six tender check boxes of tab 19 are each written where they were read: one box
// ticked alone gives '1' at its own position only, and the next opening shows it alone.
TEST_P(AdvmarkForm, TenderChecksAreWrittenWhereRead)
{
    const char* boxes[] = {"cash_income_cash",   "cash_income_voucher", "cash_income_card",
                           "cash_income_other1", "cash_income_other2",  "cash_income_other3"};
    for (int ticked = 0; ticked < 6; ++ticked) {
        core::setMark(core::MarkPos{'7', 371, 6}, QStringLiteral("000000"));
        {
            auto f = open();
            auto* box = control<QCheckBox>(*f, QString::fromLatin1(boxes[ticked]));
            showTabOf(*f, box);
            click(box);
            click(f->okPicture());
        }
        QString want(6, u'0');
        want[ticked] = u'1';
        EXPECT_EQ(core::getnmark(u'7', 371, 6), want) << boxes[ticked];
        auto f = open();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(control<QCheckBox>(*f, QString::fromLatin1(boxes[i]))->isChecked(),
                      i == ticked)
                << boxes[ticked] << " ticked, " << boxes[i] << " shown";
    }
}

// Boxes whose typing limit differs from their width: what the box takes as typed and
// what OK stores (cut on a character boundary of Big5, trimmed, blank-filled).
TEST_P(AdvmarkForm, BoxesTakeAndStoreTheirWidths)
{
    const QString item = QStringLiteral("預收款項");
    struct Case {
        const char* box;
        core::MarkPos at;
        QString typed;
        QString held; // in the box after typing
        QString stored;
    };
    namespace m = core::marks;
    const std::vector<Case> cases{
        {"class_hide_minutes", m::class_hide_minutes, "5", "5", "5  "},
        {"class_overtime_minutes", m::class_overtime_minutes, "123", "12", "12 "},
        {"cash_income_account", m::cash_income_account, "ABCDEFGHIJKLMNOPQRSTUV",
         "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJ"},
        {"cloud_prepaid_database", m::cloud_prepaid_database, "db_of_17_letters", "db_of_17_letter",
         QStringLiteral("db_of_17_letter").leftJustified(30)},
        {"prepaid_invoice_item", m::prepaid_invoice_item, item + item + item + "X",
         item + item + item, (item + item + item).leftJustified(24)},
        {"prepaid_invoice_item", m::prepaid_invoice_item, "X" + item + item + item,
         "X" + item + item + item.left(3), ("X" + item + item + item.left(3)).leftJustified(24)},
        {"prepaid_short_code", m::prepaid_short_code, "A", "A", "A "},
        {"topup_card_no_len", m::topup_card_no_len, "8", "8", "8 "},
        {"topup_zero_fill", m::topup_zero_fill, "!?", "!", "!"},
        {"gate_class2", m::gate_class2, "  VIP ", "  VIP ",
         QStringLiteral("VIP").leftJustified(20)},
    };
    for (const Case& c : cases) {
        {
            auto f = open();
            auto* box = control<QLineEdit>(*f, QString::fromLatin1(c.box));
            typeAndLeave(*f, box, c.typed);
            EXPECT_EQ(box->text(), c.held) << c.box << " " << c.typed.toStdString();
            click(f->okPicture());
        }
        EXPECT_EQ(core::mark(c.at), c.stored) << c.box << " " << c.typed.toStdString();
    }
}

// The hidden 8/313 has no visible control and keeps whatever it held, save after save.
TEST_P(AdvmarkForm, HiddenPrepaidOptionKeepsItsValue)
{
    for (const QString& held :
         {QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("x"), QStringLiteral(" ")}) {
        core::setMark(core::marks::prepaid_no_invoice, held);
        for (int save = 0; save < 3; ++save) {
            auto f = open();
            auto* hidden = control<framework::Opkey>(*f, "prepaid_no_invoice");
            showTabOf(*f, control<QWidget>(*f, "prepaid_fill_balance"));
            EXPECT_FALSE(hidden->isVisible());
            click(f->okPicture());
            EXPECT_EQ(core::mark(core::marks::prepaid_no_invoice), held) << "save " << save;
        }
    }
}

// The prepaid printer "..." fills its box (a cancelled dialog empties it) and its layout
// button opens rpt/rppreout.json, or names it when it is missing; cancel on the form
// leaves 8/345 as it was.
TEST_P(AdvmarkForm, PrepaidPrinterAndItsLayout)
{
    core::setMark(core::marks::prepaid_receipt_printer, QStringLiteral("Old-Printer"));
    const auto before = strings();
    QString answer = QStringLiteral("Prepaid-Printer");
    const auto previous =
        settingsforms::setPrinterChooser([&](QWidget*, const QString&) { return answer; });
    Editor editor;
    auto f = open();
    auto* printer = control<QLineEdit>(*f, "prepaid_receipt_printer");
    EXPECT_EQ(printer->text(), QStringLiteral("Old-Printer").leftJustified(40));
    press(*f, "prepaid_receipt_choose");
    EXPECT_EQ(printer->text(), answer);
    answer.clear();
    press(*f, "prepaid_receipt_choose");
    EXPECT_TRUE(printer->text().isEmpty());

    // The system ships the receipt's layout: the first press puts it in the shop's folder
    // and opens it there; the shop's own copy is then opened as it stands.
    press(*f, "prepaid_receipt_layout");
    ASSERT_EQ(editor.openings.size(), 1u);
    EXPECT_EQ(QFileInfo(editor.openings.back().value(0).toString()).fileName(),
              QStringLiteral("rppreout.json"));
    const QDir work(store->work.path());
    QFile layout(work.filePath(QStringLiteral("rpt/rppreout.json")));
    ASSERT_TRUE(layout.exists());
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.write("{}");
    layout.close();
    press(*f, "prepaid_receipt_layout");
    ASSERT_EQ(editor.openings.size(), 2u);
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    EXPECT_EQ(layout.readAll(), QByteArray("{}"));
    layout.close();
    click(f->cancelPicture());
    EXPECT_EQ(strings(), before);
    settingsforms::setPrinterChooser(previous);
}

// ------------------------------------------------------------------ the card-class picker

// The program's own card-class picker for the test's life: the work table it is given is
// listed, and the cashier taps the row `pick` (or its cancel key for none).
class CardClassPicker {
public:
    explicit CardClassPicker(TestStore& store) : store_(store)
    {
        members::registerCardPickers();
        const framework::FormFactory real = framework::registeredFactory(kName);
        EXPECT_TRUE(bool(real));
        framework::registerForm(kName, [this, real](QWidget* parent, const QVariantList& args) {
            listed.clear();
            for (const std::string& v :
                 store_.column("SELECT vipkind FROM " + args.value(0).toString().toStdString()))
                listed << QString::fromStdString(v);
            ++openings;
            return real(parent, args);
        });
        framework::setOpenObserver([this](framework::Stdforms& f) {
            auto* p = qobject_cast<framework::Pickerform*>(&f);
            if (!p || f.formName() != kName)
                return;
            QTimer::singleShot(5000, &f, [&f] { f.reject(); });
            QTimer::singleShot(0, &f, [this, p] {
                if (pick >= 0 && pick < p->showgrid1()->model()->rowCount())
                    test::pickerAct(*p, test::PickAct::TapCell, pick, 0);
                else
                    test::pickerAct(*p, test::PickAct::CancelButton, 0, 0);
            });
        });
    }
    ~CardClassPicker()
    {
        framework::setOpenObserver({});
        framework::unregisterForm(kName);
    }
    CardClassPicker(const CardClassPicker&) = delete;
    CardClassPicker& operator=(const CardClassPicker&) = delete;

    static inline const QString kName = QStringLiteral("lookvipkind");
    int pick = 0;
    int openings = 0;
    QStringList listed;

private:
    TestStore& store_;
};

const std::vector<std::pair<const char*, const char*>> kClassButtons{
    {"timed_card_class_pick", "timed_card_class"},
    {"visit_card_class_pick", "visit_card_class"},
    {"visit_exit_class_pick", "visit_exit_class"},
    {"gate_class1_pick", "gate_class1"},
    {"gate_class2_pick", "gate_class2"},
    {"gate_class3_pick", "gate_class3"},
    {"gate_class4_pick", "gate_class4"},
    {"gate_class5_pick", "gate_class5"},
    {"course_exempt_class_pick", "course_exempt_class"},
};

// No card at all: "S 查無資料", no picker, the box unchanged.
TEST_P(AdvmarkForm, CardClassPickerWithoutCards)
{
    CardClassPicker picker(*store);
    auto f = open();
    for (const auto& [button, target] : kClassButtons) {
        auto* box = control<QLineEdit>(*f, QString::fromLatin1(target));
        const QString held = box->text();
        const size_t first = msgs->shown().size();
        press(*f, button);
        ASSERT_EQ(msgs->shown().size(), first + 1) << button;
        EXPECT_EQ(msgs->last().text, QStringLiteral("查無資料")) << button;
        EXPECT_EQ(box->text(), held) << button;
    }
    EXPECT_EQ(picker.openings, 0);
}

// Cards of blank and repeated classes: the picker lists each class once, in class order,
// none blank; the class chosen lands in the button's own box, trimmed, which takes the
// focus (and so the keyboard); the other boxes keep theirs; cancelling the picker or the
// form changes nothing, and the settings change only through OK.
TEST_P(AdvmarkForm, CardClassPickerFillsItsOwnBox)
{
    int n = 0;
    // (the storage layer keeps a class of blanks as the empty text)
    for (const char* kind : {"金卡", "", "VIP", "金卡", "A1", "VIP", ""})
        store->conn->exec("INSERT INTO vipcnast (vipno, vipkind) VALUES (?, ?)",
                          {"C" + std::to_string(++n), std::string(kind)});
    QStringList expected{QStringLiteral("A1"), QStringLiteral("VIP"), QStringLiteral("金卡")};
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return text::machineCompare(a.toStdString(), b.toStdString()) < 0;
    });
    CardClassPicker picker(*store);
    const auto before = strings();
    auto f = open();
    std::map<QString, QString> held;
    for (const auto& [button, target] : kClassButtons)
        held[QString::fromLatin1(target)] = control<QLineEdit>(*f, target)->text();
    int i = 0;
    for (const auto& [button, target] : kClassButtons) {
        picker.pick = i++ % 3;
        press(*f, button);
        EXPECT_EQ(picker.listed, expected) << button;
        auto* box = control<QLineEdit>(*f, QString::fromLatin1(target));
        held[QString::fromLatin1(target)] = expected[picker.pick];
        for (const auto& [name, text] : held)
            EXPECT_EQ(control<QLineEdit>(*f, name)->text(), text)
                << button << " pressed, " << name.toStdString() << " shown";
        // the window comes back active once the picker has gone
        EXPECT_TRUE(QTest::qWaitFor([box] { return QApplication::focusWidget() == box; }, 2000))
            << button;
        EXPECT_EQ(f->keyboardTarget(), box) << button;
    }
    EXPECT_EQ(picker.openings, int(kClassButtons.size()));
    EXPECT_TRUE(msgs->empty());

    // the picker cancelled: the box keeps its class
    picker.pick = -1;
    press(*f, "gate_class4_pick");
    EXPECT_EQ(control<QLineEdit>(*f, "gate_class4")->text(), held["gate_class4"]);

    click(f->cancelPicture());
    EXPECT_EQ(strings(), before);
    {
        // through OK the class reaches its setting
        auto g = open();
        picker.pick = 2;
        press(*g, "course_exempt_class_pick");
        click(g->okPicture());
    }
    EXPECT_EQ(core::mark(core::marks::course_exempt_class), expected[2].leftJustified(20));
}

// A card class button with cards on file opens the members' card-class picker; left by its
// cancel key, nothing is said and the box keeps its class.
TEST_P(AdvmarkForm, CardClassButtonOpensThePicker)
{
    store->conn->exec("INSERT INTO vipcnast (vipno, vipkind) VALUES ('C1', 'VIP')");
    CardClassPicker picker(*store);
    picker.pick = -1;
    auto f = open();
    auto* box = control<QLineEdit>(*f, "visit_card_class");
    const QString held = box->text();
    press(*f, "visit_card_class_pick");
    EXPECT_EQ(picker.openings, 1);
    EXPECT_EQ(picker.listed, QStringList{QStringLiteral("VIP")});
    EXPECT_TRUE(msgs->empty());
    EXPECT_EQ(box->text(), held);
}

// Every tab built, at the three layouts.
TEST_P(AdvmarkForm, Screenshots)
{
    if (GetParam() != db::Engine::Sqlite || framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    auto f = open();
    for (int tab = 1; tab <= 24; ++tab) {
        f->tabs()->setCurrentIndex(tab - 1);
        EXPECT_EQ(framework::takeShots(
                      f.get(), QStringLiteral("advmark-tab%1").arg(tab, 2, 10, QLatin1Char('0'))),
                  3);
    }
}

MEMBERPOS_BOTH_ENGINES(AdvmarkForm);

// ------------------------------------------------------------------ the link tests

class AdvmarkLinks : public AdvmarkTest {
protected:
    // links.ini names the test server's driver and the port given (the server's own
    // by default).
    void installDriver(const QString& port = {})
    {
        const auto p = testLinkParams();
        QSettings ini(core::linksConfigPath(), QSettings::IniFormat);
        ini.setValue("odbc/driver", p.driver);
        ini.setValue("odbc/port", port.isEmpty()
                                      ? odbc::attributeValue(p.extra, "Port").value_or(QString())
                                      : port);
        ini.sync();
    }
    void fillTab(Advmark& f, const char* prefix, const QString& login, const QString& password)
    {
        const auto p = testLinkParams();
        const QString pre = QString::fromLatin1(prefix);
        typeAndLeave(f, control<QLineEdit>(f, pre + "_server"), "  " + p.server + " ");
        typeAndLeave(f, control<QLineEdit>(f, pre + "_login"), login);
        if (!password.isEmpty())
            typeAndLeave(f, control<QLineEdit>(f, pre + "_password"), password);
        typeAndLeave(f, control<QLineEdit>(f, pre + "_database"), p.database + " ");
    }
};

// The test opens a link of its own from the boxes as they stand, through the ODBC layer,
// and closes it: the handles of the links other forms hold are left alone and no link
// stays open. Passwords with ';', '=' and '}' reach the server intact; an untouched
// password box stands for the stored password; a closed port fails with the message. The
// cloud-prepaid tab's database box takes the test database's name (15 typed at most).
TEST_P(AdvmarkLinks, ConnectionTestUsesALinkOfItsOwn)
{
    MEMBERPOS_REQUIRE_ODBC();
    installDriver();
    const auto admin = testLinkParams();
    const int adminLink = odbc::openLink(admin);
    ASSERT_GT(adminLink, 0);
    const QString role = QString::fromStdString(uniqueName("kvadv"));
    const QString hostile = QStringLiteral("p;w}=x{");
    ASSERT_TRUE(
        odbc::runStatement(adminLink,
                           QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, hostile))
            .ok);
    auto& g = core::globals();
    g._xupconnid = 4711;
    g._xclooudctmconnid = 4712;
    const int linksBefore = odbc::openLinkCount();

    struct Case {
        const char* tab;
        QString password; // empty: the box is left untouched
        const char* shown;
    };
    ASSERT_TRUE(core::setLinkPassword(core::links::cloudpointconn, hostile));
    for (const Case& c :
         {Case{"upload", hostile, "通道測試成功"},
          Case{"download", "wrong-one", "通道無法建立,測試失敗"},
          Case{"cloud_member", hostile, "通道測試成功"}, Case{"cloud_point", {}, "通道測試成功"},
          Case{"cloud_prepaid", hostile, "通道測試成功"},
          Case{"cloud_prepaid", "wrong-one", "通道無法建立,測試失敗"}}) {
        auto f = open();
        fillTab(*f, c.tab, role, c.password);
        const size_t first = msgs->shown().size();
        press(*f, (std::string(c.tab) + "_test").c_str());
        ASSERT_EQ(msgs->shown().size(), first + 2) << c.tab;
        EXPECT_EQ(msgs->shown()[first].kind, core::MessageKind::WaitNoWait);
        EXPECT_EQ(msgs->shown()[first].text, QStringLiteral("連結登入SQL SERVER 中..........."));
        EXPECT_EQ(msgs->last().text, QString::fromUtf8(c.shown)) << c.tab;
        EXPECT_EQ(odbc::openLinkCount(), linksBefore) << c.tab << ": the test's link stays open";
        click(f->cancelPicture());
    }
    EXPECT_EQ(g._xupconnid.value_or(0), 4711);
    EXPECT_EQ(g._xclooudctmconnid.value_or(0), 4712);

    installDriver(QString::number(freeLoopbackPort()));
    for (const std::string tab : {"upload", "cloud_prepaid"}) {
        auto f = open();
        fillTab(*f, tab.c_str(), role, hostile);
        press(*f, (tab + "_test").c_str());
        EXPECT_EQ(msgs->last().text, QStringLiteral("通道無法建立,測試失敗")) << tab;
        EXPECT_EQ(odbc::openLinkCount(), linksBefore) << tab;
    }
    odbc::runStatement(adminLink, QStringLiteral("DROP ROLE %1").arg(role));
    odbc::closeLink(adminLink);
    g._xupconnid.reset();
    g._xclooudctmconnid.reset();
}

INSTANTIATE_TEST_SUITE_P(Sqlite, AdvmarkLinks, ::testing::Values(db::Engine::Sqlite));

} // namespace
