#pragma once
// A small sales layout and its rows, and readers of what the outputs wrote (pdftotext
// for PDF text, zbarimg for symbols), shared by the report and print-form tests.
#include "platform/report/rowsource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

namespace memberpos::test {

// Lines grouped by kind with a total per kind, a grand total, and "page x / y" below.
inline const char* kSalesLayout = R"({
  "format": "memberpos-layout/1",
  "title": "銷售明細",
  "page": {"size": "A5", "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "bands": {
    "title": {"height": 12, "elements": [
      {"type": "field", "x": 0, "y": 0, "w": 128, "h": 10, "align": "center",
       "font": {"size": 14, "bold": true}, "expr": "_xtitle + ' 銷售明細'"}]},
    "pageHeader": {"height": 8, "elements": [
      {"type": "text", "x": 0, "y": 0, "w": 30, "h": 7, "text": "貨號"},
      {"type": "text", "x": 30, "y": 0, "w": 60, "h": 7, "text": "品名"},
      {"type": "text", "x": 98, "y": 0, "w": 30, "h": 7, "align": "right", "text": "金額"},
      {"type": "line", "x": 0, "y": 7.5, "w": 128, "h": 0}]},
    "detail": {"height": 7, "elements": [
      {"type": "field", "x": 0, "y": 0, "w": 30, "h": 7, "expr": "goodno"},
      {"type": "field", "x": 30, "y": 0, "w": 60, "h": 7, "expr": "goodname"},
      {"type": "field", "x": 98, "y": 0, "w": 30, "h": 7, "align": "right",
       "decimals": 2, "thousands": true, "expr": "amount"}]},
    "pageFooter": {"height": 8, "elements": [
      {"type": "field", "x": 0, "y": 1, "w": 128, "h": 7, "align": "center",
       "expr": "'page ' + _pageno + ' / ' + nTotpage"}]},
    "summary": {"height": 9, "elements": [
      {"type": "text", "x": 40, "y": 1, "w": 50, "h": 7, "text": "總計"},
      {"type": "field", "x": 90, "y": 1, "w": 38, "h": 7, "align": "right",
       "decimals": 2, "thousands": true, "aggregate": "sum", "expr": "amount"}]}
  },
  "groups": [{"name": "kind", "expr": "kind",
    "header": {"height": 8, "elements": [
      {"type": "field", "x": 0, "y": 0, "w": 128, "h": 8, "font": {"bold": true},
       "expr": "'類別 ' + kind"}]},
    "footer": {"height": 8, "elements": [
      {"type": "field", "x": 40, "y": 0, "w": 50, "h": 8, "expr": "'小計 ' + kind"},
      {"type": "field", "x": 90, "y": 0, "w": 38, "h": 8, "align": "right",
       "decimals": 2, "aggregate": "sum", "expr": "amount"},
      {"type": "field", "x": 0, "y": 0, "w": 38, "h": 8, "aggregate": "count",
       "decimals": 0}]}}]
})";

// `perKind` rows of each kind; the amount of line i is i + 0.25.
inline report::VectorRows salesRows(const QStringList& kinds, int perKind)
{
    report::VectorRows rows({"kind", "goodno", "goodname", "amount"});
    int i = 0;
    for (const QString& k : kinds)
        for (int n = 0; n < perKind; ++n, ++i)
            rows.append({k, QStringLiteral("G%1").arg(i, 4, 10, QChar('0')),
                         QStringLiteral("商品%1").arg(i), i + 0.25});
    return rows;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// The text of each page of a PDF (pdftotext, layout kept).
inline QStringList pdfPages(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000))
        return {};
    // NFKC: the CJK faces share glyphs between a character and its radical (小 and ⼩),
    // and the PDF's text map may name either.
    QString text =
        QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    text.replace(QChar(0x2ED1), QChar(0x9577)); // the radical of 長, which NFKC keeps
    QStringList pages = text.split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The rows of a plain export (writeCursorCsv: a BOM, a line of field names, then one line
// per row), each a map of field to text; quotes around a cell are taken off.
inline std::vector<QMap<QString, QString>> csvRows(const QString& path,
                                                   QStringList* fieldsOut = nullptr)
{
    std::vector<QMap<QString, QString>> out;
    QFile csv(path);
    if (!csv.open(QIODevice::ReadOnly))
        return out;
    const auto cells = [](const QString& line) {
        QStringList v = line.split(u',');
        for (QString& c : v)
            if (c.size() >= 2 && c.startsWith(u'"') && c.endsWith(u'"'))
                c = c.mid(1, c.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return v;
    };
    QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
    QString head = lines.value(0);
    if (head.startsWith(QChar(0xFEFF)))
        head.remove(0, 1);
    const QStringList fields = cells(head);
    if (fieldsOut)
        *fieldsOut = fields;
    for (const QString& l : lines.mid(1)) {
        if (l.isEmpty())
            continue;
        const QStringList v = cells(l);
        QMap<QString, QString> row;
        for (qsizetype i = 0; i < fields.size(); ++i)
            row.insert(fields[i], v.value(i));
        out.push_back(row);
    }
    return out;
}

// What zbarimg reads from a picture ("" when nothing decodes); each symbol on a line.
inline QString decodeSymbols(const QImage& image, const QString& folder)
{
    const QString file = QDir(folder).filePath("symbols.png");
    image.save(file);
    QProcess p;
    p.start("zbarimg", {"--raw", "-q", file});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace memberpos::test
