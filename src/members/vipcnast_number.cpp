/*
 * Runs a caller's save of a card only while the card table's file lock is held. saveOpeningCard
 * decides whether the lock is needed at all, saveNewCardNumber puts the number test and the save
 * into one locked piece of work, and the outcome comes back as an enum that saveOpeningCard
 * narrows to a bool. An exception from the save passes through to the caller, and the guard's
 * destructor still lets the lock go.
 */
#include "members/vipcnast_number.h"

#include "core/blanks.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "platform/db/locks.h"
#include "platform/db/messages.h"
#include "platform/db/tablehelpers.h"

namespace memberpos::members {

namespace {

constexpr std::string_view kCardTable = "vipcnast";

// The card table's file lock for the span of one save.
class CardTableLock {
public:
    explicit CardTableLock(db::Connection& c) : locks_(db::locksFor(c))
    {
        held_ = db::acquireWithRetry([this] { return locks_.tryLockFile(kCardTable); },
                                     core::text(db::msg::fileLocked).toStdString(),
                                     db::helperOptions().wait);
    }
    ~CardTableLock()
    {
        // Only a lock that was obtained is released. The catch is needed because an exception
        // leaving a destructor ends the program.
        if (held_) {
            try {
                locks_.unlockFile(kCardTable);
            } catch (...) {
            }
        }
    }
    CardTableLock(const CardTableLock&) = delete;
    CardTableLock& operator=(const CardTableLock&) = delete;
    bool held() const { return held_; }

private:
    db::LockManager& locks_;
    bool held_ = false;
};

} // namespace

bool cardNumberTaken(db::Connection& connection, const QString& vipno)
{
    auto rows = connection.query("SELECT count(*) FROM vipcnast WHERE rtrim(vipno) = ?",
                                 {core::storedText(vipno)});
    return rows->next() && db::asInt(rows->value(0)) > 0;
}

bool underCardTableLock(db::Connection& connection, const std::function<void()>& work)
{
    const CardTableLock lock(connection);
    if (!lock.held())
        return false;
    work();
    return true;
}

NewCardSave saveNewCardNumber(db::Connection& connection, const QString& vipno,
                              const std::function<void()>& save)
{
    // Keeps this value when the work never runs, which is why the bool from underCardTableLock can
    // be ignored.
    NewCardSave outcome = NewCardSave::Cancelled;
    underCardTableLock(connection, [&] {
        // Read after the lock is had: a card another workstation stored under it is seen.
        if (cardNumberTaken(connection, vipno)) {
            outcome = NewCardSave::Taken;
            return;
        }
        save();
        outcome = NewCardSave::Ran;
    });
    return outcome;
}

bool saveOpeningCard(db::Connection& connection, bool opensCard, const QString& vipno,
                     const std::function<void()>& save, const std::function<void()>& taken)
{
    if (!opensCard) {
        save();
        return true;
    }
    const NewCardSave r = saveNewCardNumber(connection, vipno, save);
    if (r == NewCardSave::Taken)
        taken();
    // False covers both a taken number and a cancelled wait, but only the first calls `taken`, by
    // then outside the lock.
    return r == NewCardSave::Ran;
}

} // namespace memberpos::members
