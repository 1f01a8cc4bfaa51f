#pragma once
// The address tree `addr`: counties and cities, their townships and districts, and the
// road sections of each district with their postal codes. A row's level is not stored: a
// county has a blank parent, a district a county as parent, a road a district. Keys are
// unique over the whole table, and the children of a row are listed in key order.
//
// What the address forms share lives here, apart from their widgets: reading one level,
// the level picker `seekcity1` over a scratch list of one level, the save of one level
// of the maintenance form, the import of a whole tree from a table file and the
// conversion of a postal road list into such a file.
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "masters/dbf.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"

#include <QString>

#include <optional>
#include <vector>

namespace memberpos::masters {

// Widths of the fields of `addr` in Big5 bytes.
inline constexpr int kAddrSernoWidth = 6;
inline constexpr int kAddrNameWidth = 16;
inline constexpr int kAddrAreanoWidth = 5;
inline constexpr int kAddrTypeWidth = 4;
inline constexpr int kAddrScoopWidth = 100;

// One row of `addr`, each text as stored (without trailing blanks).
struct AddrRow {
    QString serno;
    QString fatherno;
    QString name;
    QString areano;
    QString type;
    QString scoop;
    bool operator==(const AddrRow&) const = default;
};

// The children of `parent` (blank: the top level) in ascending key (byte order).
// Throws db::DbError.
std::vector<AddrRow> addrChildren(db::Connection& connection, const QString& parent);

// The row chosen in the level picker.
struct AddrChoice {
    QString name;   // without trailing blanks
    QString serno;  // the row's key
    QString areano; // as stored, without trailing blanks
    // The areano as the field holds it: five positions, blanks included.
    QString paddedAreano() const;
    // The picker's answer as a text: the name blank-padded to 16 Big5 bytes, the key in 6
    // and the postal code in 5 (27 positions).
    QString text() const;
    bool operator==(const AddrChoice&) const = default;
};
AddrChoice addrChoiceOf(const AddrRow& row);

// The level picker: a tap on the name chooses, so do Enter on the name and a double-click
// on either column, and OK the current row. It answers AddrChoice::text(); the cancel
// image answers the empty text, the grid's cancel "NOSHOW", OK over an empty list 27
// blanks. Opened with the scratch list's name (see pickAddrLevel).
framework::PickerSpec seekcity1Spec();
// Registers `seekcity1` for opening by name.
void registerSeekcity1();

// The caller's side of the level picker: the children of `parent` are put into the
// session's scratch list of one level, `seekcity1` is opened over it, and the row
// chosen comes back; nullopt when the picker was cancelled (a blank answer or "NOSHOW").
// Throws db::DbError.
std::optional<AddrChoice> pickAddrLevel(db::Session& session, const QString& parent,
                                        QWidget* window = nullptr);

// The parent whose children the maintenance form loads and saves, from its two keys:
// both blank, the top level; the county key alone, that county; a district key, that
// row, whatever the county key holds.
QString addrParent(const QString& countyKey, const QString& districtKey);

// A row of the maintenance form's work list: the row and its "更新" tick (`tranmk`).
struct AddrWorkRow {
    AddrRow row;
    bool tranmk = false;
};

// The first and last key a new row of `level` (1 to 3) may take.
int addrRangeFirst(int level);
int addrRangeLast(int level);

struct AddrSave {
    enum class Status { Saved, Failed, RangeFull };
    Status status = Status::Failed;
    QString message;            // the message to show when not saved (led by its kind code)
    std::vector<QString> added; // keys given to the rows added, in list order
    int written = 0;            // rows overwritten or added
};

// Writes the ticked rows of the work list under `parent` in one transaction, under the
// file lock of `addr` (retried with its message): a row whose key is in the table has
// its name, postal code and remark overwritten; any other row is added with the next free
// key of its level's range, `parent` as its parent and the `type` of the parent's
// highest-keyed child. Unticked rows are left alone. Not saved: nothing of the save stays.
AddrSave saveAddrLevel(db::TableSet& set, const QString& parent,
                       const std::vector<AddrWorkRow>& rows);

// Replaces every row of `addr` with the rows of the table file `path` (fields serno,
// fatherno, name, areano, type, scoop, all character fields; others ignored; values cut
// to the widths of `addr` on character boundaries). The file is read and checked whole
// first; the rows are replaced in one transaction under the file lock of `addr`, which
// is refused at once while another workstation holds a lock on the table.
struct AddrImport {
    bool ok = false;
    QString message; // when not ok, led by its kind code
    int rows = 0;
};
AddrImport importAddr(db::TableSet& set, const QString& path);

// Turns the postal road list `input` into the address table file `output`, replacing a
// file of that name: the counties in the order of the postal code of each one's first
// row, the districts in order of county and name, the road sections in file order, each
// level numbered from its base and linked on the names as read. Nothing is written when
// a row cannot be linked (the message names it) or the input is refused.
struct AddrConvert {
    bool ok = false;
    QString message;
    int counties = 0;
    int districts = 0;
    int roads = 0;
};
AddrConvert convertRoadList(const QString& input, const QString& output);

// The fields of the conversion's output, in file order.
std::vector<DbfField> oaddrFields();

} // namespace memberpos::masters
