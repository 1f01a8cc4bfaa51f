#pragma once
// The voucher print `pcashfmt` ("收支帳款列印"): the voucher the voucher form shows, its
// buffered header and lines, printed as a receipt (layout rpcashm) or on pages of ten
// lines (rpcashfmt, or udf_rpcashfmt when the voucher user-layout switch is on). Every
// output copies the lines into a work table of its own, with each item's name, the filler
// lines up to the next ten and, for the user layout, one ready-made text line per line
// whose columns the column file rpt/rptset.json names.
//
// The column file is a JSON array of rows {funno, pkno, fldname, fldcap, printmk,
// fldlen}; the print reads the rows of funno "pcashfmt" in pkno order and prints those
// with printmk 1. The system never writes it. Missing, the text line has no column; a
// file that does not parse stops the output with a message naming it.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/report/rowsource.h"
#include "platform/text/decimal.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

class QCheckBox;

namespace memberpos::framework {
struct ReportRequest;
} // namespace memberpos::framework
namespace memberpos::cash {

// One column of the user layout's text line.
struct RptsetRow {
    QString funno;
    qint64 pkno = 0;
    QString fldname;
    QString fldcap;
    int printmk = 0;
    int fldlen = 0;
};

// The printable columns of `funno` in pkno order from the column file at `path`: none when
// the file is missing; nullopt with `error` set when it does not parse.
std::optional<std::vector<RptsetRow>> readRptset(const QString& path, const QString& funno,
                                                 QString* error);

// The values of one print line a text line is built from.
struct PrintLine {
    text::Decimal lineNo;
    QString itemno;
    QString itemname;
    QString rem;
    text::Decimal tpricea;
    text::Decimal tpriceb;
};

// A line's text and the heading line over the columns, widths in Big5 bytes: a cut never
// splits a character (the byte it frees becomes a blank). Names that are no column of the
// line add nothing.
QString textLine(const std::vector<RptsetRow>& columns, const PrintLine& line, int decimals);
QString headingLine(const std::vector<RptsetRow>& columns);

// Whether the voucher user-layout switch (voucher_user_layout) chooses the user layout.
bool voucherUserLayout();

// What one output hands to the report writer.
struct VoucherPrint {
    QString layout;
    report::VectorRows rows;
    QVariantMap values;
};

// Builds the work table of one output from the voucher's header and lines (rows the
// buffer deleted are left out), reads it back in its order and drops it. nullopt after
// a message when the column file does not parse.
std::optional<VoucherPrint> buildVoucherPrint(db::Session& session, db::View& head, db::View& lines,
                                              bool receipt);

class Pcashfmt : public framework::Stdforms {
    Q_OBJECT

public:
    // Opened by the voucher form (its parent), whose cash_v and cashi_v it prints; args:
    // the voucher number shown.
    Pcashfmt(QWidget* parent, const QVariantList& args);

    QLineEdit* tradeno;
    QCheckBox* receipt; // 收據式
    input::PictureButton* printImage;
    input::PictureButton* previewImage;
    input::PictureButton* convertImage;
    input::PictureButton* exportImage;
    input::PictureButton* printerImage;
    input::PictureButton* quitImage;
    input::PictureButton* adjustImage;
    input::PictureButton* manualImage;
    input::PictureButton* keyboardImage;
    framework::Prtseter* toolbar;

    // What the last output handed to the report writer.
    const std::optional<VoucherPrint>& lastPrint() const { return last_; }

private:
    void report(const framework::ReportRequest& request);

    db::View* head_ = nullptr;
    db::View* lines_ = nullptr;
    std::optional<VoucherPrint> last_;
};

void registerPcashfmt();

} // namespace memberpos::cash
