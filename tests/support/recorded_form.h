#pragma once
// The program's own form under its registered name, with the arguments of each opening
// recorded: a test checks what the code under test opens the form with, and the form
// that opens is the real one, so a call nothing registers still fails.
#include "framework/registered_factory.h"

#include <QList>
#include <QString>
#include <QVariantList>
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

} // namespace memberpos::test
