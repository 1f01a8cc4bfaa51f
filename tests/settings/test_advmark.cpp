// The advanced settings form driven through its widgets: the tables of its tabs, a
// fixture of sets 5 to 9 through OK, never-saved sets, the secrets in the settings file
// and links.ini, the link test against the test server, the card-reader test through a
// stand-in check form, the opening arguments, the points desk's buttons and the bound
// booking counter on both engines.
#include "core/central_settings.h"
#include "core/msgbox.h"
#include "core/settings_file.h"
#include "core/settings_strings.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/screenshots.h"
#include "framework/simplecontrols.h"
#include "input/touchwidgets.h"
#include "platform/odbc/link.h"
#include "platform/settings/ovl_file.h"
#include "settings/advmark.h"
#include "settings/choosers.h"
#include "settings/control_table.h"
#include "settings/setmark_table.h"
#include "support/forms.h"
#include "support/odbc.h"
#include "support/store.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTimer>

#include <map>

using namespace memberpos;
using namespace memberpos::test;
using settings::Advmark;
using settings::advmarkControls;
using settings::Kind;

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

// A screen registered under a name for the test's life: answers at once with `answer`
// and records what the settings held while it was open.
class StandIn {
public:
    explicit StandIn(QString name, QString answer = {}) : name_(std::move(name)), answer(answer)
    {
        framework::registerForm(name_, [this](QWidget* parent, const QVariantList& args) {
            auto* form = new framework::Stdforms(name_, parent);
            form->pkeyvalue = this->answer;
            openings.push_back(args);
            QTimer::singleShot(0, form, [this, form] {
                if (during)
                    during();
                form->accept();
            });
            return form;
        });
    }
    ~StandIn() { framework::unregisterForm(name_); }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    QString name_;
    QString answer;
    std::vector<QVariantList> openings;
    std::function<void()> during;
};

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
    for (const settings::SetExtent& e : settings::advmarkSets()) {
        std::vector<int> tabOf(size_t(e.end + 1), 0);
        for (const settings::MarkRun& r : settings::advmarkRuns()) {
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
            if (settings::advmarkTabBuilt(tabOf[size_t(p)])) {
                EXPECT_EQ(cover[size_t(p)], 1) << e.set << "/" << p;
            }
        }
    }
    for (int n = 1; n <= 8; ++n) {
        const auto* shown =
            settings::findAdvmarkControl(QStringLiteral("point_item%1_shown").arg(n));
        const auto* good =
            settings::findAdvmarkControl(QStringLiteral("point_item%1_goodno").arg(n));
        ASSERT_TRUE(shown && good);
        EXPECT_EQ(shown->at.pos, 111 + n);
        EXPECT_EQ(good->at.pos, 100 + 20 * n);
        EXPECT_EQ(good->at.len, 20);
    }
    EXPECT_EQ(settings::advmarkTabCaptions().size(), 24);
}

