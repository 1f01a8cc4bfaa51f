/*
 * Turns a printer's page layout into flat little-endian record images and reads them back by
 * offset as rows of text. The path is valuesOf, recordsOf, csResultOf; setprinter runs it after a
 * confirmed dialog and keeps the rows in one static slot that csResult reads. The offsets written
 * in recordsOf and read in csResultOf are bare numbers and must be changed together. set92pzno
 * uses the values alone and patches them into a JSON layout file.
 */
#include "framework/pagesetup.h"

#include "core/messages.h"
#include "core/settings_catalogue.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>
#include <memory>

namespace memberpos::framework {

namespace {

// The caller must have sized `b` to at least offset + 2 bytes, as the write neither checks nor
// grows the array. Low byte first: 156 is stored as 9C 00.
void putWord(QByteArray& b, int offset, quint16 v)
{
    qToLittleEndian(v, b.data() + offset);
}

void putDword(QByteArray& b, int offset, quint32 v)
{
    qToLittleEndian(v, b.data() + offset);
}

// A fixed field of `size` single-byte characters, NUL-filled (at most size-1 used).
void putChars(QByteArray& b, int offset, int size, const QString& s)
{
    // Latin-1 gives one byte a character, so the cut in bytes is a cut in characters as well: 31
    // of them in a 32-byte field, the last byte keeping its NUL. Characters outside Latin-1 are
    // not preserved.
    QByteArray bytes = s.toLatin1().left(size - 1);
    for (int i = 0; i < bytes.size(); ++i)
        b[offset + i] = bytes.at(i);
}

QString chars(const QByteArray& b, int offset, int size)
{
    QByteArray bytes = b.mid(offset, size);
    // Takes out NULs wherever they stand instead of stopping at the first. For a field written by
    // putChars, where they only form the tail, the text is the same.
    bytes.replace('\0', QByteArray());
    return QString::fromLatin1(bytes);
}

// Holds null until the first confirmed setup. Returned by reference so that setprinter can replace
// the content.
std::unique_ptr<report::VectorRows>& resultSlot()
{
    static std::unique_ptr<report::VectorRows> result;
    return result;
}

// Paper sources by the codes the records carry.
quint16 sourceCode(QPrinter::PaperSource s)
{
    // Qt has Upper as a second name for OnlyOne, so it needs no case and also gives 1. Sources
    // without a case give 0, the value PageSetupValues starts with.
    switch (s) {
    case QPrinter::OnlyOne:
        return 1;
    case QPrinter::Lower:
        return 2;
    case QPrinter::Middle:
        return 3;
    case QPrinter::Manual:
        return 4;
    case QPrinter::Envelope:
        return 5;
    case QPrinter::EnvelopeManual:
        return 6;
    case QPrinter::Auto:
        return 7;
    case QPrinter::Tractor:
        return 8;
    case QPrinter::SmallFormat:
        return 9;
    case QPrinter::LargeFormat:
        return 10;
    case QPrinter::LargeCapacity:
        return 11;
    case QPrinter::Cassette:
        return 14;
    case QPrinter::FormSource:
        return 15;
    default:
        return 0;
    }
}

// The rows of csResult, appended under the structure name in effect.
class ResultWriter {
public:
    // Keeps a reference, so `rows` must outlive the writer. Call structure before the first save,
    // or the row's src is empty.
    ResultWriter(report::VectorRows& rows, bool english) : rows_(rows), english_(english) {}
    void structure(const QString& name) { src_ = name; }
    // `zh` is the full Chinese name ("紙張寬(Paper width)"); the English name is the
    // part in the brackets unless given.
    void save(const QString& zh, double value, const QString& en = {})
    {
        // The scaling goes by the resolved name, so it reaches the width row of PAGESETUPDLG and
        // that of DEVMODE alike: metric A4 gives 21000 as 2100.00 in the first and 2100 as 210.00
        // in the second. Renaming a row here or in csResultOf would silently end its scaling.
        const QString name = nameOf(zh, en);
        // Width and height rows are recorded in tenths of their unit.
        if (name == paperWidth() || name == paperHeight())
            value /= 10;
        append(name, QString::number(value, 'f', 2));
    }
    void saveText(const QString& zh, const QString& value, const QString& en = {})
    {
        append(nameOf(zh, en), value.left(80));
    }

private:
    QString nameOf(const QString& zh, const QString& en) const
    {
        if (!english_)
            return zh;
        if (!en.isEmpty())
            return en;
        // Relies on the closing bracket being the last character: "方向性(Orientation)" leaves
        // "Orientation)" after the bracket, and the chop makes it "Orientation". A name without a
        // bracket is used whole.
        const qsizetype open = zh.indexOf(u'(');
        return open < 0 ? zh : zh.mid(open + 1).chopped(1);
    }
    QString paperWidth() const
    {
        return english_ ? QStringLiteral("Paper width") : QStringLiteral("紙張寬(Paper width)");
    }
    QString paperHeight() const
    {
        return english_ ? QStringLiteral("Paper height") : QStringLiteral("紙張高(Paper height)");
    }
    void append(const QString& name, const QString& value)
    {
        // The order src, name, value must match the field list csResultOf gives the rows, and the
        // cuts match the field widths.
        rows_.append({src_.left(20), name.left(40), value.left(80)});
    }
    report::VectorRows& rows_;
    bool english_;
    QString src_;
};

} // namespace

// A read that does not fit answers 0, the same as an empty field. In the 84-byte record, 80 is the
// last offset that can be read.
quint32 buf2dword(const QByteArray& b, int offset)
{
    if (offset < 0 || offset + 4 > b.size())
        return 0;
    return qFromLittleEndian<quint32>(b.constData() + offset);
}

// Also answers 0 when out of range, so for an empty names block csResultOf gets offset 0, from
// which mem2str returns an empty string.
quint16 buf2word(const QByteArray& b, int offset)
{
    if (offset < 0 || offset + 2 > b.size())
        return 0;
    return qFromLittleEndian<quint16>(b.constData() + offset);
}

QByteArray num2dword(quint32 value)
{
    QByteArray b(4, '\0');
    putDword(b, 0, value);
    return b;
}

QString mem2str(const QByteArray& block, int offset)
{
    if (offset < 0 || offset >= block.size())
        return {};
    // Without a NUL after `offset`, indexOf gives -1 and mid then takes everything up to the end
    // of the block.
    const int end = int(block.indexOf('\0', offset));
    return QString::fromLatin1(block.mid(offset, end < 0 ? -1 : end - offset));
}

QByteArray GetSetupBuffer()
{
    // The record begins with its own size; the zero fill means that recordsOf need only write the
    // fields that have a value.
    QByteArray b(84, '\0');
    putDword(b, 0, 84);
    return b;
}

PageSetupRecords recordsOf(const PageSetupValues& v)
{
    PageSetupRecords r;
    r.pageSetupDlg = GetSetupBuffer();
    putDword(r.pageSetupDlg, 8, 1);  // the DEVMODE block
    putDword(r.pageSetupDlg, 12, 2); // the DEVNAMES block
    putDword(r.pageSetupDlg, 20, quint32(v.paperWidth));
    putDword(r.pageSetupDlg, 24, quint32(v.paperHeight));
    // Four dwords each in the order left, top, right, bottom: minimum margins at 28, 32, 36 and
    // 40, margins at 44, 48, 52 and 56. csResultOf reads the same eight offsets.
    for (int i = 0; i < 4; ++i) {
        putDword(r.pageSetupDlg, 28 + 4 * i, quint32(v.minMargin[i]));
        putDword(r.pageSetupDlg, 44 + 4 * i, quint32(v.margin[i]));
    }

    r.devMode = QByteArray(156, '\0');
    QByteArray& d = r.devMode;
    putChars(d, 0, 32, v.deviceName);
    putWord(d, 34, v.driverVersion);
    // The record's own length, which must equal the size allocated above; it comes back as the
    // "DEVMODE structure size" row.
    putWord(d, 36, 156);
    putWord(d, 44, v.orientation);
    putWord(d, 46, v.paperSize);
    putWord(d, 48, v.paperLength);
    putWord(d, 50, v.paperWidthTenths);
    putWord(d, 52, v.scale);
    putWord(d, 54, v.copies);
    putWord(d, 56, v.defaultSource);
    // The cast keeps the bits of a signed value. csResultOf reads the field unsigned, so a
    // negative quality such as -4 would show as 65532.
    putWord(d, 58, quint16(v.printQuality));
    putWord(d, 64, quint16(v.yResolution));
    putChars(d, 70, 32, v.formName);
    putDword(d, 132, v.mediaType);
    putDword(d, 136, v.ditherType);

    QByteArray& n = r.devNames;
    n = QByteArray(8, '\0');
    auto addString = [&](int headerOffset, const QString& s) {
        // The string starts where the block ends now, so its offset has to be stored before the
        // append, and the 8-byte header must already be there. With driver "CUPS" and device "PDF"
        // the offsets are 8, 13 and 17, each string taking one byte more for its NUL.
        putWord(n, headerOffset, quint16(n.size()));
        n += s.toLatin1();
        n += '\0';
    };
    addString(0, v.driver);
    addString(2, v.device);
    addString(4, v.port);
    putWord(n, 6, v.isDefault ? 1 : 0);
    return r;
}

PageSetupValues valuesOf(const QPrinter& printer, bool metric)
{
    // driverVersion, scale, mediaType and ditherType are not set here and keep the struct's
    // defaults, so csResult shows 100.00 for the scale and 0.00 for the other three.
    PageSetupValues v;
    QPageLayout layout = printer.pageLayout();
    // A width of 210 mm becomes 21000 in metric units and 8268 (8267.7 rounded) in thousandths of
    // an inch.
    const double unit = metric ? 100.0 : 1000.0 / 25.4; // per millimetre
    auto u = [&](double mm) { return qint32(std::lround(mm * unit)); };
    // fullRect follows the orientation, while the page size read further down does not: landscape
    // A4 gives a paperWidth of 29700 but a paperWidthTenths of 2100.
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    v.paperWidth = u(full.width());
    v.paperHeight = u(full.height());
    // Margins are returned in the layout's own units, which may be points or inches, so a copy is
    // switched to millimetres before they are read.
    QPageLayout mm = layout;
    mm.setUnits(QPageLayout::Millimeter);
    const QMarginsF minimum = mm.minimumMargins();
    const QMarginsF margins = mm.margins();
    const double mins[4] = {minimum.left(), minimum.top(), minimum.right(), minimum.bottom()};
    const double ms[4] = {margins.left(), margins.top(), margins.right(), margins.bottom()};
    for (int i = 0; i < 4; ++i) {
        v.minMargin[i] = u(mins[i]);
        v.margin[i] = u(ms[i]);
    }
    const bool file = printer.outputFormat() == QPrinter::PdfFormat;
    v.deviceName = printer.printerName();
    if (v.deviceName.isEmpty() && file)
        v.deviceName = QStringLiteral("PDF");
    v.formName = layout.pageSize().name();
    v.orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    // windowsId gives 0 for a page size without a Windows code; the length and width below still
    // describe such a paper.
    v.paperSize = quint16(layout.pageSize().windowsId());
    const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
    v.paperLength = quint16(std::lround(paper.height() * 10));
    v.paperWidthTenths = quint16(std::lround(paper.width() * 10));
    v.copies = quint16(std::max(printer.copyCount(), 1));
    v.defaultSource = sourceCode(printer.paperSource());
    v.printQuality = qint16(printer.resolution());
    v.yResolution = qint16(printer.resolution());
    v.driver = QStringLiteral("CUPS");
    v.device = v.deviceName;
    if (file) {
        v.port = printer.outputFileName();
    } else {
        // A printer that is not found yields an empty location too, so the port then falls back to
        // the printer's name.
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
        v.port = info.location().isEmpty() ? printer.printerName() : info.location();
    }
    // The test for an empty name matters where the system has no default printer: two empty names
    // would otherwise compare equal and mark the setup as default.
    v.isDefault = !file && !printer.printerName().isEmpty() &&
                  printer.printerName() == QPrinterInfo::defaultPrinterName();
    return v;
}

report::VectorRows csResultOf(const PageSetupRecords& r, bool english)
{
    report::VectorRows rows(
        {QStringLiteral("src"), QStringLiteral("name"), QStringLiteral("value")});
    ResultWriter w(rows, english);

    // SavePageSetupDlg
    const QByteArray& p = r.pageSetupDlg;
    w.structure(QStringLiteral("PAGESETUPDLG"));
    w.save(QStringLiteral("紙張寬(Paper width)"), buf2dword(p, 20));
    w.save(QStringLiteral("紙張高(Paper height)"), buf2dword(p, 24));
    w.save(QStringLiteral("最小左邊界(MinMargin left)"), buf2dword(p, 28));
    w.save(QStringLiteral("最小上邊界(MinMargin top)"), buf2dword(p, 32));
    w.save(QStringLiteral("最小右邊界(MinMargin right)"), buf2dword(p, 36));
    w.save(QStringLiteral("最小下邊界(MinMargin bottom)"), buf2dword(p, 40));
    w.save(QStringLiteral("左邊界(Margin left)"), buf2dword(p, 44));
    w.save(QStringLiteral("上編界(Margin top)"), buf2dword(p, 48));
    w.save(QStringLiteral("右編界(Margin right)"), buf2dword(p, 52));
    w.save(QStringLiteral("下編界(Margin bottom)"), buf2dword(p, 56));

    // SaveDevmode
    const QByteArray& d = r.devMode;
    w.structure(QStringLiteral("DEVMODE"));
    w.saveText(QStringLiteral("印表機名稱(Device name)"), chars(d, 0, 32));
    w.saveText(QStringLiteral("紙張名稱(Form name)"), chars(d, 70, 32));
    w.save(QStringLiteral("驅動程式版本(Driver version)"), buf2word(d, 34));
    w.save(QStringLiteral("DEVMODE structure size"), buf2word(d, 36),
           QStringLiteral("DEVMODE structure size"));
    w.save(QStringLiteral("方向性(Orientation)"), buf2word(d, 44));
    w.save(QStringLiteral("頁號(Paper size)"), buf2word(d, 46));
    w.save(QStringLiteral("紙張長(Paper length)"), buf2word(d, 48));
    w.save(QStringLiteral("紙張寬(Paper width)"), buf2word(d, 50));
    w.save(QStringLiteral("度量(Scale)"), buf2word(d, 52));
    w.save(QStringLiteral("列印份數(Copies)"), buf2word(d, 54));
    w.save(QStringLiteral("預設來源(Default source)"), buf2word(d, 56));
    w.save(QStringLiteral("列印品質(Print quality)"), buf2word(d, 58));
    w.save(QStringLiteral("Y解析度(Y resolution)"), buf2word(d, 64));
    // Stored as a dword but read as a word: the low half comes first, so values below 65536 come
    // out whole.
    w.save(QStringLiteral("媒體(Media type)"), buf2word(d, 132));
    w.save(QStringLiteral("Ditherting type"), buf2word(d, 136), QStringLiteral("Ditherting type"));

    // SaveDevnames
    const QByteArray& n = r.devNames;
    w.structure(QStringLiteral("DEVNAMES"));
    // Two steps: the header word gives the string's offset in the block, and mem2str reads from
    // there to the NUL.
    w.saveText(QStringLiteral("驅動程式(Device driver name)"), mem2str(n, buf2word(n, 0)));
    w.saveText(QStringLiteral("印表機名稱(Device name)"), mem2str(n, buf2word(n, 2)));
    w.saveText(QStringLiteral("輸出埠(Output port)"), mem2str(n, buf2word(n, 4)));
    w.save(QStringLiteral("預設印表機(The printer is default)"), buf2word(n, 6));
    return rows;
}

bool runtimePageSetup(QPrinter& printer, QWidget* owner)
{
    QPageSetupDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

bool setprinter(QWidget* owner)
{
    // A printer of its own: the recorded values do not change what reports print on.
    QPrinter printer(QPrinter::HighResolution);
    if (!runtimePageSetup(printer, owner))
        return false;
    // The units follow the system's locale and the row names the program's language, so the two
    // can differ.
    const bool metric = QLocale::system().measurementSystem() == QLocale::MetricSystem;
    // The previous rows are freed here. A pointer obtained from csResult before this call must not
    // be used after it.
    resultSlot() = std::make_unique<report::VectorRows>(
        csResultOf(recordsOf(valuesOf(printer, metric)), core::englishUi()));
    return true;
}

const report::VectorRows* csResult()
{
    return resultSlot().get();
}

bool set92pzno(const QString& layoutFile, const QPrinter& printer)
{
    // Being switched off counts as success, and the file is not even opened.
    if (core::markChar(core::marks::layout_printer_update) == u'0')
        return true;
    // The unit flag has no effect on the fields used below; length and width are in tenths of a
    // millimetre either way.
    const PageSetupValues v = valuesOf(printer, true);
    const std::pair<const char*, int> keys[] = {
        {"PAPERSIZE=", v.paperSize},
        {"PAPERWIDTH=", v.paperWidthTenths},
        {"PAPERLENGTH=", v.paperLength},
        {"DEFAULTSOURCE=", v.defaultSource},
        {"COPIES=", std::max(int(printer.copyCount()), 1)},
    };
    QFile in(layoutFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError pe;
    QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &pe);
    in.close();
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    QJsonObject root = doc.object();
    // A missing "printer" object reads as an empty one, whose settings text is empty, so the
    // function ends below with true and no write.
    QJsonObject env = root.value(QLatin1String("printer")).toObject();
    const QStringList lines = env.value(QLatin1String("settings"))
                                  .toString()
                                  .split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    QString rebuilt;
    for (QString line : lines) {
        line = line.trimmed();
        // Only lines already present are changed; a key without a line is not added. With A4
        // chosen, "PAPERSIZE=1" becomes "PAPERSIZE=9". No key is the start of another, so a line
        // matches at most one.
        for (const auto& [key, value] : keys)
            if (line.startsWith(QLatin1String(key)))
                line = QLatin1String(key) + QString::number(value);
        // Blank lines are dropped and the rest each end in a lone CR, whichever line break the
        // file had.
        if (!line.isEmpty())
            rebuilt += line + u'\r';
    }
    // With no settings lines to carry the values, the file is left alone, its driver blocks
    // included.
    if (rebuilt.trimmed().isEmpty())
        return true;
    env.insert(QLatin1String("settings"), rebuilt);
    env.insert(QLatin1String("driverData"), QString());
    env.insert(QLatin1String("driverData2"), QString());
    // `env` is a copy, so without this insert the root would be written back with its old
    // settings.
    root.insert(QLatin1String("printer"), env);
    // Written whole to a new file that replaces the old one, so a reader never sees half.
    QSaveFile out(layoutFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The result of write needs no test: after a failed write, commit returns false and the old
    // file stays.
    out.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return out.commit();
}

} // namespace memberpos::framework
