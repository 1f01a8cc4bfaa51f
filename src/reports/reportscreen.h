#pragma once
// The one frame of the report screens. A report brings only its filters, its work-table
// fields, the statement that fills them, its layouts and its output variables; the frame
// does everything else, the same way on every screen:
//
//   title strip   the report's title and the function bar: keyboard (over the input that
//                 last had the focus; nothing after a grid cell had it), teaching page
//                 swf/<form>.htm (grid variant), manual (ebook with the caption), adjust
//                 (the adjust window Scr_<form>, or pscrprg) and close (grid variant)
//   filters       what the report adds with addCodeRange / addDateRange / addOptions /
//                 addText, in rows under the title
//   grid          (grid variant) the work table, read-only, with its columns' pictures
//   output strip  print, preview, file, printer setup, export; in the grid variant also
//                 query, clear and the four paging icons; in the direct variant quit
//
// The output icons run the report toolbar's actions directly (Prtseter, kept hidden): the
// toolbar's own hiding rules do not apply to them. Print runs mode 1 over all pages,
// preview 2, file 3, export 6 with the program ex_<form>.
//
// Grid variant. The work table is a scratch table of the screen's session made with
// createdbf from storedFieldDefinitions() when the screen opens (pgridtfile: the temp folder
// and its name, pgridalias: the name). The query icon calls fill() over a fresh result
// table of the same fields; when it holds no row the screen says noRowsMessage() and the
// work table keeps its rows, otherwise the work table is made anew with the result's rows
// in the order they were inserted. The clear icon empties it. Paging moves the grid's
// current row and never adds one. Output reads the work table as the last query left it,
// whatever the filters show now; an empty one says "S明細無資料".
//
// Direct variant. Each output icon calls fill() over a fresh table, outputs it (or says
// noRowsMessage() when it is empty) and drops it.
//
// Either way the output goes through xReport2 with the layout layoutName() over the rows
// from their first, nTotpage -1 (pages counted), and as the ReportCall's named values the
// report's outputValues() plus cQtydec, cPridec, cAmodec, the layout name and, in the grid
// variant, cGridtfile and cGridalias: the layout and the export program see them.
//
// Opening. The constructor of a report builds its filters after the frame's constructor,
// sets its grid columns, then calls open(args): the decimals and the pictures (cQtypic 13,
// cPripic and cAmopic 14 characters) are set into the shared globals, range fields take
// their presets (a date range from the blank date to the business date), the form starts
// (its adjust program prg/Scr_<form>.js runs; a failing one is reported and the screen
// opens all the same), and the rights are read: with a rights row, rights_wizard 6/398 '1'
// takes _xUr[1,1], or _xUr[row,1] when the screen was opened with two arguments and rights
// are held per function, each only when the login filled it; a '0' at position 6 hides
// the print icon, at position 7 the adjust icon, and nothing else is hidden.
//
// Closing (the close or quit icon) logs "離開列印" with the caption and drops the work
// table; a screen closed another way drops it too.
//
// History variant. Only the grid and its four paging icons under the title strip, whose
// close icon is its only picture: no filters, no work table of its own, no output. The
// grid shows the caller's table named by the first argument (the caller fills it, opens
// the screen and removes the table afterwards); the screen changes nothing in it. No
// rights are read. With `remembered` the screen opens at the fourth remembered position
// when the touch layout class is 1 and centred otherwise; without it always centred.
//
// Registering: the screen's factory goes into registerReportsForms() (register.cpp) under
// the screen's name; its adjust window Scr_<name> is already there (adjust_windows.cpp).
//
// Statements: build them with keyRange (reports/keyrange.h) for every code range and with
// exactProduct / exactSum for money and points, bind every value, and give "stored order"
// as explicit sort keys so ties never depend on the engine.
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/rangepicks.h"
#include "framework/worktable.h"
#include "reports/keyrange.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QGridLayout;

namespace memberpos::framework {
class PickRow;
class Pchoice_w;
class Pchoice_x;
struct ReportRequest;
} // namespace memberpos::framework

namespace memberpos::report {
class RowSource;
} // namespace memberpos::report

