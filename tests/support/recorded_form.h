#pragma once
// The program's own form under its registered name, with the arguments of each opening
// recorded: a test checks what the code under test opens the form with, and the form
// that opens is the real one, so a call nothing registers still fails.
#include "framework/registered_factory.h"

#include "framework/stdforms.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <functional>
#include <gtest/gtest.h>

namespace memberpos::test {

class RecordedForm {
public:
    // The form must be registered already (by its folder's register*Forms()).
    explicit RecordedForm(QString name)
        : name_(std::move(name)), real_(framework::registeredFactory(name_))
    {
        EXPECT_TRUE(bool(real_)) << name_.toStdString() << " is not registered";
        if (!real_)
            return;
        framework::registerForm(name_, [this](QWidget* parent, const QVariantList& args) {
            calls.append(args);
            return real_(parent, args);
        });
    }
    ~RecordedForm()
    {
        if (real_)
            framework::registerForm(name_, real_);
    }
    RecordedForm(const RecordedForm&) = delete;
    RecordedForm& operator=(const RecordedForm&) = delete;

    QList<QVariantList> calls;

private:
    QString name_;
    framework::FormFactory real_;
};

// A RecordedForm that acts in each opened form through its widgets: `drive` runs once the
// form's own event loop has started (whatever open observer the test has set), so a form
// the code under test opens and waits on is answered as a user would.
class DrivenForm {
public:
    DrivenForm(QString name, std::function<void(framework::Stdforms&)> drive)
        : name_(std::move(name)), real_(framework::registeredFactory(name_)),
          drive(std::move(drive))
    {
        EXPECT_TRUE(bool(real_)) << name_.toStdString() << " is not registered";
        if (!real_)
            return;
        framework::registerForm(name_, [this](QWidget* parent, const QVariantList& args) {
            calls.append(args);
            framework::Stdforms* form = real_(parent, args);
            if (form)
                QTimer::singleShot(0, form, [this, f = QPointer<framework::Stdforms>(form)] {
                    if (f && this->drive)
                        this->drive(*f);
                });
            return form;
        });
    }
    ~DrivenForm()
    {
        if (real_)
            framework::registerForm(name_, real_);
    }
    DrivenForm(const DrivenForm&) = delete;
    DrivenForm& operator=(const DrivenForm&) = delete;

    int opened() const { return int(calls.size()); }

    QList<QVariantList> calls;

private:
    QString name_;
    framework::FormFactory real_;

public:
    std::function<void(framework::Stdforms&)> drive;
};

} // namespace memberpos::test
