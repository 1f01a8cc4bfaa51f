#pragma once
// A store with the staff side and the accounts (ST and MP) for the staff dialogs and the
// punch clock, their answers scripted, and helpers that drive a dialog as staff do: typing
// on a keyboard or a card reader, touching the keys.
#include "core/accounts.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/stextbox.h"
#include "support/forms.h"
#include "support/store.h"
#include "users/chklogin.h"
#include "users/keybtn.h"

#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace memberpos::test {

// Few iterations keep the fixtures quick; the count travels with each hash.
inline constexpr int kFastIterations = 1000;

class StaffStore {
public:
    explicit StaffStore(db::Engine engine) : store(engine, "u2")
    {
        store.start({database::stDatabase(), database::mpDatabase()});
        core::setPasswordIterations(kFastIterations);
        auto& g = core::globals();
        g._xloginsmark = 0;
        g._xschno.clear();
        g._xtoday = QDate(2024, 3, 1);
    }

    void addAccount(const QString& logno, const QString& password, int smark = 0)
    {
        store.conn->exec("INSERT INTO usermark (logno, logid, smark) VALUES (?, ?, ?)",
                         {logno.toStdString(),
                          core::protectPassword(password, kFastIterations).toStdString(),
                          std::int64_t(smark)});
    }
    void addStaff(const QString& salesno, const QString& name)
    {
        store.conn->exec("INSERT INTO sales (salesno, salesname) VALUES (?, ?)",
                         {salesno.toStdString(), name.toStdString()});
    }

    TestStore store;
    core::ScopedScriptedMessages messages;
};

// Types into a dialog field as a keyboard or a card reader does: the focus there, then
// the characters.
inline void typeIntoField(framework::Stextbox* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    typeInto(box, text);
}

inline void touch(users::Keybtn* keys, const QString& name)
{
    QAbstractButton* key = keys->key(name);
    ASSERT_NE(key, nullptr) << name.toStdString();
    QTest::mouseClick(key, Qt::LeftButton);
}

// Runs `drive` on every screen opened by name, once its own event loop runs; a screen
// left open is closed after a while so that a failing test cannot hang.
class ScreenDriver {
public:
    ScreenDriver()
    {
        framework::setOpenObserver([this](framework::Stdforms& f) {
            opened.append(f.metaObject()->className());
            QTimer::singleShot(10000, &f, [&f] { f.reject(); });
            if (!drive)
                return;
            auto run = drive;
            QTimer::singleShot(0, &f, [run, &f] { run(f); });
        });
    }
    ~ScreenDriver() { framework::setOpenObserver({}); }
    ScreenDriver(const ScreenDriver&) = delete;
    ScreenDriver& operator=(const ScreenDriver&) = delete;

    std::function<void(framework::Stdforms&)> drive;
    QStringList opened;
};

} // namespace memberpos::test
