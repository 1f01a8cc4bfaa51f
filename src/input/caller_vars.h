#pragma once
// The variables a caller hands a counter dialog ahead of its own arguments: a pointer the
// dialog reads and writes, or, when none is given, the dialog's own set.
#include <QVariant>
#include <QVariantList>

namespace memberpos::input {

template <class Vars> class CallerVars {
protected:
    // Takes a Vars* at the front of `args` as the variables (a null one leaves the dialog's
    // own) and answers the arguments after it; without one, `args` as they are.
    QVariantList takeCallerVars(const QVariantList& args)
    {
        if (args.isEmpty() || !args.front().canConvert<Vars*>())
            return args;
        if (auto* given = args.front().value<Vars*>())
            vars_ = given;
        return args.mid(1);
    }

    Vars own_;
    Vars* vars_ = &own_;
};

} // namespace memberpos::input
