#pragma once
// Answering the forms the code under test opens by name: each form that opens runs the
// test's driver for its name once it shows, and a form still open after a while is
// rejected, so a dialog a test forgot fails the test instead of hanging it. The program's
// own forms a test does not look into are left at once (leaveAtOnce); stand-ins take the
// place of forms not built yet: each records its arguments and answers what the test
// scripted for it.
#include "framework/formregistry.h"
#include "framework/registered_factory.h"
#include "framework/stdforms.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace memberpos::test {

// What a test does in the forms it opens, by form name (in lower case unless the driver is
// told to match names as they stand).
using FormDrivers = std::map<QString, std::function<void(framework::Stdforms&)>>;

struct DriveOptions {
    bool rejectLeftOpen = true;    // a form its driver leaves open is rejected at once
    bool lowerCaseNames = true;    // drivers are found by the form's name in lower case
    bool rejectUndriven = false;   // a form without a driver is rejected at once (else waits)
    int rejectAfterMs = 5000;      // any form still open then is rejected
    QStringList* opened = nullptr; // the names of the forms opened, in order
};

// From now on each form that opens runs its driver in `drivers` once it shows. The
// observer holds `drivers` and `options.opened` by reference: clear it with
// framework::setOpenObserver({}) before they go.
inline void driveOpenedForms(const FormDrivers& drivers, DriveOptions options)
{
    framework::setOpenObserver([&drivers, options](framework::Stdforms& f) {
        if (options.opened)
            options.opened->append(f.formName());
        QTimer::singleShot(options.rejectAfterMs, &f, [&f] { f.reject(); });
        const auto it =
            drivers.find(options.lowerCaseNames ? f.formName().toLower() : f.formName());
        if (it == drivers.end()) {
            if (options.rejectUndriven)
                QTimer::singleShot(0, &f, [&f] { f.reject(); });
            return;
        }
        auto drive = it->second;
        QTimer::singleShot(0, &f, [drive, rejectLeftOpen = options.rejectLeftOpen, &f] {
            drive(f);
            if (rejectLeftOpen && f.isVisible())
                f.reject();
        });
    });
}

inline void driveOpenedForms(const FormDrivers& drivers, bool rejectLeftOpen = true)
{
    driveOpenedForms(drivers, DriveOptions{.rejectLeftOpen = rejectLeftOpen});
}

struct StandIn {
    QString answer;
    QList<QVariantList> calls;
};

// A fixture's part that drives the forms opened: `drivers` by name, the names `opened`,
// and stand-ins by name. driveForms() in SetUp, stopDrivingForms() in TearDown.
class FormDriver {
protected:
    void driveForms(bool rejectLeftOpen = false)
    {
        driveOpenedForms(drivers,
                         DriveOptions{.rejectLeftOpen = rejectLeftOpen, .opened = &opened});
    }
    void stopDrivingForms()
    {
        framework::setOpenObserver({});
        for (const QString& n : standIns.keys())
            framework::unregisterForm(n);
    }

    // A form of that name (in place of any registered) that records its arguments and
    // answers standIns[name].answer.
    void standIn(const QString& name)
    {
        framework::unregisterForm(name);
        standIns[name] = StandIn{};
        drivers[name] = [this, name](framework::Stdforms& s) {
            s.pkeyvalue = standIns[name].answer;
            s.accept();
        };
        framework::registerForm(name, [this, name](QWidget* parent, const QVariantList& args) {
            standIns[name].calls.append(args);
            return new framework::Stdforms(name, parent);
        });
    }

    // The program's own form under `name` (registered already), left by its Esc key as soon
    // as it shows unless the test gives it a driver: a form the code under test may open
    // that the test does not look into. Its openings are recorded in standIns[name].calls.
    void leaveAtOnce(const QString& name)
    {
        const framework::FormFactory real = framework::registeredFactory(name);
        if (!real) {
            ADD_FAILURE() << name.toStdString() << " is not registered";
            return;
        }
        standIns[name] = StandIn{};
        drivers[name] = [](framework::Stdforms& f) {
            QTest::keyClick(&f, Qt::Key_Escape);
            if (f.isVisible())
                f.reject();
        };
        framework::registerForm(name,
                                [this, name, real](QWidget* parent, const QVariantList& args) {
                                    standIns[name].calls.append(args);
                                    return real(parent, args);
                                });
    }

    QHash<QString, StandIn> standIns;
    FormDrivers drivers;
    QStringList opened;
};

} // namespace memberpos::test
