#pragma once
// Saving a new record whose key no index keeps unique (goods, staff, accounts, members,
// cards): the key is checked when its field is left, but two workstations can both pass
// that check before either saves. So the save checks once more under the table's file
// lock and stores the record before the lock is let go: whichever workstation comes
// second finds the first one's row and is refused, its buffer kept for a new code.
#include <QString>

#include <functional>

namespace memberpos::framework {

class Stdforms;

enum class UniqueKeySave {
    Ran,       // the key was free: `save` ran under the lock (its own outcome is its own)
    KeyTaken,  // another record holds the key: its message was shown, nothing saved
    Cancelled, // the user gave up waiting for the lock: nothing saved
};

// Locks `table` whole (lockfdb, retried with its message), looks `key` up in its field
// `keyField` (exactly, trailing blanks aside), runs `save` when it is free, and unlocks.
// Names are checked against the schema and the key is bound. A taken key shows
// `takenMessage` (a message text with its kind letter), or "此編號已存在檔內" when it is empty.
// Throws db::DbError when the table cannot be read.
UniqueKeySave uniqueKeyInsideSave(Stdforms& form, const QString& table, const QString& keyField,
                                  const QString& key, const std::function<void()>& save,
                                  const QString& takenMessage = {});

} // namespace memberpos::framework
