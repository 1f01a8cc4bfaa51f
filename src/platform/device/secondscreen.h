#pragma once
// The customer-facing second screen's hand-over file: `scr2.db` (SQLite) in the working
// folder, whatever store the program runs on, since the program that shows the screen
// reads it beside the counter. Two tables: `scr2_data`, one summary row, and
// `scr2_datai`, one row per line of the open sale, found again by its line key `pkno`
// and marked with `delmark` 1 once the line has left the sale (the row stays, so the
// screen can show the change). The file, its tables and the summary row (`autoexit` -1)
// are created when missing. Each write opens the file, writes in one transaction and
// closes it again, so the reader never sees half a write.
#include "platform/text/decimal.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace memberpos::device {

class SecondScreen {
public:
    explicit SecondScreen(QString workDir);

    QString path() const;

    struct Member {
        QString ctmno, vipno, mobtel;
        QString enddate; // 'YYYY-MM-DD', '' for the blank date
        QString ctmname, attention;
        text::Decimal prepay;
        QString photopath;
    };
    struct Summary {
        QString line1, line2, line3;
        int itemcount = 0;
        text::Decimal tamount, cashpay, retcash;
        // The member's columns are written only by the writers that give them.
        bool withMember = false;
        Member member;
    };
    struct Line {
        std::int64_t pkno = 0;
        QString goodname2, okind, gnote2, rem;
        text::Decimal tradeqty, saleprice, tunitqty;
        int prtmark = 0;
        std::int64_t bpkno = 0;
    };

    // Every summary row gets the values.
    bool writeSummary(const Summary& summary);
    // A line row appended.
    bool appendLine(const Line& line);
    // The row of the line's key, when there is one, gets the line's name, kind, quantity
    // and price again.
    bool updateLine(const Line& line);
    // The whole sale: each line's row updated or appended by its key (name, remark,
    // quantity, price, unit time; with `withKind` also its kind and print mark), then every
    // row marked gone (`delmark` 1) whose key no line has, the others 0.
    bool mirrorLines(const std::vector<Line>& lines, bool withKind = false);

    // `autoexit` of the first summary row (the file made when missing): below 0 the
    // screen's program is not running.
    std::optional<int> autoexit();
    // The screen's program is about to start: every summary row emptied, `autoexit` 1.
    bool markStarting();

    // What the file holds now, for a look at the screen's data: the first summary row and
    // the line rows in stored order (`delmark` beside each). Empty without a file.
    struct Shown {
        Summary summary;
        std::vector<std::pair<Line, int>> lines;
    };
    Shown read() const;

    // The reason of the last failure.
    QString errorString() const { return error_; }

private:
    QString workDir_;
    QString error_;
};

} // namespace memberpos::device