namespace memberpos::reports {

enum class Variant { Grid, Direct, History };

// The picture a number column of the grid takes (the shared masks of the screen).
enum class Picture { None, Quantity, Price, Amount };

// A column of the grid: a work-table field, its header, its width, its picture.
struct GridColumn {
    QString field;
    QString header;
    int width = 0;
    Picture picture = Picture::None;
    // A text column that holds a figure (a total kept as its text) stands right-aligned,
    // as the number columns do.
    bool alignRight = false;
    // A column worked out for each shown row instead of read from `field`.
    std::function<QString(const framework::PickRow&)> compute{};
};

struct ReportSetup {
    QString name;          // the form set's name: ptotctmp
    core::Message caption; // the window's caption: the manual and the log name it
    core::Message title;   // the title shown in the strip
    Variant variant = Variant::Grid;
    int rightsRow = 0; // 0: the screen has no rights step of its own
    QString layout;    // rp<name>
    // The work table's fields, as createdbf takes them ("goodno C(20)").
    QStringList fields;
    bool help = true; // the manual icon
    int width = 1000;
    int height = 720;       // grid variant; the direct variant takes what its filters need
    bool remembered = true; // history variant: the fourth remembered position
    // The screen counts the pages itself before the output (a layout run over the rows
    // that outputs nothing) and hands the count over as nTotpage.
    bool countsPages = false;
    // The report toolbar's own buttons stand in a row under the output strip (grid variant).
    bool showsToolbar = false;
};

// The setup of a grid report and of a direct one from what every report names: the form
// set's name, the caption, the title, the rights row (0 for none) and the layout; the rest
// keeps its default.
ReportSetup gridReport(QString name, core::Message caption, core::Message title, int rightsRow,
                       QString layout);
ReportSetup directReport(QString name, core::Message caption, core::Message title, int rightsRow,
                         QString layout, int width);

class ReportScreen : public framework::WorkTableScreen {
    Q_OBJECT

public:
    ReportScreen(const ReportSetup& setup, QWidget* parent);
    ~ReportScreen() override;

    // QDialog's own open() stays as it is; a report's open(args) below starts the screen.
    using WorkTableScreen::open;

    const ReportSetup& setup() const { return setup_; }
    Variant variant() const { return setup_.variant; }

    // --- the pieces tests and adjust programs reach -------------------------------------
    input::Funbar* funbar = nullptr;
    input::PictureButton* printImage = nullptr;
    input::PictureButton* previewImage = nullptr;
    input::PictureButton* fileImage = nullptr;
    input::PictureButton* setupImage = nullptr;
    input::PictureButton* exportImage = nullptr;
    input::PictureButton* queryImage = nullptr;  // grid variant
    input::PictureButton* clearImage = nullptr;  // grid variant
    input::PictureButton* firstImage = nullptr;  // grid variant
    input::PictureButton* pageUpImage = nullptr; // grid variant
    input::PictureButton* pageDownImage = nullptr;
    input::PictureButton* lastImage = nullptr;
    input::PictureButton* quitImage = nullptr; // direct variant
    framework::Prtseter* toolbar = nullptr;    // hidden; the icons run its actions

    QString pgridtfile; // the work table's path: the temp folder and its name
    QString pgridalias; // its name, as SQL names it

    // Runs the query icon's work (grid variant). False when nothing was found.
    bool runQuery();
    // Empties the work table (grid variant).
    void clearRows();

protected:
    // The work table's fields, for a screen that builds them as it opens (createdbf's
    // form, "goodno C(20)").
    QStringList fields_;

    // --- what a report brings -----------------------------------------------------------
    // Fills `table` (a fresh table of the work fields, named for SQL) from the filters of
    // the moment. Rows are read back in the order inserted. A store failure may throw
    // db::DbError: the screen reports it and keeps what it showed.
    virtual void fill(db::Connection& connection, const std::string& table) = 0;
    // The message of a query or a direct output that found nothing.
    virtual core::Message noRowsMessage() const;
    // Whether the fill found anything to output: by default, whether `table` holds a row. A
    // report that drops rows after its own no-data test answers from that test, so an
    // output whose every row was dropped still runs its layout.
    virtual bool found(db::Connection& connection, const std::string& table);
    // The report's output variables (its filters as it reads them).
    virtual QVariantMap outputValues() const { return {}; }
    // The layout of this output (a report with several chooses here).
    virtual QString layoutName() const { return setup_.layout; }
    // The work fields, as the grid and the output read the rows: those the screen built in
    // fields_, else the setup's.
    virtual QStringList fieldDefinitions() const
    {
        return fields_.isEmpty() ? setup_.fields : fields_;
    }
    // The fields the work table and fill()'s result table hold: every work field, unless a
    // report's outputRows() reads some of them from where they are kept. Such a report
    // leaves those out here, so that fill() never writes a column that is never read.
    virtual QStringList storedFieldDefinitions() const { return fieldDefinitions(); }
    // The statement the output reads its rows with: `columns` (the work fields in order)
    // of `table` (named for SQL) in stored order, a row for each row of the table. A report whose
    // fill() keeps only what names a row's sources, and leaves the fields copied from them at their
    // empty values, reads those fields here from where they are kept.
    virtual std::string outputRows(const db::Dialect& dialect, const std::string& table,
                                   const QStringList& columns) const;

