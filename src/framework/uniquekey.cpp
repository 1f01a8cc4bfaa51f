#include "framework/uniquekey.h"

#include "core/msgbox.h"
#include "framework/lookupfields.h"
#include "framework/messages.h"
#include "framework/stdforms.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"

namespace memberpos::framework {

UniqueKeySave uniqueKeyInsideSave(Stdforms& form, const QString& table, const QString& keyField,
                                  const QString& key, const std::function<void()>& save,
                                  const QString& takenMessage)
{
    db::Connection& c = form.session().connection();
    // A set of its own: the form's set holds the table under the same name as its buffer.
    db::Session own(c);
    db::TableSet set(own);
    db::openfile(set, table.trimmed().toLower().toStdString());
    if (!db::lockfdb(set))
        return UniqueKeySave::Cancelled;
    const db::UnlockOnExit unlock(set);
    // Read after the lock is had: a row another workstation stored under the lock is seen.
    if (keyExists(c, table, keyField, key, KeyMatch::Exact)) {
        if (!takenMessage.isEmpty())
            core::msgbox(takenMessage);
        else // the same stop box as the field's own check
            core::msgbox(QStringLiteral("W") + core::text(msg::keyOnFile),
                         core::text(core::msg::titleInfo));
        return UniqueKeySave::KeyTaken;
    }
    // The row is committed before the lock goes, so the next workstation finds it.
    save();
    return UniqueKeySave::Ran;
}

} // namespace memberpos::framework
