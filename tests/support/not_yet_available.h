#pragma once
// A test's view of the names no screen is registered under in the test (the program's
// own screens that the test does not register): every not-yet-open screen that shows is
// recorded by its form name (the missing screen's name) and left by its 返回 key, as a
// user would; every other screen goes to `others` (none: it runs as it would).
#include "framework/formregistry.h"
#include "framework/notyetavailable.h"

#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace memberpos::test {

class NotYetAvailableWatcher {
public:
    explicit NotYetAvailableWatcher(const framework::OpenObserver& others = {})
    {
        framework::setOpenObserver([this, others](framework::Stdforms& f) {
            if (!qobject_cast<framework::NotYetAvailable*>(&f)) {
                if (others)
                    others(f);
                return;
            }
            shown << f.formName();
            QTimer::singleShot(0, &f, [&f] {
                QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdBack")),
                                  Qt::LeftButton);
            });
        });
    }
    ~NotYetAvailableWatcher() { framework::setOpenObserver({}); }
    NotYetAvailableWatcher(const NotYetAvailableWatcher&) = delete;
    NotYetAvailableWatcher& operator=(const NotYetAvailableWatcher&) = delete;

    QStringList shown;
};

} // namespace memberpos::test