    // The rows of `table` (its plain name) as the output reads them: outputRows() read a
    // page at a time through `connection`, numbers at their fields' decimals and text
    // without its right padding. The table stays until the source is gone.
    std::unique_ptr<report::RowSource> outputSource(db::Connection& connection,
                                                    const std::string& table);

    // --- building the filters -------------------------------------------------------------
    // A code range over `table`.`key` (tag `tag`) whose fields open `picker` on a double
    // click, with a search icon beside each bound; the bounds start at the smallest and
    // largest code on file. `keyWidth`: the key's width (the picker's empty start value).
    // `closed`: what a search icon's picker closed without a choice does to its field.
    framework::Pchoice_w* addCodeRange(const char* name, const QString& caption, const char* table,
                                       const char* key, const char* tag, const char* picker,
                                       int keyWidth,
                                       framework::WhenClosed closed = framework::WhenClosed::Keep);
    // A date range with a calendar icon beside each date; from the blank date to the
    // business date.
    framework::Pchoice_x* addDateRange(const char* name, const QString& caption);
    // An option group of `options` numbered from 1, the first chosen.
    QButtonGroup* addOptions(const char* name, const QString& caption, const QStringList& options);
    // One date with a calendar icon beside it (returned through `calendar`), starting at
    // the business date.
    QLineEdit* addDate(const char* name, const QString& caption,
                       input::PictureButton** calendar = nullptr);
    // A plain text input of `maxLength` characters; with `searchName` a search icon
    // beside it (returned through `search`).
    QLineEdit* addText(const char* name, const QString& caption, int maxLength,
                       input::PictureButton** search = nullptr);
    // The filters of the point screens: a card range, a member range, a period and one
    // choice of `options`; cardMemberPeriodValues gives what their layouts read of them.
    struct CardMemberPeriod {
        framework::Pchoice_w* cards;
        framework::Pchoice_w* members;
        framework::Pchoice_x* dates;
        QButtonGroup* sort;
    };
    CardMemberPeriod addCardMemberPeriod(const QString& dateCaption, const QString& sortCaption,
                                         const QStringList& options);
    static QVariantMap cardMemberPeriodValues(const CardMemberPeriod& filters);
    // A filter row of the report's own making, with up to two icons beside it.
    void addFilterRow(QWidget* row, QWidget* first, QWidget* second);
    // The grid's columns (grid variant), set once before open().
    void setColumns(QList<GridColumn> columns);
    // Presets, the form's start with its adjust program, the rights.
    void open(const QVariantList& args);

    // Helpers of the reports.
    // A range's bound as typed.
    static QString beginText(const framework::Pchoice_w* range);
    static QString endText(const framework::Pchoice_w* range);
    // Adds to `where` that `column` (`width` wide) lies in the range typed in `range`.
    static void andRange(std::string& where, std::vector<db::Value>& params,
                         const db::Dialect& dialect, const std::string& column, int width,
                         const framework::Pchoice_w* range, Bound bound = Bound::Trimmed);
    // A date field as stored ('' when it holds no date).
    static std::string isoDate(const QString& typed);
    static std::string isoDate(const QLineEdit* field);
    // The decimals of the settings (M/250, M/251, M/252).
    static int qtyDecimals();
    static int priceDecimals();
    static int amountDecimals();
    // A fresh scratch table of this screen's session for a step of a query (dropped when
    // the query or output ends). Returns its SQL name.
    std::string scratch(const QStringList& fieldDefinitions);

    void closeEvent(QCloseEvent* e) override;

private:
    void output(const framework::ReportRequest& request);
    bool fillInto(const std::string& path, bool replacesGrid);
    void showRows();
    void dropWorkTable();
    void dropScratches();
    void keepPicker(input::PictureButton* icon, QLineEdit* field, const char* picker, int keyWidth,
                    framework::WhenClosed closed);
    void keepCalendar(input::PictureButton* icon, QLineEdit* field);
    void hideByRights();
    void connectPaging();

    ReportSetup setup_;
    QList<GridColumn> columns_;
    std::unique_ptr<db::TableSet> areas_;
    std::vector<std::string> scratches_;
    QGridLayout* filters_ = nullptr;
    int filterRows_ = 0;
    bool dropped_ = false;
};

} // namespace memberpos::reports
