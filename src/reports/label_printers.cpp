/*
 * Turns the calls of a label program into printer command bytes and sends them out as one raw job.
 * In all three classes the bytes collect in out_ through put() and line(), and reach the printer
 * only when the job is closed, through flush(). A job therefore runs open, then commands, then
 * close; opening drops whatever was left unsent. Winppla adds a stage: pictures and field records
 * gather separately and A_Print_Out joins them into a label. Text in a system font passes through
 * textBitmap(), then rotated(), and leaves as a BMP file or as the rows of bitmapRows().
 */
#include "reports/label_printers.h"

#include "platform/device/rawprinter.h"
#include "platform/text/big5.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QSettings>
#include <QTransform>

#include <algorithm>

namespace memberpos::reports {

namespace {

// toStdString gives UTF-8, which toBig5 converts. Only text may pass here; picture bytes go to
// put() directly, since a conversion would corrupt them.
QByteArray big5(const QString& s)
{
    return QByteArray::fromStdString(text::toBig5(s.toStdString()));
}

// Zero-padded number for the fixed columns of PPLA records: digits(35, 4) is "0035" and a negative
// value becomes zeros. The width is a minimum, so a longer number is not cut.
QString digits(int value, int width)
{
    return QStringLiteral("%1").arg(std::max(0, value), width, 10, QLatin1Char('0'));
}

// A picture as a 1-bit Windows bitmap file, the picture format the PPLA printers load.
QByteArray bmpFile(const QImage& mono)
{
    // The buffer writes into bytes, so the whole file is built in memory and no temporary file is
    // needed.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    mono.convertToFormat(QImage::Format_Mono).save(&buffer, "BMP");
    return bytes;
}

// Turns clockwise by the given degrees; a quarter turn swaps width and height, so callers read the
// size from the result.
QImage rotated(const QImage& image, int degrees)
{
    if (degrees % 360 == 0)
        return image;
    return image.transformed(QTransform().rotate(degrees));
}

// TSPL texts are written in double quotes; a quote inside takes its escape so the data
// can never end the text early and be read as a command.
QString tsplQuoted(const QString& s)
{
    // For example 5"A becomes "5\["]A" with the outer quotes included.
    QString out = s;
    out.replace(QLatin1Char('"'), QStringLiteral("\\[\"]"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

} // namespace

// The size, weight and slant must be set before any measuring, because both the stretch and the
// canvas width are taken from the finished font.
QImage textBitmap(const QString& text, const QString& family, int heightDots, int widthDots,
                  bool bold, bool italic, bool underline, bool strikeOut)
{
    // A pixel size must be above zero, so a height of 0 or less is drawn one dot high.
    const int h = std::max(1, heightDots);
    QFont font(QFontDatabase::families().contains(family) ? family
                                                          : QStringLiteral("Noto Sans CJK TC"));
    font.setPixelSize(h);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    // Grey edge dots would turn ragged when the picture is cut down to black and white.
    font.setStyleStrategy(QFont::NoAntialias);
    if (widthDots > 0) {
        // The average character width asked for, as a stretch of the face's own.
        const int natural = std::max(1, QFontMetrics(font).averageCharWidth());
        // The stretch is a percentage: a face averaging 10 dots asked for 15 gets 150. The clamp
        // keeps it within the 1 to 4000 that setStretch takes.
        font.setStretch(std::clamp(widthDots * 100 / natural, 1, 4000));
    }
    const QFontMetrics fm(font);
    // Rounds up to whole bytes: an advance of 13 gives 16. Empty text still yields a blank picture
    // 8 dots wide, so callers need no special case.
    const int w = std::max(8, (fm.horizontalAdvance(text) + 7) / 8 * 8);
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    // The painter lives only in this block, so it has finished with the canvas before the
    // conversion below reads it.
    if (!text.isEmpty()) {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    // Threshold conversion maps each dot to the nearer of black and white; the default could
    // scatter dots in a dither pattern.
    return canvas.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

// Rows follow one another without padding beyond the last byte, so the result holds bytesPerRow
// times height bytes.
QByteArray bitmapRows(const QImage& image, bool blackIsOne)
{
    const QImage mono = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    const int bytesPerRow = (mono.width() + 7) / 8;
    QByteArray out;
    out.reserve(bytesPerRow * mono.height());
    for (int y = 0; y < mono.height(); ++y) {
        for (int b = 0; b < bytesPerRow; ++b) {
            unsigned char byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit;
                // Reading the colour instead of the raw bit keeps this independent of which
                // palette entry is black. Dots past the right edge count as white: at width 10
                // with blackIsOne false, the last 6 bits of each row are set.
                const bool black = x < mono.width() && qGray(mono.pixel(x, y)) < 128;
                if (black == blackIsOne)
                    byte |= static_cast<unsigned char>(0x80 >> bit);
            }
            out.append(char(byte));
        }
    }
    return out;
}

// A missing file or key gives an empty string, which A_ClosePrn treats as no printer when it is
// the printer name.
QString labelIniValue(const QString& workDir, const QString& key)
{
    QSettings ini(QDir(workDir).filePath(QStringLiteral("install.ini")), QSettings::IniFormat);
    return ini.value(QStringLiteral("label/") + key).toString().trimmed();
}

// --- the shared output --------------------------------------------------------------------

void LabelLibrary::line(const QString& command)
{
    // The command must be text only; the line end is added here, so callers pass none.
    put(big5(command) + "\r\n");
}

bool LabelLibrary::flush(const QString& title)
{
    device::RawPrinter& printer = device::rawPrinter();
    // The bytes are taken out before sending, so a job that fails is not sent again in front of
    // the next one. A success leaves error_ alone; the opening functions clear it.
    const QByteArray bytes = out_;
    out_.clear();
    if (printer.send(port_, bytes, title))
        return true;
    error_ = printer.errorString();
    return false;
}

// --- PPLA ------------------------------------------------------------------------------------

Winppla::Winppla(QString tempFolder, QString printer, QObject* parent)
    : LabelLibrary(parent), tempFolder_(std::move(tempFolder))
{
    // port_ belongs to the base class, so it cannot be set in the initialiser list.
    port_ = std::move(printer);
}

QStringList Winppla::functionNames() const
{
    // The spelling follows the Q_INVOKABLE methods; a new one that label programs may call needs
    // its name here too.
    return {QStringLiteral("A_CreatePrn"),
            QStringLiteral("A_Prn_Text_TrueType"),
            QStringLiteral("A_Prn_Text_TrueType_W"),
            QStringLiteral("A_Prn_Text"),
            QStringLiteral("A_Prn_Barcode"),
            QStringLiteral("A_Get_Graphic"),
            QStringLiteral("A_Set_Darkness"),
            QStringLiteral("A_Print_Out"),
            QStringLiteral("A_ClosePrn")};
}

// Starts a fresh job and answers 0, the success value in this class. The darkness is not reset and
// carries over from the job before.
int Winppla::A_CreatePrn(int selection, const QString& filename)
{
    (void)selection; // the print file is the one way out here
    // Only the file's name counts: the file always lies in the temp folder.
    const QString name = QFileInfo(filename).fileName();
    file_ = QDir(tempFolder_).filePath(name.isEmpty() ? QStringLiteral("bacode.prn") : name);
    out_.clear();
    downloads_.clear();
    fields_.clear();
    error_.clear();
    open_ = true;
    return 0;
}

// A picture takes two parts tied together by its id: the download that stores it and the record
// that places it. Names that agree in their first 16 characters share an id, so pictures on one
// label need names that differ earlier.
void Winppla::image(int x, int y, const QString& name, const QImage& bitmap)
{
    const QByteArray id = big5(name.left(16));
    downloads_ += "\x02"
                  "IDB" +
                  id + "\r\n" + bmpFile(bitmap);
    // The row comes before the column: x 35 and y 120 give 1Y110001200035 and then the id.
    fields_ += big5(QStringLiteral("1Y1100") + digits(y, 4) + digits(x, 4)) + id + "\r\n";
}

int Winppla::A_Prn_Text_TrueType(int x, int y, int fsize, const QString& ftype, int fspin,
                                 int fweight, int fitalic, int funline, int fstrikeout,
                                 const QString& idName, const QString& data, int memMode)
{
    (void)memMode;
    // The size is multiplied by 4 to get dots, so fsize 12 draws 48 dots high. A weight of 700 or
    // more is bold.
    const QImage bitmap = textBitmap(data, ftype, fsize * 4, 0, fweight >= 700, fitalic != 0,
                                     funline != 0, fstrikeout != 0);
    // fspin counts quarter turns from 1: 1 is upright, 2 is 90 degrees, 4 is 270.
    image(x, y, idName, rotated(bitmap, (fspin - 1) * 90));
    return 0;
}

int Winppla::A_Prn_Text_TrueType_W(int x, int y, int fheight, int fwidth, const QString& ftype,
                                   int fspin, int fweight, int fitalic, int funline, int fstrikeout,
                                   const QString& idName, const QString& data, int memMode)
{
    (void)memMode;
    // Unlike A_Prn_Text_TrueType, the average character width is given too; an fwidth of 0 keeps
    // the face's own.
    const QImage bitmap = textBitmap(data, ftype, fheight * 4, fwidth * 4, fweight >= 700,
                                     fitalic != 0, funline != 0, fstrikeout != 0);
    image(x, y, idName, rotated(bitmap, (fspin - 1) * 90));
    return 0;
}

int Winppla::A_Prn_Text(int x, int y, int ori, int font, int type, int horFactor, int verFactor,
                        short mode, int numeric, const QString& data)
{
    (void)type;
    (void)mode;
    (void)numeric;
    // Fields are found by position, so each clamp holds its value to one digit. With ori 1, font
    // 2, both factors 1, x 10, y 20 and data ABC the record is 121100000200010ABC.
    fields_ +=
        big5(QString::number(std::clamp(ori, 1, 4)) + QString::number(std::clamp(font, 0, 9)) +
             QString::number(std::clamp(horFactor, 1, 9)) +
             QString::number(std::clamp(verFactor, 1, 9)) + QStringLiteral("000") + digits(y, 4) +
             digits(x, 4) + data) +
        "\r\n";
    return 0;
}

int Winppla::A_Prn_Barcode(int x, int y, int ori, short type, int narrow, int width, int height,
                           short mode, int numeric, const QString& data)
{
    (void)numeric;
    // The type letter names the symbology ('A' Code 39); a lower-case letter prints the
    // human-readable line, which mode 'B' asks for.
    auto symbology = QChar(char16_t(type));
    if (mode == 'B')
        symbology = symbology.toLower();
    const auto factor = [](int v) {
        // Keeps a bar width to one character: 9 stays "9", 10 becomes "A", 12 becomes "C", and a
        // negative value becomes "0".
        return v < 10 ? QString::number(std::max(0, v)) : QString(QChar(char16_t('A' + v - 10)));
    };
    // The wide bar precedes the narrow one, the reverse of the arguments. Type 'A', mode 'B', ori
    // 1, narrow 2, width 6, height 50, x 30 and y 100 give 1a6205001000030 and then the data.
    fields_ += big5(QString::number(std::clamp(ori, 1, 4)) + symbology + factor(width) +
                    factor(narrow) + digits(height, 3) + digits(y, 4) + digits(x, 4) + data) +
               "\r\n";
    return 0;
}

int Winppla::A_Get_Graphic(int x, int y, int memMode, short format, const QString& filename)
{
    (void)memMode;
    (void)format;
    QImage picture(filename);
    // A picture that cannot be read answers -1 and adds nothing to the label.
    if (picture.isNull())
        return -1;
    // The id is the file name without its last suffix, cut to length in image().
    image(x, y, QFileInfo(filename).completeBaseName(), picture);
    return 0;
}

int Winppla::A_Set_Darkness(int heat)
{
    // The range fits the two digits of the H command. The value holds for later labels until set
    // again.
    heat_ = std::clamp(heat, 0, 20);
    return 0;
}

// Closes one label and appends it to out_; several labels may follow one another before A_ClosePrn
// sends them together.
int Winppla::A_Print_Out(int width, int height, int copies, int amount)
{
    (void)width;
    (void)height;
    (void)amount;
    // Pictures go ahead of the label because its records refer to them by id.
    put(downloads_);
    put("\x02"
        "L\r\n");
    line(QStringLiteral("D11"));
    line(QStringLiteral("H") + digits(heat_, 2));
    put(fields_);
    line(QStringLiteral("Q") + digits(std::clamp(copies, 0, 9999), 4));
    line(QStringLiteral("E"));
    // The next label starts empty, so its texts and pictures must be given again.
    downloads_.clear();
    fields_.clear();
    return 0;
}

void Winppla::A_ClosePrn()
{
    // Closing twice, or without A_CreatePrn, does nothing.
    if (!open_)
        return;
    open_ = false;
    QFile f(file_);
    // The print file is written before the printer name is checked, so it exists even when no
    // printer is set. A short write counts as a failure and nothing is sent.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out_) != out_.size()) {
        error_ = file_ + QStringLiteral(": ") + f.errorString();
        out_.clear();
        return;
    }
    f.close();
    if (port_.trimmed().isEmpty()) {
        error_ = QStringLiteral("install.ini [label] printer");
        out_.clear();
        return;
    }
    // There is no return value, so a failed send shows only in errorString().
    flush(QFileInfo(file_).fileName());
}

// --- EZPL ------------------------------------------------------------------------------------

QStringList Ezweb::functionNames() const
{
    return {QStringLiteral("openport"),       QStringLiteral("beginjob"),
            QStringLiteral("sendcommand"),    QStringLiteral("intloadimage"),
            QStringLiteral("extloadimage"),   QStringLiteral("closeport"),
            QStringLiteral("endjob"),         QStringLiteral("ecTextOut"),
            QStringLiteral("getjobcount"),    QStringLiteral("ectextoutr"),
            QStringLiteral("ectextdownload"), QStringLiteral("putimage"),
            QStringLiteral("downloadimage"),  QStringLiteral("ectextoutfine")};
}

void Ezweb::openport(const QString& printer)
{
    port_ = printer.trimmed();
    out_.clear();
    error_.clear();
    jobs_ = 0;
    open_ = true;
}

// The commands describe paper, darkness and speed in turn; with paperKind 0, height 30 and gap 3
// the first is ^Q30,3. Functions of this class answer 1 for success and 0 for failure, unlike
// Winppla's 0 for success.
int Ezweb::beginjob(int height, int darkness, int speed, int paperKind, int gap, int blackMark)
{
    // Label paper keeps its gap; black-mark paper names the mark's width; continuous paper
    // has neither.
    if (paperKind == 1)
        line(QStringLiteral("^Q%1,%2,%3").arg(height).arg(gap).arg(blackMark));
    else if (paperKind == 2)
        line(QStringLiteral("^Q%1,0").arg(height));
    else
        line(QStringLiteral("^Q%1,%2").arg(height).arg(gap));
    line(QStringLiteral("^H%1").arg(darkness));
    line(QStringLiteral("^S%1").arg(speed));
    return 1;
}

int Ezweb::sendcommand(const QString& command)
{
    line(command);
    return 1;
}

int Ezweb::intloadimage(const QString& filename, const QString& name, const QString& type)
{
    (void)type;
    QFile f(filename);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray data = f.readAll();
    // The byte count tells where the raw file ends, so nothing may come between this line and the
    // data.
    line(QStringLiteral("~EB,%1,%2").arg(name).arg(data.size()));
    put(data);
    return 1;
}

int Ezweb::extloadimage(const QString& filename, const QString& name, const QString& type)
{
    return intloadimage(filename, name, type);
}

int Ezweb::closeport()
{
    if (!open_)
        return 0;
    // Marked closed before sending, so a second call answers 0 and sends nothing, even after a
    // failure.
    open_ = false;
    return flush(QStringLiteral("labels")) ? 1 : 0;
}

int Ezweb::endjob()
{
    // Only counts for getjobcount(); the bytes wait for closeport().
    ++jobs_;
    return 1;
}

void Ezweb::graphic(int x, int y, const QImage& bitmap)
{
    // The width is given in bytes and the height in rows: a 48 by 24 picture at 10,20 is announced
    // as Q10,20,6,24 and followed by 144 bytes.
    line(QStringLiteral("Q%1,%2,%3,%4").arg(x).arg(y).arg(bitmap.width() / 8).arg(bitmap.height()));
    put(bitmapRows(bitmap, true));
    put("\r\n");
}

int Ezweb::ecTextOut(int x, int y, int height, const QString& font, const QString& data)
{
    graphic(x, y, textBitmap(data, font, height));
    return 1;
}

int Ezweb::getjobcount()
{
    return jobs_;
}

int Ezweb::ectextoutr(int x, int y, int height, const QString& font, const QString& data, int width,
                      int weight, int rotation)
{
    // A width of 0 keeps the face's own proportions. The text is drawn upright first and then
    // turned.
    graphic(x, y, rotated(textBitmap(data, font, height, width, weight >= 700), rotation));
    return 1;
}

int Ezweb::ectextdownload(int height, const QString& font, const QString& data, int width,
                          int weight, int rotation, const QString& name)
{
    // Draws as ectextoutr does, but stores the picture in the printer under a name instead of
    // placing it on the label.
    const QImage bitmap = rotated(textBitmap(data, font, height, width, weight >= 700), rotation);
    const QByteArray bmp = bmpFile(bitmap);
    line(QStringLiteral("~EB,%1,%2").arg(name).arg(bmp.size()));
    put(bmp);
    return 1;
}

int Ezweb::putimage(int x, int y, const QString& filename, int rotation)
{
    const QImage picture(filename);
    if (picture.isNull())
        return 0;
    graphic(x, y, rotated(picture, rotation));
    return 1;
}

int Ezweb::downloadimage(const QString& filename, int rotation, const QString& name)
{
    (void)rotation;
    return intloadimage(filename, name, QStringLiteral("BMP"));
}

int Ezweb::ectextoutfine(int x, int y, int height, const QString& font, const QString& data,
                         int width, int weight, int italic, int underline, int strikeout,
                         int inverse, int rotation)
{
    QImage bitmap = textBitmap(data, font, height, width, weight >= 700, italic != 0,
                               underline != 0, strikeout != 0);
    // Swaps the whole rectangle, margins included, giving white text on a black block.
    if (inverse != 0)
        bitmap.invertPixels();
    graphic(x, y, rotated(bitmap, rotation));
    return 1;
}

// --- TSPL ------------------------------------------------------------------------------------

QStringList Tsclib::functionNames() const
{
    return {QStringLiteral("openport"),    QStringLiteral("closeport"),
            QStringLiteral("sendcommand"), QStringLiteral("Setup"),
            QStringLiteral("downloadpcx"), QStringLiteral("barcode"),
            QStringLiteral("printerfont"), QStringLiteral("clearbuffer"),
            QStringLiteral("printlabel"),  QStringLiteral("formfeed"),
            QStringLiteral("nobackfeed"),  QStringLiteral("windowsfont")};
}

void Tsclib::openport(const QString& printer)
{
    port_ = printer.trimmed();
    out_.clear();
    error_.clear();
    open_ = true;
}

void Tsclib::closeport()
{
    if (!open_)
        return;
    // As in Ezweb, the flag drops first so a repeated close sends nothing; here the outcome is
    // left to errorString().
    open_ = false;
    flush(QStringLiteral("labels"));
}

void Tsclib::sendcommand(const QString& command)
{
    line(command);
}

void Tsclib::Setup(const QString& width, const QString& height, const QString& speed,
                   const QString& density, const QString& sensor, const QString& vertical,
                   const QString& offset)
{
    line(QStringLiteral("SIZE %1 mm, %2 mm").arg(width, height));
    line(QStringLiteral("SPEED %1").arg(speed));
    line(QStringLiteral("DENSITY %1").arg(density));
    // Sensor "1" selects black-mark paper and anything else gap paper: sensor 0, vertical 3,
    // offset 0 gives GAP 3 mm, 0 mm.
    line(QStringLiteral("%1 %2 mm, %3 mm")
             .arg(sensor.trimmed() == QLatin1String("1") ? QStringLiteral("BLINE")
                                                         : QStringLiteral("GAP"),
                  vertical, offset));
}

void Tsclib::downloadpcx(const QString& filename, const QString& name)
{
    QFile f(filename);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = f.readAll();
    // put() is used because line() would run the file's bytes through the text conversion. The
    // size ahead of them tells the printer how many to read.
    put(big5(QStringLiteral("DOWNLOAD %1,%2,").arg(tsplQuoted(name)).arg(data.size())) + data +
        "\r\n");
}

void Tsclib::barcode(const QString& x, const QString& y, const QString& type, const QString& height,
                     const QString& readable, const QString& rotation, const QString& narrow,
                     const QString& wide, const QString& code)
{
    // All nine values go into one arg call, which fills the places in a single pass; with chained
    // calls a %1 inside the code would be taken for a place.
    line(QStringLiteral("BARCODE %1,%2,%3,%4,%5,%6,%7,%8,%9")
             .arg(x, y, tsplQuoted(type), height, readable, rotation, narrow, wide,
                  tsplQuoted(code)));
}

void Tsclib::printerfont(const QString& x, const QString& y, const QString& fonttype,
                         const QString& rotation, const QString& xmul, const QString& ymul,
                         const QString& text)
{
    line(QStringLiteral("TEXT %1,%2,%3,%4,%5,%6,%7")
             .arg(x, y, tsplQuoted(fonttype), rotation, xmul, ymul, tsplQuoted(text)));
}

void Tsclib::clearbuffer()
{
    // Clears the label image in the printer; commands already waiting in out_ stay.
    line(QStringLiteral("CLS"));
}

void Tsclib::printlabel(const QString& set, const QString& copies)
{
    line(QStringLiteral("PRINT %1,%2").arg(set.trimmed(), copies.trimmed()));
}

void Tsclib::formfeed()
{
    line(QStringLiteral("FORMFEED"));
}

void Tsclib::nobackfeed()
{
    line(QStringLiteral("SET TEAR OFF"));
}

// Width 0 keeps the face's own proportions. An 80 by 24 picture is announced as 10 bytes by 24
// rows and followed by 240 bytes, with white dots set, so the header is converted as text and the
// rows are appended raw.
void Tsclib::windowsfont(int x, int y, int height, int rotation, int style, int underline,
                         const QString& face, const QString& text)
{
    // Style: 0 normal, 1 italic, 2 bold, 3 bold italic.
    const QImage bitmap = rotated(
        textBitmap(text, face, height, 0, style >= 2, style % 2 == 1, underline != 0), rotation);
    // TSPL pictures print the cleared bits.
    put(big5(QStringLiteral("BITMAP %1,%2,%3,%4,0,")
                 .arg(x)
                 .arg(y)
                 .arg(bitmap.width() / 8)
                 .arg(bitmap.height())) +
        bitmapRows(bitmap, false) + "\r\n");
}

} // namespace memberpos::reports
