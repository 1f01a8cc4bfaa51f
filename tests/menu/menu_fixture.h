#pragma once
// The back-office menu on a store of either engine: stand-ins under every name a tile can
// open that record how they were opened (where a test looks only at which form a tile
// opens, and with what), the program's own forms where a test goes on with what a form
// answers, scripted message boxes, and the menu driven through its tiles, pages and
// buttons.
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

// Stand-ins that answer at once (on a zero timer, once the screen's own loop runs) after
// `during` ran for their name.
class Recorder {
public:
    void stand(const QString& name)
    {
        names_ << name;
        framework::registerForm(name, [this, name](QWidget* parent, const QVariantList& args) {
            opened.push_back({name, args});
            auto* form = new framework::Stdforms(name, parent);
            form->pkeyvalue = answers.value(name);
            QTimer::singleShot(0, form, [this, form, name] {
                if (during.contains(name))
                    during[name]();
                form->accept();
            });
            return form;
        });
    }
    // Every form a tile, a page or a button of the menu opens.
    void standForAll()
    {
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
            stand(name);
    }
    ~Recorder()
    {
        for (const QString& name : names_)
            framework::unregisterForm(name);
    }
    void clear() { opened.clear(); }
    // The program's own form registered under `name` in place of its stand-in (register it
    // first): each opening is recorded as a stand-in's is, and `drive` acts in the form
    // through its widgets once it shows.
    void real(const QString& name, std::function<void(framework::Stdforms&)> drive)
    {
        const framework::FormFactory factory = framework::registeredFactory(name);
        ASSERT_TRUE(bool(factory)) << name.toStdString() << " is not registered";
        names_ << name;
        drives[name] = std::move(drive);
        framework::registerForm(name,
                                [this, name, factory](QWidget* parent, const QVariantList& args) {
                                    opened.push_back({name, args});
                                    return factory(parent, args);
                                });
        framework::setOpenObserver([this](framework::Stdforms& f) {
            const auto it = drives.find(f.formName().toLower());
            if (it == drives.end())
                return;
            QTimer::singleShot(5000, &f, [&f] { f.reject(); });
            QTimer::singleShot(0, &f, [&f, drive = it.value()] { drive(f); });
        });
    }

    std::vector<Opening> opened;
    QMap<QString, QString> answers;
    QMap<QString, std::function<void()>> during;
    QMap<QString, std::function<void(framework::Stdforms&)>> drives;

private:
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
        store->start({database::stDatabase(), database::mpDatabase()});
        auto& g = core::globals();
        g._checkmode = 1;
        g._xnowuser = QStringLiteral("S01");
        g._xclearmk = false;
        g.lcquitmk = QStringLiteral("0");
        g._xverno = QStringLiteral(" 06.00.0214 ");
        recorder.standForAll();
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
