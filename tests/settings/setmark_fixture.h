#pragma once
// The general settings form over a real store of either engine, with the operation log
// on and the dialogs it shows answered from a script.
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_file.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/simplecontrols.h"
#include "settings/choosers.h"
#include "settings/setmark.h"
#include "settings/setmark_table.h"
#include "support/forms.h"
#include "support/store.h"

#include <QFile>
#include <QTimer>

#include <functional>
#include <map>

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
    void TearDown() override
    {
        framework::setOpenObserver({});
        settingsforms::setPrinterChooser({});
        store.reset();
    }

    // Runs `answer` on each screen of that name once its event loop runs; a screen the
    // answer left open is closed, so no test can hang.
    void onOpen(const QString& name, std::function<void(framework::Stdforms&)> answer)
    {
        answers[name] = std::move(answer);
        framework::setOpenObserver([this](framework::Stdforms& form) {
            const auto it = answers.find(form.formName().toLower());
            if (it == answers.end())
                return;
            auto answer = it->second;
            QTimer::singleShot(0, &form, [&form, answer] {
                answer(form);
                if (form.isVisible())
                    form.reject();
            });
        });
    }

    std::unique_ptr<settingsforms::Setmark> openSetmark()
    {
        auto f = std::make_unique<settingsforms::Setmark>();
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }

    template <class W> W* control(settingsforms::Setmark& f, const char* name)
    {
        auto* w = qobject_cast<W*>(f.settingControl(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Shows the page of a control and selects its option as a user does.
    void chooseOption(settingsforms::Setmark& f, const char* name, int option)
    {
        auto* o = control<framework::Opkey>(f, name);
        showPageOf(f, o);
        click(o->button(option));
    }
    void showPageOf(settingsforms::Setmark& f, QWidget* w)
    {
        for (int i = 0; i < f.pages()->count(); ++i)
            if (f.pages()->widget(i)->isAncestorOf(w))
                f.pages()->setCurrentIndex(i);
    }
    // Types into a box and leaves it (the focus moves on), as a user does.
    void typeAndLeave(settingsforms::Setmark& f, QLineEdit* box, const QString& text)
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

    // The texts of the boxes shown since `from` boxes had been shown.
    std::vector<QString> texts(std::size_t from = 0)
    {
        std::vector<QString> out;
        for (std::size_t i = from; i < msgs->shown().size(); ++i)
            out.push_back(msgs->shown()[i].text);
        return out;
    }

    std::unique_ptr<TestStore> store;
    core::ScopedScriptedMessages msgs;
    std::map<QString, std::function<void(framework::Stdforms&)>> answers;
};

} // namespace memberpos::test
