#pragma once
// The table map's rules without its widgets: where it reads and writes (the local tables
// of `ts` or their twins on the central server, behind one interface), the settings it
// reads, what a table row paints, the in-use mark and the checkout lock, the change of
// table, and what the map's multi-touch commands do when the host carries them out.
#include "ordering/look.h"
#include "ordering/repository.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace memberpos::ordering {

// --- where the map reads and writes ------------------------------------------------------
using Cells = std::vector<std::pair<std::string, db::Value>>;

// A text and a whole number as the values of a write.
inline db::Value textValue(const QString& s)
{
    return db::Value{s.toStdString()};
}
inline db::Value numberValue(long long v)
{
    return db::Value{std::int64_t{v}};
}

// One write on a table, named by its local name. `where` fields compare for equality;
// `extra` is a further condition in parentheses with '?' parameters whose values convert
// as the named fields do (a code filled to its width on the server).
struct TableWrite {
    enum class Kind { Update, Insert, Delete };
    Kind kind = Kind::Update;
    std::string table;
    Cells set;
    Cells where;
    QString extra;
    Cells extraValues;
};

struct WriteResult {
    bool ok = true;
    QString error;
    long long changed = 0; // rows the statement changed
};

class TableStore {
public:
    virtual ~TableStore() = default;
    virtual ReadResult read(const ListQuery& query) = 0;
    virtual WriteResult write(const TableWrite& write) = 0;
    // One transaction around several writes (a server transaction on the twins). begin()
    // false: no transaction could start. rollback() is harmless after a commit.
    virtual bool begin(QString* error = nullptr) = 0;
    virtual bool commit(QString* error = nullptr) = 0;
    virtual void rollback() = 0;
    virtual bool onServer() const = 0;
};

std::unique_ptr<TableStore> localTableStore(db::Connection& connection);
std::unique_ptr<TableStore> serverTableStore(std::optional<int> handle);

// The statement of a write for a table name: '?' parameters in the order of `values`.
Statement writeStatement(const TableWrite& write, const QString& tableName);

// --- settings ----------------------------------------------------------------------------
// The map's settings, from ordering.ovl (names as below, lower case there).
struct TableSettings {
    db::Decimal tableServiceRate;       // table_service_rate: percent added to an unpaid amount
    bool tableShowAmount = false;       // table_show_amount "1": the guests box shows the amount
    int tableWarnPercent = 0;           // table_warn_percent: 0 means 80
    int tableWarn2Percent = 0;          // table_warn2_percent: 0 no second light
    QString splitButtonLayout = "0";    // split_button_layout "0": split buttons compact
    QString tableOpenConfirm = "0";     // table_open_confirm "0": a confirmation form asks
    QString tableConfirmForm = "0";     // table_confirm_form "0": class2, else class3
    QString tableHostMachineName = "0"; // "!": the machine name is the workstation id
    QString orderDisplayKind = "0";     // "2": the map keeps the second screen running
    QString tableHolderCheck = "0";     // "!": the second design checks no holder
    int amountDecimals = 0;             // cAmodec
};
TableSettings tableSettings(const std::map<QString, QVariant>& settings);

// --- states and painting -----------------------------------------------------------------
inline constexpr char kDining[] = "用餐中";
inline constexpr char kAwaiting[] = "待結帳";
inline constexpr char kPaid[] = "已結帳";
inline constexpr char kReserved[] = "保留中";

// The face colour of a state: dining and awaiting take `_xUseColor`, paid `_xPayColor`,
// reserved `_xSavecolor`, anything else the row's own colour when above 0, else
// `_xEmptyColor`.
long long stateColour(const QString& state, long long ownColour, const OrderingLook& look);

// What one table row paints on its button.
struct TablePaint {
    QString state;  // nowcond, trimmed
    QString intime; // HH:MM or empty
    QString guests; // "4人" or "4人$110"
    long long face = 0;
    db::Decimal shownAmount;
    bool timed = false; // the share was reckoned (a seating time and allowed minutes)
    long long minutes = 0;
    db::Decimal share; // of the allowed minutes used, cut to four decimals
    bool light1 = false, light2 = false;
    bool printed = false;
};

// The shown amount: the amount, with the service rate added unless the table is paid.
db::Decimal shownAmount(db::Decimal amount, const QString& state, const TableSettings& s);
// "g人" and, with the amount shown and not 0, "$" and the amount.
QString guestsText(long long guests, db::Decimal shown, const TableSettings& s);
// Whole minutes from the seating time today to `now`; a seating time later in the day than
// now was yesterday's (a table seated before midnight). nullopt for a time that is not
// HH:MM.
std::optional<long long> diningMinutes(const QString& intime, const QDateTime& now);
// |minutes / allowed| cut toward zero to four decimals.
db::Decimal timeShare(long long minutes, long long allowed);

// The first layout's row painted: state, time, guests, face, share and lights.
TablePaint paintRow(const OrderingRow& row, const TableSettings& s, const OrderingLook& look,
                    const QDateTime& now);

