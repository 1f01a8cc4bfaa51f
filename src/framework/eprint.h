#pragma once
// The spreadsheet list export: the selected report cursor, from its current record to
// its end, as a formatted list in a new workbook (a title block, the column captions,
// one row per record, optional subtotals whenever the first column changes, a total),
// which then opens in the desktop's spreadsheet program.
//
// Export programs (prg/ex_<form>.js) describe the list in variables and call eprint():
//
//   nfieldn = 2;
//   cFldtype1 = "C,0,0010,21,11,00,貨號,goodno";   // type,dec,width,font+style,size,
//   cFldtype2 = "S,2,0012,21,11,00,金額,amount";   //   spacing,caption,expression
//   cfunction = "銷售明細表"; nmidcol = 1; nheadline = 0; ncontentline = 1;
//   nlinetype = 3; cSubmark = "1"; cSubtotprg = "*"; cEndprg = "*";
//   eprint();
//
// Hooks (cTitleprg, cFuncprg, cHeadprg, cContentprg, cPlistprg, cListprg, cSubtotprg,
// cEndprg) name a function of the program (or hold the function); "*" in cSubtotprg and
// cEndprg is the built-in subtotal and total row. While a hook runs it sees and may
// change the export state as globals: nrow, npgrow, npage, nejectrow, ncounter,
// nsubcounter, nsubno, cexitmark ('1' ends the list after the current record),
// csavedata (the row string, for cPlistprg), the column table as arrays indexed from 1
// (afname, aftype, afdec, afstyle, afsize, afcap, afcolwidth, asubsum, atotsum) and the
// sheet `omyexcel` (cell, font, align, wrap, numberFormat, border, columnWidth, value).
// Hooks that write rows call listdata(columns, rowString, lineType).
//
// Row strings: "#" and, per column, "ff,ss,value#" (font code, size, value) where the
// value is "NULL" (nothing), "$<number>", "@<text>", "!<date>", or a name: the
// expression of one of the list's columns, or a field of the record; any other text is
// written as it stands. A cell "@" alone is skipped (borders only); an empty cell ends
// the row. No text of a row string is ever run as code, and every text is written as a
// text cell, so "0012" stays "0012" and "=1+1" is no formula.
#include "framework/reportrun.h"
#include "platform/report/rowsource.h"
#include "platform/text/decimal.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QJSEngine;

namespace memberpos::framework {

// One column of the list, read from its definition text.
struct EprintColumn {
    QString definition;
    QChar aftype;          // 'X' hidden, 'S'/'T' summed, other letters plain
    int afdec = 0;         // decimals of the sums
    double afcolwidth = 0; // width in character units as given (0 = default)
    QString afstyle;       // two-character font code (font, style)
    QString afsize;        // two-character size
    QString afcap;         // caption, leading blanks kept
    QString afname;        // expression or field name
    text::Decimal asubsum;
    text::Decimal atotsum;

    bool summed() const { return aftype == u'S' || aftype == u'T'; }
    bool hidden() const { return aftype == u'X'; }
};

// nullopt for a definition with fewer than seven commas.
std::optional<EprintColumn> parseColumnDefinition(const QString& definition);

// The numeric value of a text as the lists read it: leading blanks, a sign, digits and
// decimals; 0 when it starts with none.
text::Decimal valueOfText(const QString& text);

// Gives `engine` the export's functions (eprint, listtitle, listdata, eprint_s,
// eprint_e, excelon, exceloff, excelopen, wordopen) over the rows that `rows` returns
// when eprint starts (nullptr: eprint raises an error).
void bindEprint(QJSEngine& engine, std::function<report::RowSource*()> rows);

// The engines of export programs (those that name the "eprint" extension) get the
// functions over the selected report's cursor, and the invoice report's list export
// (export type 1) runs eprint with the report's values as its variables. excelopen and
// wordopen open only existing files of the export folder (the temp folder). The
// start-up calls it once.
void installSpreadsheetExport();

// The list export of a report call: its values are the variables (nfieldn,
// cFldtype1 ...), its cursor the rows. False when the list failed (the user was told).
bool eprintCall(ReportCall& call);

} // namespace memberpos::framework
