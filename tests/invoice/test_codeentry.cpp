// The goods code entry and the member search of the sales adjustment, driven through
// their widgets on both storage engines: blank, cancelled, typed and picked codes, a code
// not on file, and the member search's code, its filters, its shop-category rule, its
// wildcards, one hit, several hits through the result list and no hit.
#include "core/globals.h"
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/registered_factory.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "invoice/codeentry.h"
#include "invoice/register.h"
#include "masters/register.h"
#include "members/register.h"
#include "support/picker_driver.h"
#include "support/store.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace memberpos::test {
namespace {

using invoice::Chogood;
using invoice::Ctmsfmt2;

// Runs two dialogs, chogood and ctmsfmt2, on both storage engines and checks the code they answer.
// A test puts the row it wants from a picker into answers, then calls run(), which opens the
// dialog by name and lets the test's drive function work its widgets. Pickers opened on the way
// are handled by the same observer, and the wrapped factories from SetUp note in asked what they
// were given. Both maps therefore have to be cleared or set before run(), and asked is read during
// or after it.
class CodeEntryTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "ce");
        store->start({database::stDatabase(), database::mpDatabase()});
        core::globals()._xtemppath = store->work.file("temp") + "/";
        QDir().mkpath(store->work.file("temp"));
        invoice::registerInvoiceForms();
        // The program's own pickers: each notes what it was given, and the test's driver
        // chooses in its list the row of what the test says (run() below).
        masters::registerMastersForms();
        members::registerMembersForms();
        // The real factories must be registered by now, since each is looked up and then wrapped
        // under its own name. The wrapper keeps the real one by value; looking it up again when
        // called would find the wrapper itself.
        for (const char* name : {"seekgood", "seekctm", "lookctm"}) {
            const QString n = QString::fromLatin1(name);
            const framework::FormFactory real = framework::registeredFactory(n);
            ASSERT_TRUE(bool(real)) << name;
            framework::registerForm(n, [this, n, real](QWidget* parent, const QVariantList& args) {
                asked[n] = args.value(0).toString();
                // The argument of lookctm is the name of a table of hits, so it is turned into the
                // member codes in that table, read as the picker opens, for example "C01,C03".
                if (n == u"lookctm")
                    asked[n] = QString::fromStdString(listOf(args.value(0).toString()));
                return real(parent, args);
            });
        }
        // C04 shares name and birth date with C01 but has the category 一般, so its absence from a
        // result shows the category rule at work. C03 has a mobile number in mobtel that its tel1
        // does not hold, and the name of C05 contains a real percent sign.
        for (const auto& [no, name, tel, mob, kind, birth, addr] :
             std::vector<std::tuple<const char*, const char*, const char*, const char*, const char*,
                                    const char*, const char*>>{
                 {"C01", "王大明", "0223456789", "", "店家A", "1980-01-02", "台北市中山路1號"},
                 {"C02", "王小明", "0912000111", "", "店家B", "1990-03-04", "台北市民生路"},
                 {"C03", "李大同", "0223450000", "0912777888", "店家A", "1980-01-02", "新竹市"},
                 {"C04", "王大明", "0912333444", "", "一般", "1980-01-02", "台北市中山路"},
                 {"C05", "陳50%", "0227", "", "店家", "", "高雄市"}})
            store->conn->exec("INSERT INTO ctm (ctmno, ctmname, tel1, mobtel, kindno, birthdate, "
                              "addressc) VALUES (?, ?, ?, ?, ?, ?, ?)",
                              {std::string(no), std::string(name), std::string(tel),
                               std::string(mob), std::string(kind), std::string(birth),
                               std::string(addr)});
        store->conn->exec("INSERT INTO goods (goodno, goodname) VALUES ('G1', '可樂'), ('G2', "
                          "'咖啡')");
    }
    void TearDown() override
    {
        // The observer and the wrapped factories point into this fixture and query its store, so
        // they are removed before the store goes.
        framework::setOpenObserver({});
        for (const char* name : {"seekgood", "seekctm", "lookctm"})
            framework::unregisterForm(QString::fromLatin1(name));
        store.reset();
    }
    std::string listOf(const QString& table) const
    {
        // Sorted by code, so the expected text does not depend on the order in which the hits were
        // stored.
        std::string out;
        for (const std::string& r :
             store->column("SELECT ctmno FROM " + table.toStdString() + " ORDER BY ctmno"))
            out += (out.empty() ? "" : ",") + r;
        return out;
    }
    static void click(QWidget* w)
    {
        // A null widget fails the test and ends this helper, but the caller goes on with its next
        // step.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    static void type(QLineEdit* box, const QString& text)
    {
        QApplication::setActiveWindow(box->window());
        click(box);
        // The committed text replaces the selection, so whatever the field held before is gone.
        box->selectAll();
        // Chinese comes in as the input method commits it.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
    }
    // Opens the dialog by name, lets `drive` work its widgets, and gives its answer.
    std::optional<QString> run(const QString& name, const QVariantList& args,
                               const std::function<void(framework::Stdforms&)>& drive)
    {
        framework::setOpenObserver([this, drive](framework::Stdforms& f) {
            // Pickers open from inside the dialog while drive is still running, so this observer
            // sees both kinds of form and has to tell them apart.
            if (auto* p = qobject_cast<framework::Pickerform*>(&f)) {
                // The row of the answer the test gave this picker, or its cancel key.
                QTimer::singleShot(5000, &f, [&f] { f.reject(); });
                // The wanted code is copied when the picker opens. A picker without an entry in
                // answers gets an empty code, which leads to the cancel button below.
                QTimer::singleShot(0, &f, [p, code = answers[f.formName()].trimmed()] {
                    framework::ViewRowsModel* model = p->showgrid1()->model();
                    for (int r = 0; r < model->rowCount(); ++r)
                        if (!code.isEmpty() && model->cellText(r, 0).trimmed() == code) {
                            pickerAct(*p, PickAct::OkButton, r, 0);
                            return;
                        }
                    // Reached when the code is empty or no row carries it in column 0.
                    pickerAct(*p, PickAct::CancelButton, 0, 0);
                });
                return;
            }
            if (f.formName() != u"chogood" && f.formName() != u"ctmsfmt2")
                return;
            // A form still open after five seconds is rejected, so a dialog that waits for more
            // input cannot hang the run.
            QTimer::singleShot(5000, &f, [&f] { f.reject(); });
            QTimer::singleShot(0, &f, [drive, &f] {
                drive(f);
                // A dialog that refused its OK is still open here; closing it lets openForm
                // return.
                if (f.isVisible())
                    f.reject();
            });
        });
        auto answer = framework::openForm(name, args);
        framework::setOpenObserver({});
        return answer;
    }

    std::unique_ptr<TestStore> store;
    std::map<QString, QString> answers, asked;
};