// --- the workstation ---------------------------------------------------------------------
struct Workstation {
    QString machine; // the machine part of the network name
    QString user;    // the user part
    QString runId;   // _xsysrunid
    bool remote = false;
};
// This process: the host name and the user of the session, `_xsysrunid`, and whether the
// session is a remote-desktop one (ISTS).
Workstation thisWorkstation();
// ISTS: the session's environment names a remote-desktop session (xrdp sets XRDP_SESSION).
bool ISTS();

// The id the first design marks a table with: the machine part with
// table_host_machine_name "!", else the run id.
QString firstDesignId(const Workstation& w, const TableSettings& s);
// The second design's: the machine part outside a remote-desktop session, the user part
// inside one.
QString secondDesignId(const Workstation& w);

// --- the in-use mark ---------------------------------------------------------------------
struct MarkColumns {
    std::string mark;    // opmark (first design); empty: the holder column alone marks
    std::string holder;  // opuser / opuser<n>
    std::string machine; // opmachine / opmach<n>
    std::string run;     // oprunid / oprun<n>
};
MarkColumns firstDesignMark();
MarkColumns secondDesignMark(int slot);

enum class MarkOutcome {
    Taken,  // this touch marked the table: it clears the mark afterwards
    Own,    // already marked by this workstation: left alone
    Held,   // another workstation holds it (holder says who)
    NoRow,  // the table has no row: nothing to mark
    Failed, // a read or write failed
};
struct MarkResult {
    MarkOutcome outcome = MarkOutcome::Failed;
    QString holder;
    QString error;
};

// Takes the mark of the row `key` names in one conditional update: it takes when the
// table is free, marked with this id, or marked by an earlier run of this machine outside
// a remote-desktop session (one program runs per workstation, so that run has ended).
MarkResult takeMark(TableStore& store, const std::string& table, const Cells& key,
                    const MarkColumns& columns, const QString& id, const Workstation& w);
// Clears the mark of the row, when this workstation still holds it.
WriteResult releaseMark(TableStore& store, const std::string& table, const Cells& key,
                        const MarkColumns& columns, const QString& id);

// --- the first layout --------------------------------------------------------------------
// A table's row by area and number (both as the tables compare them).
Cells tableKey(const QString& area, const QString& tableno);
ReadResult readTable(TableStore& store, const QString& area, const QString& tableno);
ReadResult readArea(TableStore& store, const QString& area);
// The open order of a table number: the first `toutp` row whose `deskno` it is.
ReadResult openOrder(TableStore& store, const QString& tableno);

// The change of table: the order moves to the target and the source's state with it, all
// in one transaction keyed by area and number. A failure leaves both as they were.
struct ChangeResult {
    bool ok = false;
    QString error;
};
// Runs `work` in one transaction of the store: committed when it gives true, rolled back
// otherwise (and when the commit fails).
ChangeResult inTransaction(TableStore& store, const std::function<bool(QString& error)>& work);
// One write of such a work: false with `error` when the store refused it.
bool writeIn(TableStore& store, const TableWrite& write, QString& error);

ChangeResult changeTable(TableStore& store, const QString& tradeno, const QString& sourceArea,
                         const QString& source, const QString& targetArea, const QString& target);

// Clearing: the tables of the list that are empty, reserved or paid are emptied; the
// dining and awaiting ones are refused and named (an unpaid order is never thrown away).
struct ClearResult {
    bool ok = true;
    QString error;
    std::vector<QString> cleared, refused;
};
ClearResult clearTables(TableStore& store, const QString& area, const std::vector<long long>& keys);
// Reserving: the empty tables of the list become "保留中"; others are left and named.
ClearResult reserveTables(TableStore& store, const QString& area,
                          const std::vector<long long>& keys);
// Merging: every table of the list is bound to the main table (`btableno` its number,
// `tablebind` 1), and so is the main table itself.
WriteResult mergeTables(TableStore& store, const QString& area, const QString& mainNumber,
                        long long mainKey, const std::vector<long long>& keys);

// The keys of a list: ",3,12" gives 3 and 12 (each once, in order).
std::vector<long long> listKeys(const QString& pklist);
bool listHolds(const QString& pklist, long long key);

// --- the second layout -------------------------------------------------------------------
std::string slotColumn(const char* stem, int slot);
ReadResult readAreaRow(TableStore& store, const QString& area);
// The first slot of the row whose table number is `tableno` (0: none).
int slotOf(const OrderingRow& row, const QString& tableno);
// The change of slot: time, guests and amount move from one slot to another, possibly of
// two areas' rows, in one transaction.
ChangeResult changeSlot(TableStore& store, const QString& tradeno, const QString& sourceArea,
                        int sourceSlot, const QString& target, const QString& targetArea,
                        int targetSlot);

// --- the second screen -------------------------------------------------------------------
// The second-screen program of the installation (install.ini [secondscreen] program=, an
// absolute path); empty when none is set.
QString secondScreenProgram();
// When the hand-over file says the second screen is not running (`autoexit` below 0), it
// is reset, marked running and the program started detached. True when it was started.
bool keepSecondScreenRunning(const QString& workDir);

} // namespace memberpos::ordering
