#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "framework/pagesetup.h"
#include "framework/screenshots.h"
#include "framework/settings_positions.h"
#include "platform/report/layout.h"
#include "support/report.h"
#include "support/store.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::framework;

namespace {

// One metric A4 setup. Lengths are in hundredths of a millimetre, except paperLength and
// paperWidthTenths, which are in tenths: 21000 and 2100 both mean 210 mm.
PageSetupValues a4()
{
    PageSetupValues v;
    v.paperWidth = 21000;
    v.paperHeight = 29700;
    for (int i = 0; i < 4; ++i) {
        v.minMargin[i] = 423;
        // The margins run 2000, 2001, 2002, 2003 so that a row built from the wrong index is
        // noticed: index 1 is the top margin and must appear in row 8 as 2001.00.
        v.margin[i] = 2000 + i;
    }
    v.deviceName = "Office-Laser";
    v.formName = "A4";
    v.driverVersion = 1025;
    v.orientation = 1;
    v.paperSize = 9;
    v.paperLength = 2970;
    v.paperWidthTenths = 2100;
    v.copies = 2;
    v.defaultSource = 7;
    v.printQuality = -3;
    v.yResolution = 600;
    v.driver = "CUPS";
    v.device = "Office-Laser";
    v.port = "ipp://printer.local/ipp/print";
    v.isDefault = true;
    return v;
}

// Column 2 holds the value; columns 0 and 1 hold the source record and the name. The row index
// counts from zero.
QString valueOf(report::VectorRows& rows, int row)
{
    return rows.value(row, 2).toString();
}

// Presses a button of the page-setup dialog once it is up; `prepare` may change it first.
void answerDialog(QDialogButtonBox::StandardButton button,
                  std::function<void(QWidget*)> prepare = {})
{
    // The zero timer is queued now but fires once the dialog's modal loop runs, so answerDialog
    // has to be called before the function that opens the dialog. Both arguments are captured by
    // copy because answerDialog has returned by then.
    QTimer::singleShot(0, [button, prepare] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (prepare)
            prepare(dialog);
        auto* box = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        box->button(button)->click();
        // A click that does not close the dialog would leave its modal loop running and the test
        // hanging, so a dialog that is still visible is rejected.
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

TEST(PageSetup, RecordsOfAConfirmedSetupAsRows)
{
    test::resetSettings();
    const PageSetupRecords records = recordsOf(a4());
    ASSERT_EQ(records.pageSetupDlg.size(), 84);
    ASSERT_EQ(records.devMode.size(), 156);
    EXPECT_EQ(buf2dword(records.pageSetupDlg, 0), 84u);
    EXPECT_EQ(GetSetupBuffer(), QByteArray(num2dword(84) + QByteArray(80, '\0')));

    report::VectorRows rows = csResultOf(records, false);
    ASSERT_EQ(rows.rowCount(), 29);
    struct Want {
        int row; // 1-based as the rows are numbered
        const char* src;
        const char* name;
        const char* value;
    } wants[] = {
        {1, "PAGESETUPDLG", "紙張寬(Paper width)", "2100.00"},
        {2, "PAGESETUPDLG", "紙張高(Paper height)", "2970.00"},
        {3, "PAGESETUPDLG", "最小左邊界(MinMargin left)", "423.00"},
        {8, "PAGESETUPDLG", "上編界(Margin top)", "2001.00"},
        {10, "PAGESETUPDLG", "下編界(Margin bottom)", "2003.00"},
        {11, "DEVMODE", "印表機名稱(Device name)", "Office-Laser"},
        {12, "DEVMODE", "紙張名稱(Form name)", "A4"},
        {13, "DEVMODE", "驅動程式版本(Driver version)", "1025.00"},
        {14, "DEVMODE", "DEVMODE structure size", "156.00"},
        {15, "DEVMODE", "方向性(Orientation)", "1.00"},
        {16, "DEVMODE", "頁號(Paper size)", "9.00"},
        {17, "DEVMODE", "紙張長(Paper length)", "2970.00"},
        {18, "DEVMODE", "紙張寬(Paper width)", "210.00"},
        {19, "DEVMODE", "度量(Scale)", "100.00"},
        {20, "DEVMODE", "列印份數(Copies)", "2.00"},
        {21, "DEVMODE", "預設來源(Default source)", "7.00"},
        {22, "DEVMODE", "列印品質(Print quality)", "65533.00"},
        {23, "DEVMODE", "Y解析度(Y resolution)", "600.00"},
        {25, "DEVMODE", "Ditherting type", "0.00"},
        {26, "DEVNAMES", "驅動程式(Device driver name)", "CUPS"},
        {27, "DEVNAMES", "印表機名稱(Device name)", "Office-Laser"},
        {28, "DEVNAMES", "輸出埠(Output port)", "ipp://printer.local/ipp/print"},
        {29, "DEVNAMES", "預設印表機(The printer is default)", "1.00"},
    };
    for (const Want& w : wants) {
        EXPECT_EQ(rows.value(w.row - 1, 0).toString(), QString(w.src)) << w.row;
        EXPECT_EQ(rows.value(w.row - 1, 1).toString(), QString(w.name)) << w.row;
        EXPECT_EQ(valueOf(rows, w.row - 1), QString(w.value)) << w.row;
    }

    // Another printer than the default, English names, and a name that fills its field.
    PageSetupValues other = a4();
    other.isDefault = false;
    other.deviceName = QString(40, 'P');
    report::VectorRows english = csResultOf(recordsOf(other), true);
    EXPECT_EQ(english.value(0, 1).toString(), QString("Paper width"));
    EXPECT_EQ(valueOf(english, 0), QString("2100.00"));
    EXPECT_EQ(english.value(13, 1).toString(), QString("DEVMODE structure size"));
    EXPECT_EQ(english.value(17, 1).toString(), QString("Paper width"));
    EXPECT_EQ(valueOf(english, 17), QString("210.00"));
    EXPECT_EQ(english.value(28, 1).toString(), QString("The printer is default"));
    EXPECT_EQ(valueOf(english, 28), QString("0.00"));
    EXPECT_EQ(valueOf(english, 10), QString(31, 'P')) << "31 characters and the closing NUL";
}

// Landscape swaps paperWidth and paperHeight to 29700 x 21000, but paperLength and
// paperWidthTenths keep the upright A4 measures 2970 and 2100, and orientation 2 tells the turn. A
// change to valuesOf has to keep these two pairs apart.
TEST(PageSetup, ValuesOfAPrinterRoundTrip)
{
    test::TempWorkdir wd;
    QPrinter printer(QPrinter::HighResolution);
    // PDF output needs no installed printer. The port is then the path of the output file, and the
    // printer does not count as the default one.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(wd.file("x.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    // Four different margins pin the order left, top, right, bottom: 12 mm must arrive as 1200 in
    // margin[0] and 20 mm as 2000 in margin[3].
    printer.setPageMargins(QMarginsF(12, 15, 10, 20), QPageLayout::Millimeter);
    printer.setCopyCount(3);

    const PageSetupValues v = valuesOf(printer, true);
    EXPECT_EQ(v.paperWidth, 29700);
    EXPECT_EQ(v.paperHeight, 21000);
    EXPECT_EQ(v.margin[0], 1200);
    EXPECT_EQ(v.margin[1], 1500);
    EXPECT_EQ(v.margin[2], 1000);
    EXPECT_EQ(v.margin[3], 2000);
    EXPECT_EQ(v.orientation, 2);
    EXPECT_EQ(v.paperSize, 9);
    EXPECT_EQ(v.paperLength, 2970);
    EXPECT_EQ(v.paperWidthTenths, 2100);
    EXPECT_EQ(v.copies, 3);
    EXPECT_EQ(v.port, wd.file("x.pdf"));
    EXPECT_FALSE(v.isDefault);

    // Through the records and back.
    report::VectorRows rows = csResultOf(recordsOf(v), false);
    // Indexes 0, 6, 14 and 19 are rows 1, 7, 15 and 20: paper width, left margin, orientation and
    // copies.
    EXPECT_EQ(valueOf(rows, 0), QString("2970.00"));
    EXPECT_EQ(valueOf(rows, 6), QString("1200.00"));
    EXPECT_EQ(valueOf(rows, 14), QString("2.00"));
    EXPECT_EQ(valueOf(rows, 19), QString("3.00"));

    // Thousandths of an inch outside a metric locale: Letter is 8.5 x 11 inches.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    const PageSetupValues inch = valuesOf(printer, false);
    EXPECT_EQ(inch.paperWidth, 8500);
    EXPECT_EQ(inch.paperHeight, 11000);
    EXPECT_EQ(inch.paperSize, 1);
}

TEST(PageSetup, DialogConfirmedMakesTheRowsAfreshCancelKeepsThem)
{
    test::resetSettings();
    answerDialog(QDialogButtonBox::Ok);
    ASSERT_TRUE(setprinter());
    const report::VectorRows* first = csResult();
    ASSERT_NE(first, nullptr);
    report::VectorRows copy = *first;
    EXPECT_EQ(copy.rowCount(), 29);

    answerDialog(QDialogButtonBox::Cancel);
    EXPECT_FALSE(setprinter());
    EXPECT_EQ(csResult(), first) << "a cancel leaves the earlier rows";

    // The run time's own page setup changes the printer it is given.
    test::TempWorkdir wd;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(wd.file("p.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    answerDialog(QDialogButtonBox::Ok, [](QWidget* dialog) {
        dialog->resize(640, 480);
        takeShot(dialog, "pagesetup");
        auto* sizes = dialog->findChild<QComboBox*>("pageSizeCombo");
        ASSERT_NE(sizes, nullptr);
        const int a5 = sizes->findText("A5", Qt::MatchStartsWith);
        ASSERT_GE(a5, 0);
        sizes->setCurrentIndex(a5);
        auto* landscape = dialog->findChild<QRadioButton*>("landscape");
        ASSERT_NE(landscape, nullptr);
        landscape->click();
    });
    ASSERT_TRUE(runtimePageSetup(printer));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST(PageSetup, LayoutPrinterSettingsAreRewritten)
{
    test::TempWorkdir wd;
    test::resetSettings();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(wd.file("p.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPaperSource(QPrinter::Auto);
    struct Case {
        const char* what;
        char setting; // layout_printer_update
        int copies;
        const char* before;
        const char* after; // nullptr: the file is untouched
    } cases[] = {
        {"setting off", '0', 2, "PAPERSIZE=1\rCOPIES=5\r", nullptr},
        {"the five keys", '1', 2,
         "DRIVER=winspool\r PAPERSIZE=1 "
         "\rPAPERWIDTH=0\rPAPERLENGTH=0\rDEFAULTSOURCE=15\rCOPIES=5\r",
         "DRIVER=winspool\rPAPERSIZE=9\rPAPERWIDTH=2100\rPAPERLENGTH=2970\rDEFAULTSOURCE=7\rCOPIES="
         "2\r"},
        {"no copies", '1', 0, "COPIES=4\r", "COPIES=1\r"},
        {"none of the keys", '1', 2, "  ORIENTATION=1  \r\nDUPLEX=1\r",
         "ORIENTATION=1\rDUPLEX=1\r"},
        {"blank text", '1', 2, "   ", nullptr},
    };
    for (const Case& c : cases) {
        core::setMark(core::marks::layout_printer_update, QString(QChar(c.setting)));
        printer.setCopyCount(c.copies);
        QJsonObject root = QJsonDocument::fromJson(test::kSalesLayout).object();
        root.insert("printer", QJsonObject{{"settings", c.before},
                                           {"driverData", "AAECAw=="},
                                           {"driverData2", "BAUG"}});
        const QString file = wd.file(QString("rpt/%1.json").arg(c.what).replace(' ', '_'));
        const QByteArray original = QJsonDocument(root).toJson();
        test::writeFile(file, original);
        EXPECT_TRUE(set92pzno(file, printer)) << c.what;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        if (!c.after) {
            EXPECT_EQ(now, original) << c.what;
            continue;
        }
        report::ReportError err;
        const auto layout = report::parseLayout(now, file, &err);
        ASSERT_TRUE(layout) << c.what << err.detail.toStdString();
        EXPECT_EQ(layout->printerSettings, QString(c.after)) << c.what;
        EXPECT_TRUE(layout->driverData.isEmpty());
        EXPECT_TRUE(layout->driverData2.isEmpty());
        EXPECT_EQ(layout->groups.size(), 1u) << "the rest of the layout is kept";
    }
    EXPECT_FALSE(set92pzno(wd.file("rpt/nosuch.json"), printer));
}
