#pragma once
// A working folder with fresh settings, an embedded store for the scratch work tables of
// the pick lists, and the input screens registered.
#include "core/globals.h"
#include "framework/formregistry.h"
#include "framework/stdforms.h"
#include "input/register.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"
#include "support/store.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace memberpos::test {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSettings(work.path());
        auto& g = core::globals();
        g._xtemppath = work.path() + QStringLiteral("/temp/");
        QDir().mkpath(g._xtemppath);
        input::registerInputForms();
    }
    void TearDown() override
    {
        framework::setOpenObserver({});
        areas.reset();
        session.reset();
    }

    // The process connection on an embedded store of the working folder, and work areas
    // of a calling form on it.
    db::TableSet& openStore()
    {
        store.attach();
        session = std::make_unique<db::Session>();
        areas = std::make_unique<db::TableSet>(*session);
        return *areas;
    }

    // Runs `answer` on the next screen of that name once its event loop runs.
    void onOpen(const QString& name, const std::function<void(framework::Stdforms&)>& answer)
    {
        framework::setOpenObserver([name, answer](framework::Stdforms& form) {
            if (form.formName().compare(name, Qt::CaseInsensitive) != 0)
                return;
            QTimer::singleShot(0, &form, [&form, answer] {
                answer(form);
                // A screen the answer left open is closed, so no test can hang.
                if (form.isVisible())
                    form.reject();
            });
        });
    }

    static void click(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // A tap on a row of a pick list.
    static void tapRow(QTableWidget* grid, int row)
    {
        grid->scrollToItem(grid->item(row, 0));
        const QRect r = grid->visualItemRect(grid->item(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }

    TestStore store;
    TempWorkdir& work = store.work;
    std::unique_ptr<db::Session> session;
    std::unique_ptr<db::TableSet> areas;
};

} // namespace memberpos::test
