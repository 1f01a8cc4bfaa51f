#pragma once
// The download of members, goods, cards and staff from the central server into the local
// tables ctm, goods, vipcnast and sales. Each section's rows come down in batches into a
// work table of the connection; every value is checked against its local field there, so
// a value that does not fit (too wide in Big5 bytes, out of range, an impossible date)
// is named and the section loads nothing. The load itself (the deletes of the mode, the
// appends by field name, the clearing of empty dates) is one local transaction: a failure
// leaves the local table as it was while other workstations sell from it. A server row
// without its key (a member, goods, card or staff number that is blank) is never loaded:
// the closing message counts such rows per section.
#include "platform/db/connection.h"
#include "sync/upload.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace memberpos::sync {

enum class DownloadSection { Members, Goods, Cards, Staff };
inline constexpr int kDownloadSections = 4;

struct DownloadRequest {
    std::array<bool, kDownloadSections> ticked{};
    std::array<DateRange, kDownloadSections> ranges{};
    bool membersByChangeDate = false; // 異動: members by their change date
    bool& tick(DownloadSection s) { return ticked[static_cast<int>(s)]; }
    DateRange& range(DownloadSection s) { return ranges[static_cast<int>(s)]; }
};

struct DownloadSettings {
    bool ignore = false; // download_mode '1'
    QDate today;         // the business date
    static DownloadSettings current();
};

class Download {
public:
    Download(db::Connection& local, int handle) : local_(local), handle_(handle) {}

    std::function<void(const QString& text)> show; // msgbox by default
    std::function<void(const QString& mark)> log;  // operation-log marks
    std::function<void(const QString& text)> wait; // the wait text of a section
    // Runs inside a section's load transaction, before it commits (tests: a failure there).
    std::function<void(DownloadSection section)> beforeCommit;

    // Runs the ticked sections in order. True when it reached its end and showed its
    // closing message; false when a query or a load failed.
    bool run(const DownloadRequest& request, const DownloadSettings& settings);

private:
    bool section(DownloadSection s, const DateRange& range, bool byChangeDate);
    void say(const QString& text) const;

    db::Connection& local_;
    int handle_;
    DownloadSettings settings_;
    QStringList refused_; // per section loaded: its rows left on the server for want of a key
};

} // namespace memberpos::sync
