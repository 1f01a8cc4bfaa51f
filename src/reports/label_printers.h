#pragma once
// The three label-printer libraries as classes of our own, with the functions and the
// argument kinds the label programs were written against. Each writes its printer's
// command language as bytes: PPLA (Winppla), EZPL (Ezweb) and TSPL (Tsclib). Bar codes
// go out as the language's Code 39 command; text in a Windows font is drawn by the
// program into a 1-bit picture and sent with the language's graphic command, so any
// font the system has prints, Chinese included. Texts of commands go out in code page
// 950.
//
// Ezweb and Tsclib write to a printer named as the settings name it (a device file or a
// raw print queue, device::rawPrinter()) when the port is closed. Winppla writes its print
// file in the temp folder and sends it to the printer that install.ini names in its
// [label] group (`printer=`). Every function answers as its library did: a number where
// it had one; a failure to reach the printer is kept in errorString().
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

namespace memberpos::reports {

// A text drawn in `family` (a font the system lacks falls back to the CJK sans face) at
// `heightDots` pixels, black on white, as a 1-bit picture: width a multiple of 8.
// `widthDots` above 0 stretches or narrows the characters to that average width.
QImage textBitmap(const QString& text, const QString& family, int heightDots, int widthDots = 0,
                  bool bold = false, bool italic = false, bool underline = false,
                  bool strikeOut = false);
// The picture's rows, 8 dots a byte from the left, a set bit for black (`blackIsOne`) or
// for white.
QByteArray bitmapRows(const QImage& image, bool blackIsOne);

// The working folder's install.ini [label] values: `printer` (the print file's printer
// of the PPLA library) and `htcle` (the outside label program, an absolute path).
QString labelIniValue(const QString& workDir, const QString& key);

class LabelLibrary : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // The reason of the last failure to reach the printer, empty when none.
    QString errorString() const { return error_; }
    // The printer the library writes to, for messages.
    QString printerName() const { return port_; }
    // The names of the functions a label program may call.
    virtual QStringList functionNames() const = 0;

protected:
    void put(const QByteArray& bytes) { out_ += bytes; }
    void line(const QString& command);
    // Sends what was written to `port_`; false (with errorString) when it was not taken.
    bool flush(const QString& title);

    QByteArray out_;
    QString port_;
    QString error_;
    bool open_ = false;
};

// The PPLA library.
class Winppla final : public LabelLibrary {
    Q_OBJECT

public:
    // `tempFolder`: where the print file goes; `printer`: where it is sent.
    Winppla(QString tempFolder, QString printer, QObject* parent = nullptr);
    QStringList functionNames() const override;
    // The print file's path once A_CreatePrn named it.
    QString printFile() const { return file_; }

    Q_INVOKABLE int A_CreatePrn(int selection, const QString& filename);
    Q_INVOKABLE int A_Prn_Text_TrueType(int x, int y, int fsize, const QString& ftype, int fspin,
                                        int fweight, int fitalic, int funline, int fstrikeout,
                                        const QString& idName, const QString& data, int memMode);
    Q_INVOKABLE int A_Prn_Text_TrueType_W(int x, int y, int fheight, int fwidth,
                                          const QString& ftype, int fspin, int fweight, int fitalic,
                                          int funline, int fstrikeout, const QString& idName,
                                          const QString& data, int memMode);
    Q_INVOKABLE int A_Prn_Text(int x, int y, int ori, int font, int type, int horFactor,
                               int verFactor, short mode, int numeric, const QString& data);
    Q_INVOKABLE int A_Prn_Barcode(int x, int y, int ori, short type, int narrow, int width,
                                  int height, short mode, int numeric, const QString& data);
    Q_INVOKABLE int A_Get_Graphic(int x, int y, int memMode, short format, const QString& filename);
    Q_INVOKABLE int A_Set_Darkness(int heat);
    Q_INVOKABLE int A_Print_Out(int width, int height, int copies, int amount);
    Q_INVOKABLE void A_ClosePrn();

private:
    void image(int x, int y, const QString& name, const QImage& bitmap);

    QString tempFolder_;
    QString file_;
    int heat_ = 10;
    QByteArray downloads_; // pictures of the label being formed, sent before it
    QByteArray fields_;    // the label's records
};

// The EZPL library.
class Ezweb final : public LabelLibrary {
    Q_OBJECT

public:
    using LabelLibrary::LabelLibrary;
    QStringList functionNames() const override;

    Q_INVOKABLE void openport(const QString& printer);
    Q_INVOKABLE int beginjob(int height, int darkness, int speed, int paperKind, int gap,
                             int blackMark);
    Q_INVOKABLE int sendcommand(const QString& command);
    Q_INVOKABLE int intloadimage(const QString& filename, const QString& name, const QString& type);
    Q_INVOKABLE int extloadimage(const QString& filename, const QString& name, const QString& type);
    Q_INVOKABLE int closeport();
    Q_INVOKABLE int endjob();
    Q_INVOKABLE int ecTextOut(int x, int y, int height, const QString& font, const QString& data);
    Q_INVOKABLE int getjobcount();
    Q_INVOKABLE int ectextoutr(int x, int y, int height, const QString& font, const QString& data,
                               int width, int weight, int rotation);
    Q_INVOKABLE int ectextdownload(int height, const QString& font, const QString& data, int width,
                                   int weight, int rotation, const QString& name);
    Q_INVOKABLE int putimage(int x, int y, const QString& filename, int rotation);
    Q_INVOKABLE int downloadimage(const QString& filename, int rotation, const QString& name);
    Q_INVOKABLE int ectextoutfine(int x, int y, int height, const QString& font,
                                  const QString& data, int width, int weight, int italic,
                                  int underline, int strikeout, int inverse, int rotation);

private:
    void graphic(int x, int y, const QImage& bitmap);
    int jobs_ = 0;
};

// The TSPL library.
class Tsclib final : public LabelLibrary {
    Q_OBJECT

public:
    using LabelLibrary::LabelLibrary;
    QStringList functionNames() const override;

    Q_INVOKABLE void openport(const QString& printer);
    Q_INVOKABLE void closeport();
    Q_INVOKABLE void sendcommand(const QString& command);
    Q_INVOKABLE void Setup(const QString& width, const QString& height, const QString& speed,
                           const QString& density, const QString& sensor, const QString& vertical,
                           const QString& offset);
    Q_INVOKABLE void downloadpcx(const QString& filename, const QString& name);
    Q_INVOKABLE void barcode(const QString& x, const QString& y, const QString& type,
                             const QString& height, const QString& readable,
                             const QString& rotation, const QString& narrow, const QString& wide,
                             const QString& code);
    Q_INVOKABLE void printerfont(const QString& x, const QString& y, const QString& fonttype,
                                 const QString& rotation, const QString& xmul, const QString& ymul,
                                 const QString& text);
    Q_INVOKABLE void clearbuffer();
    Q_INVOKABLE void printlabel(const QString& set, const QString& copies);
    Q_INVOKABLE void formfeed();
    Q_INVOKABLE void nobackfeed();
    Q_INVOKABLE void windowsfont(int x, int y, int height, int rotation, int style, int underline,
                                 const QString& face, const QString& text);
};

} // namespace memberpos::reports
