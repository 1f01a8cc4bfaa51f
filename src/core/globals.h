#pragma once
// The run-time's global state. Every procedure and form reads and writes these by
// name, so each keeps the name the rest of the system knows it by. `init(1)` gives
// them their start values and `init(0)` releases them (see init.h).
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace memberpos::core {

// A rights array: rows x columns of elements that are either false (unset) or a
// rights string. Rows and columns count from 1; an index outside the array reads as
// false and a write to it is ignored.
class RightsArray {
public:
    RightsArray(int rows, int cols) : rows_(rows), cols_(cols), cells_(size_t(rows) * cols) {}

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool inRange(int row, int col) const
    {
        return row >= 1 && row <= rows_ && col >= 1 && col <= cols_;
    }
    const std::optional<QString>& at(int row, int col) const
    {
        static const std::optional<QString> unset;
        return inRange(row, col) ? cells_[index(row, col)] : unset;
    }
    bool isSet(int row, int col) const { return at(row, col).has_value(); }
    void set(int row, int col, std::optional<QString> value)
    {
        if (inRange(row, col))
            cells_[index(row, col)] = std::move(value);
    }
    // Every element back to false.
    void clear()
    {
        for (auto& c : cells_)
            c.reset();
    }

private:
    size_t index(int row, int col) const { return size_t(row - 1) * cols_ + size_t(col - 1); }
    int rows_;
    int cols_;
    std::vector<std::optional<QString>> cells_;
};

// A connection handle of the SQL helpers: unset (false) until a connection is opened;
// a negative number when the last attempt failed.
using ConnectionHandle = std::optional<int>;

struct Globals {
    // --- settings strings, brought to their lengths by init(1) -------------------
    QString _xsysmark; // set M
    QString _xsysmark2, _xsysmark3, _xsysmark4, _xsysmark5, _xsysmark6, _xsysmark7, _xsysmark8,
        _xsysmark9, _xsysmark0;
    QString _xsysmarka, _xsysmarkb, _xsysmarkc, _xsysmarkd, _xsysmarke, _xsysmarkf, _xsysmarkg,
        _xsysmarkh, _xsysmarki, _xsysmarkj;

    // --- snapshots of the settings strings (chksysMark), 500 x '0' at start -------
    QString _ysysmark, _ysysmark2, _ysysmark3, _ysysmark4, _ysysmark5, _ysysmark6, _ysysmark7,
        _ysysmark8, _ysysmark9, _ysysmark0;
    QString _ysysmarka, _ysysmarkb, _ysysmarkc, _ysysmarkd, _ysysmarke, _ysysmarkf, _ysysmarkg,
        _ysysmarkh, _ysysmarki, _ysysmarkj;

    // --- company header ---------------------------------------------------------
    QString _xtitle;     // up to 60 characters
    QString _xaddress;   // up to 70
    QString _xtel;       // up to 30
    QString _xfax;       // up to 30
    QString _xmail;      // up to 70
    QString _xip;        // web site, up to 70
    QString _xetitle;    // English name, up to 70
    QString _xeaddress1; // English address, two lines of up to 70
    QString _xeaddress2;

    // --- carried by the settings file ------------------------------------------
    QString _xtemppath;  // temp folder, ends with a folder separator
    QString _xbkdisk;    // drive of the backup folder (no colon)
    QString _xbkdir;     // backup folder on that drive
    QString _xoldverno;  // program version at the last rebuild
    QString _xcpyaeskey; // the company's AES key for the e-invoice QR code (kept encrypted on disk)
    QString _xprgver;    // "DBF": operation log in the local table; "SQL": on the central server
    QString _xsyspath;   // data folders of the search path
    QString _xlog_head;  // default suffix of the central server's log table
    int _xcpymk = 0;     // 1 = navigators on central-server views keep to one store

    // --- further globals of the run time -----------------------------------------
    QString _xdtglist;  // data-group list of those navigators
    int _xdtgmark = 0;  // 1 = navigators keep to the data groups of _xdtglist
    QString _xnowuser;  // account of the logged-in user
    QString _xnowpwd;   // password typed at login; memory only, never stored or logged
    QDate _xtoday;      // business date of documents and reports
    QString _xsysrunid; // unique name of this run
    QString _xtfile;    // a temporary file path made at start
    QString _xalias;    // the last temporary name made by tempfile()
    QString _xsethelp;  // help source in force before the start
    RightsArray _xur{60, 200};
    RightsArray _xurt{1, 1};
    ConnectionHandle _xconnectionid;
    int _xformrgb = 14215660;       // red + 256*green + 65536*blue
    std::optional<QString> _xverno; // unset until the start-up sets it
    QString _xtouchmode;            // "!" = touch mode
    int _xtouchset = 0;
    int _xtop1 = 0, _xtop2 = 0, _xtop3 = 0, _xtop4 = 0;
    int _xleft1 = 0, _xleft2 = 0, _xleft3 = 0, _xleft4 = 0;

    // --- globals of the start-up program ----------------------------------------
    int _checkmode = 3;     // touch layout class 1..4
    int _helpwidth = 1366;  // screen width the manual viewer widens itself to
    QString _xschno;        // name of the working shift
    QDate _xtodayudf;       // business date chosen at login
    int _xloginsmark = 0;   // 1 = administrator
    int _xloginopmk = 0;    // 1 = may not change the date of the daily sales statistics
    int _xlogingdmk = 0;    // 1 = may not change the date of the daily goods statistics
    bool _xclearmk = false; // the back-office menu was left through carry-forward
    // "1": the screen that just returned asks its caller to end as well (the counter's
    // end buttons of the points desk and the door monitor); the login sets "0".
    QString lcquitmk = QStringLiteral("0");
    int _xchkdata = 0;
    int _xtelstatus = 0; // 1 while the member form is open
    QString _xmsector = QStringLiteral("1");
    QString _xmblock = QStringLiteral("0");
    QString _xmblock1 = QStringLiteral("04");
    QString _xmblock2 = QStringLiteral("05");
    int _xmbaudrate = 19200;
    ConnectionHandle _xupconnid, _xdownconnid;
    ConnectionHandle _xclooudctmconnid, _xcloudpointconnid, _xcloudcpreconnid;
    bool _xctmconnchk = false, _xpointconnchk = false, _xcpreconnchk = false;
    std::optional<int> cqtydec, cpridec, camodec, ctaxdec;
    std::optional<QString> cqtypic, cpripic, camopic, ctaxpic;
};

// The one set of globals of the process.
Globals& globals();

// The working folder: the current directory when the program started (set by init(1)).
QString workDir();
void setWorkDir(const QString& path);

} // namespace memberpos::core
