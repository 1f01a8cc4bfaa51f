#pragma once
// The general settings form over a real store of either engine, with the operation log
// on and the dialogs it shows answered from a script.
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_file.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/simplecontrols.h"
#include "settings/setmark.h"
#include "settings/setmark_table.h"
#include "support/forms.h"
#include "support/store.h"

#include <QFile>
#include <QTimer>

namespace memberpos::test {

class SetmarkTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "sm");
        store->start({database::stDatabase(), database::gaDatabase(), database::mpDatabase()});
        core::ensureKvlogTable(*store->conn);
        // Set M comes from the shipped file: blanks here, apart from what a test sets.
        core::globals()._xsysmark = QString(500, QChar(' '));
        core::setMark(core::marks::oplog_on, QStringLiteral("1"));
        auto& g = core::globals();
        g._xtemppath = store->work.path() + QStringLiteral("/temp/");
        g._xbkdisk = QStringLiteral("/");
        g._xbkdir = QStringLiteral("KV_BACK");
        g._xtoday = QDate(2024, 5, 20);
    }
    void TearDown() override { store.reset(); }

    std::unique_ptr<settings::Setmark> openSetmark()
    {
        auto f = std::make_unique<settings::Setmark>();
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }

    template <class W> W* control(settings::Setmark& f, const char* name)
    {
        auto* w = qobject_cast<W*>(f.settingControl(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Shows the page of a control and selects its option as a user does.
    void chooseOption(settings::Setmark& f, const char* name, int option)
    {
        auto* o = control<framework::Opkey>(f, name);
        showPageOf(f, o);
        click(o->button(option));
    }
    void showPageOf(settings::Setmark& f, QWidget* w)
    {
        for (int i = 0; i < f.pages()->count(); ++i)
            if (f.pages()->widget(i)->isAncestorOf(w))
                f.pages()->setCurrentIndex(i);
    }
    // Types into a box and leaves it (the focus moves on), as a user does.
    void typeAndLeave(settings::Setmark& f, QLineEdit* box, const QString& text)
    {
        showPageOf(f, box);
        typeInto(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    std::vector<std::string> logCommands() const
    {
        return store->column("SELECT cmdname FROM syskvlog WHERE sysname = '系統參數設定處理' "
                             "ORDER BY starttime, cmdname DESC");
    }

    std::unique_ptr<TestStore> store;
    core::ScopedScriptedMessages msgs;
};

} // namespace memberpos::test