TEST_P(CodeEntryTest, TheGoodsCodeEntry)
{
    struct Case {
        const char* name;
        const char* typed;  // nullptr: nothing typed
        const char* picked; // seekgood's answer; nullptr: the search is not pressed
        bool ok;
        std::optional<QString> answer;
    };
    // The dialog answers at the full width of 20, so G1 comes back followed by 18 blanks.
    const QString blank20(20, u' ');
    // In picked, an empty string differs from nullptr: the search is pressed and the picker
    // cancelled. The cancelled dialog answers an empty string, not a missing value.
    const Case cases[] = {
        {"blank and OK: 20 blanks", nullptr, nullptr, true, blank20},
        {"cancelled", "G1", nullptr, false, QString()},
        {"typed", "G1", nullptr, true, QStringLiteral("G1").leftJustified(20)},
        {"picked", nullptr, "G2", true, QStringLiteral("G2").leftJustified(20)},
        {"the picker cancelled keeps the field", "G1", "", true,
         QStringLiteral("G1").leftJustified(20)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        asked.clear();
        answers[QStringLiteral("seekgood")] = QString::fromUtf8(k.picked ? k.picked : "");
        const auto answer =
            run(QStringLiteral("chogood"), {QString()}, [&](framework::Stdforms& f) {
                auto& d = static_cast<Chogood&>(f);
                if (k.typed)
                    type(d.goodno->text1(), QString::fromLatin1(k.typed));
                if (k.picked) {
                    click(d.searchImage);
                    // The picker starts from what the field holds: G1 in the last case, blanks in
                    // the one before it.
                    EXPECT_EQ(asked[QStringLiteral("seekgood")].trimmed(),
                              QString::fromLatin1(k.typed ? k.typed : ""));
                }
                click(k.ok ? d.okImage : d.cancelImage);
            });
        EXPECT_EQ(answer, k.answer);
    }
}

TEST_P(CodeEntryTest, AGoodsCodeNotOnFileIsRefused)
{
    core::ScopedScriptedMessages said;
    bool stayed = false;
    run(QStringLiteral("chogood"), {QString()}, [&](framework::Stdforms& f) {
        auto& d = static_cast<Chogood&>(f);
        type(d.goodno->text1(), QStringLiteral("ZZ"));
        click(d.okImage);
        // Read inside the callback, because run() closes a dialog that is still open and it would
        // be hidden by the time run() returns.
        stayed = f.isVisible();
    });
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(said->shown().empty());
    EXPECT_EQ(said->shown().front().text, QStringLiteral("此資料不在檔內"));
}

TEST_P(CodeEntryTest, TheMemberSearch)
{
    struct Case {
        const char* name;
        const char *code, *phone, *memberName, *address, *birth;
        const char* listAnswer; // lookctm's answer
        const char* listed;     // what lookctm was shown; "" not opened
        const char* answer;     // cCtmno afterwards (passed in as "KEEP")
    };
    // A typed code is taken outside the category rule: C04 is answered although it is 一般, where
    // the phone 0912 would have led to C02. For 大 with 1980-01-02 the hits are C01 and C03, so the
    // list opens; cancelling it answers an empty code, unlike no hit, which keeps KEEP. In 大%明 the
    // percent sign stands for nothing at all and still finds 王大明, and in 陳5_ the underscore stands
    // for the 0 of 陳50%.
    const Case cases[] = {
        {"a code wins over a phone", "C04", "0912", "", "", "", "", "", "C04"},
        {"all blank: the shop members through the list", "", "", "", "", "", "C02",
         "C01,C02,C03,C05", "C02"},
        {"the phone is tel1 only", "", "0912777", "", "", "", "", "", "KEEP"},
        {"birth date and name", "", "", "大", "", "1980-01-02", "", "C01,C03", ""},
        {"one hit needs no list", "", "", "", "民生", "", "", "", "C02"},
        {"no hit keeps the caller's code", "", "", "張", "", "", "", "", "KEEP"},
        {"a typed % is a wildcard", "", "", "大%明", "", "", "", "", "C01"},
        {"a typed _ is one character", "", "", "陳5_", "", "", "", "", "C05"},
        {"other categories are never found", "", "0912333", "", "", "", "", "", "KEEP"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        asked.clear();
        answers[QStringLiteral("lookctm")] = QString::fromUtf8(k.listAnswer);
        const auto answer =
            run(QStringLiteral("ctmsfmt2"), {QStringLiteral("KEEP")}, [&](framework::Stdforms& f) {
                auto& d = static_cast<Ctmsfmt2&>(f);
                const std::pair<QLineEdit*, const char*> fields[] = {
                    {d.ctmno->text1(), k.code},
                    {d.tel->text1(), k.phone},
                    {d.ctmname->text1(), k.memberName},
                    {d.addressc->text1(), k.address},
                    {d.birthdate->text1(), k.birth}};
                // Blank criteria are left untouched. The all-blank case shows that the caller's
                // KEEP is not itself used as a code to search for.
                for (const auto& [box, text] : fields)
                    if (*text)
                        type(box, QString::fromUtf8(text));
                click(d.okImage);
            });
        EXPECT_EQ(answer, QString::fromUtf8(k.answer));
        // An empty text means lookctm was not opened, as when there is a single hit.
        EXPECT_EQ(asked[QStringLiteral("lookctm")].toStdString(), k.listed);
    }
}

TEST_P(CodeEntryTest, TheMemberSearchCancelledAndTheMagnifier)
{
    // run() trims the padding before comparing with the picker's rows.
    answers[QStringLiteral("seekctm")] = QStringLiteral("C03       ");
    const auto cancelled =
        run(QStringLiteral("ctmsfmt2"), {QStringLiteral("C09")}, [&](framework::Stdforms& f) {
            auto& d = static_cast<Ctmsfmt2&>(f);
            type(d.ctmname->text1(), QStringLiteral("王"));
            click(d.cancelImage);
        });
    // Cancelling gives back the caller's code as it came in, although C09 is not on file and a
    // name had been typed.
    EXPECT_EQ(cancelled, QStringLiteral("C09"));
    const auto picked =
        run(QStringLiteral("ctmsfmt2"), {QString(10, u' ')}, [&](framework::Stdforms& f) {
            auto& d = static_cast<Ctmsfmt2&>(f);
            click(d.searchImage);
            // The picked member goes into the code field, and OK then answers it like a typed
            // code, without padding.
            EXPECT_EQ(d.ctmno->text().trimmed(), QStringLiteral("C03"));
            click(d.okImage);
        });
    EXPECT_EQ(asked[QStringLiteral("seekctm")], QString(20, u' ')) << "from the first member";
    EXPECT_EQ(picked, QStringLiteral("C03"));
}

TEST_P(CodeEntryTest, Screenshots)
{
    // The pictures do not depend on the storage engine, so one engine is enough.
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "no screenshot run";
    Chogood g(nullptr, {QStringLiteral("G1")});
    EXPECT_EQ(framework::takeShots(&g, "chogood"), 3);
    Ctmsfmt2 m(nullptr, {QString()});
    m.ctmname->setText(QStringLiteral("王大明"));
    EXPECT_EQ(framework::takeShots(&m, "ctmsfmt2"), 3);
}

MEMBERPOS_BOTH_ENGINES(CodeEntryTest);

} // namespace
} // namespace memberpos::test
