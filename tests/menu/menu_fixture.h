#pragma once
// The back-office menu on a store of either engine: the program's own forms under every
// name a tile can open, each opening recorded (where a test looks only at which form a tile
// opens, and with what) and each left at once unless the test drives it through its
// widgets, scripted message boxes, and the menu driven through its tiles, pages and
// buttons.
#include "app/program_forms.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/registered_factory.h"
#include "framework/stdforms.h"
#include "menu/commands.h"
#include "menu/funmp.h"
#include "platform/text/rocdate.h"
#include "support/forms.h"
#include "support/store.h"

#include <QAbstractButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace memberpos::test {

struct Opening {
    QString form;
    QVariantList args;
};

// The program's own forms under the names a tile, a page or a button of the menu opens,
// each opening recorded: a form the test drives (real()) acts through its widgets once it
// shows; every other form that opens is left at once by its Esc key (or rejected), its own
// message boxes answered and kept apart from the menu's, so `boxes` holds what the menu
// itself says.
class Recorder {
public:
    // The form registered under `name` (registered already), its openings recorded.
    void record(const QString& name)
    {
        framework::FormFactory factory = framework::registeredFactory(name);
        ASSERT_TRUE(bool(factory)) << name.toStdString() << " is not registered";
        if (const auto* recording = factory.target<Recording>())
            factory = recording->real;
        if (!names_.contains(name))
            names_ << name;
        framework::registerForm(name, Recording{this, name, factory});
    }
    // Every form a tile, a page or a button of the menu opens, as the program registers it.
    void recordAll()
    {
        app::registerProgramForms();
        QStringList all{"seekpossch", "ctmhis",   "kvkeyboard", "ebook",
                        "autondx",    "settitle", "editfile",   "versview"};
        auto add = [&all](std::span<const menu::TileSpec> tiles) {
            for (const menu::TileSpec& t : tiles)
                for (const char* f : {t.form, t.otherForm})
                    if (f && !all.contains(QString::fromUtf8(f)))
                        all << QString::fromUtf8(f);
        };
        add(menu::mainTiles());
        add(menu::userTiles());
        for (int g = 1; g <= 9; ++g)
            add(menu::functionSlots(g));
        for (int g = 1; g <= 2; ++g)
            add(menu::moduleSlots(g));
        for (const QString& name : all)
            record(name);
        framework::setOpenObserver([this](framework::Stdforms& f) {
            QTimer::singleShot(5000, &f, [&f] { f.reject(); });
            const auto it = drives.find(f.formName().toLower());
            if (it != drives.end()) {
                QTimer::singleShot(0, &f, [&f, drive = it.value()] { drive(f); });
                return;
            }
            QTimer::singleShot(0, &f, [&f] {
                // The counter and the door monitor are left by their exit keys only.
                const QString name = f.formName().toLower();
                const char* exitKey = name == u"output4"     ? "Shape1"
                                      : name == u"inmonitor" ? "closeimage"
                                                             : nullptr;
                if (exitKey) {
                    auto* key = f.findChild<QAbstractButton*>(QString::fromLatin1(exitKey));
                    ASSERT_NE(key, nullptr) << exitKey;
                    QTest::mouseClick(key, Qt::LeftButton);
                    return;
                }
                QTest::keyClick(&f, Qt::Key_Escape);
                if (f.isVisible())
                    f.reject();
            });
        });
    }
    ~Recorder()
    {
        framework::setOpenObserver({});
        for (const QString& name : names_)
            framework::unregisterForm(name);
    }
    void clear() { opened.clear(); }
    // The program's own form registered under `name`, its openings recorded, and `drive`
    // acting in it through its widgets once it shows.
    void real(const QString& name, std::function<void(framework::Stdforms&)> drive)
    {
        record(name);
        drives[name.toLower()] = std::move(drive);
    }

    std::vector<Opening> opened;
    // The message boxes the forms left at once showed, apart from the menu's.
    int formBoxes = 0;
    QMap<QString, std::function<void(framework::Stdforms&)>> drives;

private:
    struct Recording {
        Recorder* recorder;
        QString name;
        framework::FormFactory real;
        framework::Stdforms* operator()(QWidget* parent, const QVariantList& args) const
        {
            recorder->opened.push_back({name, args});
            if (recorder->drives.contains(name.toLower()))
                return real(parent, args);
            // A form left at once answers its own boxes while it lives.
            auto own = std::make_shared<core::ScopedScriptedMessages>();
            framework::Stdforms* form = real(parent, args);
            auto done = [r = recorder, own]() mutable {
                if (!own)
                    return;
                r->formBoxes += int((*own)->shown().size());
                own.reset();
            };
            if (!form)
                done();
            else
                QObject::connect(form, &QObject::destroyed, form, done);
            return form;
        }
    };
    QStringList names_;
};

inline void setMark(core::MarkPos at, const char* value)
{
    core::setMark(at, QString::fromLatin1(value));
}

// A rights string for function `row` of the logged-in user; nullopt leaves the row
// without one.
inline void setRight(int row, std::optional<QString> value)
{
    core::globals()._xur.set(row, 1, std::move(value));
}

class MenuTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "menu");
        // The databases of the program's store, so every form a tile opens finds its tables.
        store->start({database::stDatabase(), database::mpDatabase(), database::oiDatabase()});
        auto& g = core::globals();
        g._checkmode = 1;
        g._xnowuser = QStringLiteral("S01");
        g._xclearmk = false;
        g.lcquitmk = QStringLiteral("0");
        g._xverno = QStringLiteral(" 06.00.0214 ");
        recorder.recordAll();
    }
    void TearDown() override
    {
        framework::setOpenObserver({});
        menu.reset();
        store.reset();
    }

    menu::Funmp& open(int checkmode = 1, int width = 1366, int height = 768)
    {
        core::globals()._checkmode = checkmode;
        menu = std::make_unique<menu::Funmp>(nullptr, QVariantList{width, height});
        showAndActivate(*menu);
        return *menu;
    }
    void tap(menu::MenuTile* tile)
    {
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(tile->tapArea(), Qt::LeftButton);
    }
    void tapMain(int cell) { tap(menu->mainTile(cell)); }
    void pressImage(const char* name)
    {
        auto* b = menu->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    menu::MenuTile* cell(menu::Funmp::Page page, int rc) { return menu->page(page)->cell(rc); }
    // The slots shown on a page, in slot order.
    QList<int> shownSlots(menu::Funmp::Page page)
    {
        QList<int> shown;
        for (const int slot : menu::kSlots)
            if (cell(page, slot)->isVisibleTo(menu.get()))
                shown << slot;
        return shown;
    }
    core::ScopedScriptedMessages boxes;
    std::unique_ptr<TestStore> store;
    Recorder recorder;
    std::unique_ptr<menu::Funmp> menu;
};

} // namespace memberpos::test