// A fixture through OK without edits: every position comes back as it went in, except
// that texts lose their leading blanks outside tabs 3, 9, 10 and 11, the port "00" is
// written " 0", a letter in an option becomes '0', and set 8 ends at 400; the tails of the
// other sets and the runs of the tabs still to come are kept character for character, in
// memory and through the settings file.
TEST_P(AdvmarkForm, FixtureThroughOkComesBackAsTheConventionsSay)
{
    for (char s : kSets) {
        QString v;
        for (int i = 0; i < 500; ++i)
            v += QChar(u'a' + (i * 5 + s) % 26);
        v.replace(450, 3, QStringLiteral("尾 段")); // the tail holds Chinese and a blank
        v[1] = u' ';                                // a blank in a run of a tab to come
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
            core::setMark(c.at, settings::textToStored(QStringLiteral("中%1").arg(n), c.at.len));
            break;
        case Kind::TypedText:
            core::setMark(c.at, QStringLiteral(" %1").arg(n).left(c.at.len));
            break;
        case Kind::Port:
            core::setMark(c.at, QStringLiteral("11"));
            break;
        case Kind::Secret:
            core::setMark(c.at, c.secret == settings::SecretKind::QrKey ? QString(c.at.len, u'0')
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
    };
    for (const Edge& e : edges) {
        core::setMark(e.at, e.stored);
        const QString field = e.saved.leftJustified(e.at.len, u' ', true);
        expected[e.at.set].replace(e.at.pos - 1, e.at.len, field);
    }
    expected['8'] = expected['8'].left(400);
    const auto before = strings();

    auto f = open();
    EXPECT_EQ(control<QComboBox>(*f, "point_receipt_port")->currentIndex(), -1);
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
    EXPECT_EQ(before.at('5').mid(335, 60), core::getnmark(u'5', 336, 60)) << "tab 20's run";

    restart();
    for (char s : kSets)
        EXPECT_EQ(core::markString(QChar(s))->left(expected[s].size()).toStdString(),
                  expected[s].toStdString())
            << "set " << s << " after a restart";
    EXPECT_EQ(core::markString(u'8')->mid(400), QString(100, u' '));
}

// Sets never saved show their zeros (text boxes of their width, first options, clear
// check boxes, no port) and OK writes the zeros back; the secret boxes start empty.
TEST_P(AdvmarkForm, NeverSavedSetsShowTheirZerosAndWriteThemBack)
{
    for (char s : kSets)
        *core::markString(QChar(s)) = core::normaliseMarkString(QChar(s), QString());
    const auto before = strings();
    auto f = open();
    EXPECT_EQ(control<QLineEdit>(*f, "point_item3_goodno")->text(), QString(20, u'0'));
    EXPECT_EQ(control<QLineEdit>(*f, "upload_server")->text(), QString(60, u'0'));
    EXPECT_EQ(control<QLineEdit>(*f, "einvoice_issue_folder")->text(), QString(40, u'0'));
    EXPECT_EQ(control<framework::Opkey>(*f, "download_at_login")->value(), 1);
    EXPECT_FALSE(control<QCheckBox>(*f, "upload_voids")->isChecked());
    EXPECT_EQ(control<QComboBox>(*f, "point_receipt_port")->currentIndex(), -1);
    for (const char* secret : {"chip_card_key", "upload_password", "einvoice_qr_key"}) {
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

// The card-reader test opens the check form by name: a number read is shown, no number
// (or a cancelled check) gives the fault message; the check form reads with the card
// length already saved, not the one on the tab; nothing is saved.
TEST_P(AdvmarkForm, ReaderTestThroughTheCheckForm)
{
    core::setMark(core::marks::card_no_len, QStringLiteral("0"));
    StandIn check(QStringLiteral("checkcard"));
    QString lengthSeen;
    check.during = [&] { lengthSeen = core::mark(core::marks::card_no_len); };
    const auto before = strings();
    auto f = open();
    auto* length = control<framework::Opkey>(*f, "card_no_len");
    showTabOf(*f, length);
    click(length->button(2));
    struct Case {
        QString answer;
        QString shown;
    };
    for (const Case& c : {Case{"0012345678", "S 卡號為0012345678,讀卡機連接測試OK"},
                          Case{"   ", "S 讀卡機連接有誤,請檢查"}}) {
        check.answer = c.answer;
        press(*f, "reader_test");
        ASSERT_FALSE(msgs->empty());
        EXPECT_EQ(msgs->last().text, c.shown.mid(1).trimmed());
        EXPECT_EQ(lengthSeen, QStringLiteral("0"));
    }
    EXPECT_EQ(check.openings.size(), 2u);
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
        settings::setPrinterChooser([&](QWidget*, const QString&) { return answer; });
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
    StandIn editor(QStringLiteral("editfile"));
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
    settings::setPrinterChooser(previous);
}

// The booking counter of tab 6 writes its field when the box is left, and cancel keeps
// it; a second opening shows what was written.
TEST_P(AdvmarkForm, BookingCounterIsWrittenWhenLeft)
{
    store->conn->exec("INSERT INTO mpseqno (rsseqno) VALUES ('R00010')");
    const auto before = strings();
    {
        auto f = open();
        EXPECT_EQ(f->counterBox("rsseqno")->text(), QStringLiteral("R00010"));
        typeAndLeave(*f, f->counterBox("rsseqno"), QStringLiteral("R00042"));
        click(f->cancelPicture());
    }
    EXPECT_EQ(store->column("SELECT rsseqno FROM mpseqno"), std::vector<std::string>{"R00042"});
    EXPECT_EQ(strings(), before);
    auto f = open();
    EXPECT_EQ(f->counterBox("rsseqno")->text(), QStringLiteral("R00042"));
}

// Every tab built, at the three layouts.
TEST_P(AdvmarkForm, Screenshots)
{
    if (GetParam() != db::Engine::Sqlite || framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    auto f = open();
    for (int tab = 1; tab <= 15; ++tab) {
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
// password box stands for the stored password; a closed port fails with the message.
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
          Case{"cloud_member", hostile, "通道測試成功"}, Case{"cloud_point", {}, "通道測試成功"}}) {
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
    {
        auto f = open();
        fillTab(*f, "upload", role, hostile);
        press(*f, "upload_test");
        EXPECT_EQ(msgs->last().text, QStringLiteral("通道無法建立,測試失敗"));
        EXPECT_EQ(odbc::openLinkCount(), linksBefore);
    }
    odbc::runStatement(adminLink, QStringLiteral("DROP ROLE %1").arg(role));
    odbc::closeLink(adminLink);
    g._xupconnid.reset();
    g._xclooudctmconnid.reset();
}

INSTANTIATE_TEST_SUITE_P(Sqlite, AdvmarkLinks, ::testing::Values(db::Engine::Sqlite));

} // namespace
