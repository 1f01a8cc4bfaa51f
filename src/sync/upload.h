#pragma once
// The upload of the shop's local data to the central server, section by section: sale
// bills with their lines and shares, members, cards (with the per-goods point balances),
// goods, staff, class schedules, voids and point changes, each for a date range.
//
// Every write is an absolute row, so the upload keeps no outbox: each row is looked up
// on the server by its key and then updated or inserted, and an insert refused because
// another workstation inserted the same key meanwhile counts as found. The row sections
// do this for many rows at a time (one key query, then an insert of many rows), and go
// back to one row at a time for a batch the server refuses, so what lands is the same. A bill with
// its lines and shares, and a schedule with its lessons, is one server transaction: a failure
// leaves the server's earlier copy (or nothing), never half a document, and a run repeated or
// broken off and run again leaves every row once.
//
// The server keeps the bills of every shop that uploads to it under their number alone:
// a server bill that carries another department's code is never replaced, marked or
// deleted, only named in the section's message.
//
// Local rows are read per section in key order a page at a time; nothing is written
// locally.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace memberpos::sync {

enum class UploadSection {
    Sales,
    Members,
    Cards,
    Goods,
    Staff,
    Schedules,
    Voids,
    PointChanges,
};
inline constexpr int kUploadSections = 8;

// A range of local dates ('YYYY-MM-DD' or the blank date ''), both ends included. A blank
// begin takes every row up to the end, blank dates included; a blank end takes only rows
// with a blank date.
struct DateRange {
    QString from;
    QString to;
};

struct UploadRequest {
    std::array<bool, kUploadSections> ticked{};
    // The sections the settings let the user choose (a run that sends nothing says when
    // they allow none).
    std::array<bool, kUploadSections> allowed{true, true, true, true, true, true, true, true};
    std::array<DateRange, kUploadSections> ranges{};
    bool salesByChangeDate = false; // 異動: bills by their date of last change
    bool& tick(UploadSection s) { return ticked[static_cast<int>(s)]; }
    DateRange& range(UploadSection s) { return ranges[static_cast<int>(s)]; }
};

// What a run reads of the settings and the store at its start.
struct UploadSettings {
    bool replace = true; // upload_mode '0'
    QString deptCode;
    QString warehouseCode;
    QString titleno = QStringLiteral("00"); // the store's title number
    bool scheduleWizard = false;
    bool cloudPoints = false;
    bool goodsPoints = false;
    bool voidsDelete = false; // void_upload_mode other than '0'

    // From the settings and the first store row of `company` in titleno order.
    static UploadSettings current(db::Connection& local);
};

class Upload {
public:
    Upload(db::Connection& local, int handle) : local_(local), handle_(handle) {}

    // Shows a message (msgbox by default).
    std::function<void(const QString& text)> show;
    // Writes an operation-log mark of the run (nothing by default).
    std::function<void(const QString& mark)> log;
    // The progress text of the document being sent.
    std::function<void(const QString& text)> progress;
    // Called after each server statement of a document (tests: break a run off there).
    std::function<void(const QString& tradeno, int statement)> afterDocumentStatement;

    // Runs the ticked sections in their order. True when the run reached its end (and
    // showed its closing message, which says why when the run sent nothing); false when a
    // server query failed or the void section refused to start.
    bool run(const UploadRequest& request, const UploadSettings& settings);

    // The codes of the last run's sale-bill section: five '1'/'0' flags.
    QString salesCode() const;

private:
    enum class Step { Done, Failed, EndRun };
    Step rowSection(UploadSection section, const DateRange& range);
    Step goodsBalances(bool& failed);
    Step salesSection(const DateRange& range, bool byChangeDate);
    Step scheduleSection(const DateRange& range);
    Step voidSection(const DateRange& range);

    void say(const QString& text) const;
    void mark(const QString& text) const;
    // The closing message of a run that reached its end.
    QString closing(const UploadRequest& request) const;

    db::Connection& local_;
    int handle_;
    UploadSettings settings_;
    std::array<bool, 5> salesFlags_{true, true, true, true, true};
    bool salesRan_ = false;
    // What the run did, for its closing message: rows (documents) selected and those
    // written on the server, whether a section ran, failed, or was skipped for want of
    // the class-scheduling module.
    int selected_ = 0;
    int sent_ = 0;
    bool sectionRan_ = false;
    bool sectionFailed_ = false;
    bool schedulesSkipped_ = false;
};

} // namespace memberpos::sync
