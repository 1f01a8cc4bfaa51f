// The label print services over a label work table on both engines: the text and CSV
// files byte for byte, the outside label program started from its configured path, the
// three printer languages read back from the far end of a pseudo-terminal pair, the label
// documents printed to PDF and read back (text and Code 39), the layout preview, and the
// messages of a printer that cannot be reached.
#include "label_fixture.h"
#include "reports/settings_positions.h"

#include "framework/reportrun.h"
#include "platform/device/rawprinter.h"
#include "platform/report/output.h"
#include "platform/report/preview.h"
#include "reports/label_printers.h"
#include "reports/label_services.h"
#include "support/ptypair.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

using namespace memberpos;
using namespace memberpos::test;
using reports::LabelKind;

namespace {

// Fills a label work table, runs one label service over it and compares what came out: a file, the
// bytes at the far end of a terminal pair, a PDF, a preview or the last message. Settings reach
// the service through marks and install.ini, so a test sets both before calling run(), which reads
// the marks itself. The driver number picks the service: 0 previews, 1 and 7 print documents, 2
// writes text, 3, 4 and 6 drive printers and 5 writes CSV. The row builders return the table's
// name, which run() and the queries then use.
class LabelServices : public LabelFixture {
public:
    void run(int driver, LabelKind kind, const std::string& table)
    {
        // The driver mark has to be set before readLabelSettings(), since the settings read there
        // decide which service printLabels() runs.
        core::setMark(marks::label_driver, QString::number(driver));
        const reports::LabelSettings s = reports::readLabelSettings();
        // The library is bound from the same settings and kept in a local, because printLabels()
        // gets only a bare pointer to it and it must stay alive until that call ends.
        auto library = reports::bindLabelLibrary(s);
        reports::printLabels(*store->conn, table, kind, s, library.get());
    }
    std::string members()
    {
        // The last argument is the number of copies; 1, 9, 0 and 9999 cover both ends of a
        // four-digit field. The rows also bring a long name, an empty card number and card numbers
        // of different lengths. The golden files depend on these exact values.
        return workTable(LabelKind::Member, {member("M001", "王小明", "M001", "VIP0000001", 1),
                                             member("M002", "陳大文很長的名字", "M002", "", 9),
                                             member("M003", "Lee", "M003", "VIP3", 0),
                                             member("M004", "林", "M004", "VIP00000004", 9999)});
    }
    std::string goodsRows()
    {
        // G002 has a space inside its name and a price of thirteen characters; G003 has no barcode
        // and a price of zero. As with the members, changing a value here changes the golden
        // files.
        return workTable(LabelKind::Goods,
                         {goods("G001", "綠茶", "4710001", "25", 1),
                          goods("G002", "烏龍茶 大瓶", "4710002", "1234567890.55", 9),
                          goods("G003", "無條碼", "", "0", 9999)});
    }
    // The bytes the printer at the far end received once the run is over.
    QByteArray farEnd(Peer& peer, int atLeast)
    {
        // Waits at most 200 x 10 ms, about two seconds, for the expected number of bytes. Running
        // out of time is not reported here: the short result makes the caller's comparison fail.
        for (int i = 0; i < 200 && peer.received().size() < atLeast; ++i)
            QThread::msleep(10);
        // Leaves time for bytes beyond the expected count, so that output which is too long is
        // noticed as well. With atLeast 0 the loop above ends at once and this is the only wait.
        QThread::msleep(100);
        return peer.received();
    }
};

TEST_P(LabelServices, TextFileIsFixedWidthBig5WithCopiesAndStartsTheLabelProgram)
{
    // The label program records its arguments.
    const QString program = store->work.file(QStringLiteral("bin/HTCLE"));
    const QString record = store->work.file(QStringLiteral("htcle.args"));
    // The script writes one argument per line. QString::arg() fills in only %1, so the %s stays
    // for the shell's printf, and the doubled backslash leaves \n for printf to interpret.
    writeFile(program,
              QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(record).toUtf8());
    // The owner's execute bit is what allows the script to be started as a program.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(store->work.file(QStringLiteral("install.ini")),
              "[label]\nhtcle=" + program.toUtf8() + "\n");

    struct Case {
        LabelKind kind;
        const char* content;
        const char* golden;
    };
    for (const Case& c : {Case{LabelKind::Member, "0", "barcode-member-0.txt"},
                          Case{LabelKind::Member, "1", "barcode-member-1.txt"},
                          Case{LabelKind::Goods, "0", "barcode-goods.txt"}}) {
        SCOPED_TRACE(c.golden);
        // The record of the previous round has to go, or the wait below would end at once and
        // compare old arguments.
        QFile::remove(record);
        core::setMark(marks::barcode_content, QString::fromLatin1(c.content));
        const std::string t = c.kind == LabelKind::Member ? members() : goodsRows();
        run(2, c.kind, t);
        const QByteArray written = readAll(reports::labelTextFile());
        // Comparing inside EXPECT_TRUE keeps the raw Big5 bytes out of the failure message; only
        // the golden file's name is printed.
        EXPECT_TRUE(written == golden(QString::fromLatin1(c.golden), written)) << c.golden;
        // Every row now carries its copies as four digits.
        EXPECT_EQ(store->column("SELECT pnw FROM " + t),
                  (c.kind == LabelKind::Member
                       ? std::vector<std::string>{"0001", "0009", "0000", "9999"}
                       : std::vector<std::string>{"0001", "0009", "9999"}));
        // The label program is a process of its own and may still be starting when run() returns,
        // so its record is awaited for up to three seconds.
        for (int i = 0; i < 300 && !QFile::exists(record); ++i)
            QThread::msleep(10);
        // The shell creates the record when it opens the redirection, before printf has written to
        // it. The pause keeps the next line from reading a file that exists but is still empty.
        QThread::msleep(50);
        EXPECT_EQ(readAll(record), "GLABEL.INI\n" + reports::labelTextFile().toUtf8() + "\n");
    }
    // An emptied table still writes its (empty) file and starts the program.
    QFile::remove(record);
    run(2, LabelKind::Goods, workTable(LabelKind::Goods, {}));
    EXPECT_TRUE(QFile::exists(reports::labelTextFile()));
    // The last round left goods rows in this file, so empty content shows that it was written anew
    // and not merely left in place.
    EXPECT_EQ(readAll(reports::labelTextFile()), QByteArray());
    for (int i = 0; i < 300 && !QFile::exists(record); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(record));
    EXPECT_TRUE(messages->empty());
}

TEST_P(LabelServices, LabelProgramRunsOnlyFromItsConfiguredAbsolutePath)
{
    // A program of that name on the search path is never started.
    const QString onPath = store->work.file(QStringLiteral("path/HTCLE"));
    const QString record = store->work.file(QStringLiteral("started"));
    writeFile(onPath, QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(record).toUtf8());
    QFile::setPermissions(onPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray pathBefore = qgetenv("PATH");
    // The folder goes to the front of PATH, so a lookup by bare name would find this script first
    // and leave the record.
    qputenv("PATH", QFileInfo(onPath).absolutePath().toUtf8() + ":" + pathBefore);
    const std::string t = members();
    // The three rounds are no entry at all, a bare name without a folder, and a full path to a
    // file that lacks the execute bit. The message must contain the name in the second field.
    struct Case {
        QByteArray ini;
        QString named;
    };
    const QString notExecutable = store->work.file(QStringLiteral("HTCLE.txt"));
    writeFile(notExecutable, "text");
    for (const Case& c : {Case{"", QStringLiteral("HTCLE")},
                          Case{"[label]\nhtcle=HTCLE\n", QStringLiteral("HTCLE")},
                          Case{"[label]\nhtcle=" + notExecutable.toUtf8() + "\n", notExecutable}}) {
        writeFile(store->work.file(QStringLiteral("install.ini")), c.ini);
        run(2, LabelKind::Member, t);
        ASSERT_FALSE(messages->empty());
        EXPECT_EQ(messages->last().kind, core::MessageKind::Stop);
        EXPECT_TRUE(messages->last().text.contains(c.named)) << messages->last().text.toStdString();
        EXPECT_TRUE(QFile::exists(reports::labelTextFile())); // the file is kept for a retry
    }
    // A script started against the rule would run on its own, so it gets time to leave its record
    // before the check that there is none.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(record));
    // PATH belongs to the whole process; later tests must find it as it was.
    qputenv("PATH", pathBefore);
}

TEST_P(LabelServices, CsvFileHasItsHeaderAndQuotedTextsAndTellsWhereItIs)
{
    struct Case {
        LabelKind kind;
        const char* content;
        const char* golden;
        bool empty;
    };
    for (const Case& c : {Case{LabelKind::Member, "1", "barcode-member-1.CSV", false},
                          Case{LabelKind::Goods, "0", "barcode-goods.CSV", false},
                          Case{LabelKind::Member, "0", "barcode-empty.CSV", true}}) {
        SCOPED_TRACE(c.golden);
        core::setMark(marks::barcode_content, QString::fromLatin1(c.content));
        const std::string t = c.empty ? workTable(c.kind, {})
                                      : (c.kind == LabelKind::Member ? members() : goodsRows());
        run(5, c.kind, t);
        const QByteArray written = readAll(reports::labelCsvFile());
        EXPECT_TRUE(written == golden(QString::fromLatin1(c.golden), written)) << c.golden;
        ASSERT_FALSE(messages->empty());
        // Messages pile up over the rounds, so only the last one belongs to this run. The table
        // without rows must report its file too.
        EXPECT_EQ(messages->last().text,
                  "轉檔完成,檔名:" + QDir::toNativeSeparators(reports::labelCsvFile()));
    }
}

TEST_P(LabelServices, PrinterLanguagesReachTheFarEndAsTheirGoldenBytes)
{
    PtyPair pair;
    ASSERT_TRUE(pair.ready());
    // The printer setting holds 50 characters: the port under a short name.
    QTemporaryDir shortDir(QStringLiteral("/tmp/lp-XXXXXX"));
    const QString port = shortDir.filePath(QStringLiteral("lp0"));
    // The service opens one end of the pair through this link, while Peer reads the other end.
    ASSERT_TRUE(QFile::link(pair.a(), port));
    writeFile(store->work.file(QStringLiteral("install.ini")),
              "[label]\nprinter=" + port.toUtf8() + "\n");
    // The port is named in both places because the services look in different ones: 3 takes it
    // from install.ini, 4 and 6 from this mark.
    core::setMark(marks::barcode_printer, port);
    struct Case {
        int driver;
        LabelKind kind;
        const char* golden;
    };
    for (const Case& c : {Case{3, LabelKind::Member, "argox-member.prn"},
                          Case{3, LabelKind::Goods, "argox-goods.prn"},
                          Case{4, LabelKind::Member, "godex-member.prn"},
                          Case{4, LabelKind::Goods, "godex-goods.prn"},
                          Case{6, LabelKind::Member, "tsc-member.prn"},
                          Case{6, LabelKind::Goods, "tsc-goods.prn"}}) {
        SCOPED_TRACE(c.golden);
        // A new Peer per round starts with nothing received, and it is opened before the run so
        // that it is listening when the first bytes arrive.
        Peer peer(pair.b(), QByteArray(), QByteArray());
        ASSERT_TRUE(peer.open());
        const std::string t = c.kind == LabelKind::Member ? members() : goodsRows();
        // Loaded before the run because its size tells farEnd() how many bytes to wait for.
        const QByteArray expected = goldenText(QString::fromLatin1(c.golden));
        run(c.driver, c.kind, t);
        const QByteArray got = farEnd(peer, int(expected.size()));
        EXPECT_TRUE(got == golden(QString::fromLatin1(c.golden), got)) << c.golden;
        if (c.driver == 3) { // the print file stays in the temp folder
            // Compared with the received bytes, not the golden file, which shows that the file was
            // sent to the port unchanged.
            EXPECT_EQ(readAll(store->work.file(QStringLiteral("temp/bacode.prn"))), got);
        }
        // The streamed text is evaluated only when the expectation fails, so last() is not called
        // on an empty list.
        EXPECT_TRUE(messages->empty()) << messages->last().text.toStdString();
    }
    // An empty table only opens and closes the printer: nothing reaches it.
    for (int driver : {3, 4, 6}) {
        Peer peer(pair.b(), QByteArray(), QByteArray());
        run(driver, LabelKind::Goods, workTable(LabelKind::Goods, {}));
        EXPECT_EQ(farEnd(peer, 0), QByteArray()) << driver;
        EXPECT_TRUE(messages->empty());
    }
}

TEST_P(LabelServices, PrinterThatCannotBeReachedIsNamedAndAnEmptyNameStopsTheRun)
{
    const std::string t = members();
    // No printer name: no port opened, the run stops with the settings' message.
    core::setMark(marks::barcode_printer, QString());
    // Service 3 is left out here because it does not take its printer from this mark.
    for (int driver : {4, 6}) {
        run(driver, LabelKind::Member, t);
        ASSERT_FALSE(messages->empty());
        EXPECT_EQ(messages->last().text, "參數設定之條碼機名稱未設定!");
    }
    // A device that is not there, for each library; its name fits the setting wherever the
    // test's working folder is.
    const QString missing = QStringLiteral("/dev/no-such-printer");
    core::setMark(marks::barcode_printer, missing);
    writeFile(store->work.file(QStringLiteral("install.ini")),
              "[label]\nprinter=" + missing.toUtf8() + "\n");
    for (int driver : {3, 4, 6}) {
        // Counting from the size before the run proves that exactly one message was added,
        // whatever earlier rounds have left.
        const auto before = messages->shown().size();
        run(driver, LabelKind::Member, t);
        ASSERT_EQ(messages->shown().size(), before + 1) << driver;
        EXPECT_EQ(messages->last().kind, core::MessageKind::Stop);
        EXPECT_TRUE(messages->last().text.contains(missing)) << messages->last().text.toStdString();
    }
    // The PPLA print file's printer not named in install.ini.
    writeFile(store->work.file(QStringLiteral("install.ini")), "");
    // The mark still names the missing device, so a message about install.ini shows that service 3
    // looks for its printer there.
    run(3, LabelKind::Member, t);
    EXPECT_TRUE(messages->last().text.contains(QStringLiteral("install.ini")));
}

TEST_P(LabelServices, DocumentsPrintEachRowsCopiesWithTheirFieldsAndCode39)
{
    const QString pdf = store->work.file(QStringLiteral("labels.pdf"));
    // This printer object is shared with the services, so sending its output to a PDF file here
    // redirects what they print. It is set back at the end of the test.
    QPrinter& printer = framework::currentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    core::setMark(marks::barcode_content, QStringLiteral("1"));
    struct Case {
        int driver;
        LabelKind kind;
        int pages;
        QStringList texts;
        QStringList codes;
    };
    // Pages are the sum of the copies: 2 + 0 for the members, 1 + 1 for the goods. The name cut
    // counts two bytes per Chinese character: 烏龍茶, the space and 大 make 6 + 1 + 2 = 9, and 瓶 would
    // make 11. The price 1234567890.55 is rounded to 1234567890.6.
    const std::vector<Case> cases{
        // Member labels of service 1 show the card number; of 7 the member number always.
        {1, LabelKind::Member, 2, {QStringLiteral("VIP0000001")}, {QStringLiteral("VIP00000")}},
        {7,
         LabelKind::Member,
         2,
         {QStringLiteral("王小明"), QStringLiteral("M001")},
         {QStringLiteral("VIP00000")}},
        // Goods: barcode cut to 8, name to 10 bytes, price with one decimal.
        {1, LabelKind::Goods, 2, {QStringLiteral("售價25.0")}, {QStringLiteral("4710001")}},
        {7,
         LabelKind::Goods,
         2,
         {QStringLiteral("烏龍茶 大"), QStringLiteral("1234567890.6")},
         {QStringLiteral("4710002")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        // Without this, a run that printed nothing would pass on the previous round's pages.
        QFile::remove(pdf);
        const std::string t =
            c.kind == LabelKind::Member
                ? workTable(c.kind, {member("M001", "王小明", "VIP00000", "VIP0000001", 2),
                                     member("M003", "Lee", "VIP3", "VIP3", 0)})
                : workTable(c.kind, {goods("G001", "綠茶", "4710001", "25", 1),
                                     goods("G002", "烏龍茶 大瓶", "4710002", "1234567890.55", 1)});
        run(c.driver, c.kind, t);
        EXPECT_TRUE(messages->empty()) << messages->last().text.toStdString();
        const QStringList pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), c.pages);
        const QString all = pages.join(QLatin1Char('\n'));
        for (const QString& text : c.texts)
            EXPECT_TRUE(all.contains(text)) << all.toStdString();
        const QStringList codes = pdfSymbols(pdf);
        for (const QString& code : c.codes)
            EXPECT_TRUE(codes.contains(QStringLiteral("CODE-39:") + code))
                << codes.join(QLatin1Char(' ')).toStdString();
    }
    // The documents were put in the report folder under their own names.
    for (const char* doc : {"rpt/glabel.lbl", "rpt/lplabelg3.lbx", "rpt/lplabelg4.lbx"})
        EXPECT_TRUE(QFile::exists(store->work.file(QString::fromLatin1(doc)))) << doc;
    // An emptied table prints nothing.
    QFile::remove(pdf);
    run(7, LabelKind::Goods, workTable(LabelKind::Goods, {}));
    EXPECT_FALSE(QFile::exists(pdf));
    framework::resetCurrentPrinterToDefault();
}

TEST_P(LabelServices, LayoutPreviewShowsOneLabelPerCopy)
{
    core::setWorkDir(store->work.path());
    report::Document shown;
    // The callback has to be queued before run(), which does not return while the preview is open.
    // It fires in the preview's event loop, keeps the document and closes the window. If no
    // preview is visible, shown stays empty and the page count below fails.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<report::ReportPreview*>(w);
                preview && w->isVisible()) {
                shown = preview->document();
                preview->reject();
            }
    });
    core::setMark(marks::barcode_content, QStringLiteral("0"));
    run(0, LabelKind::Goods,
        workTable(LabelKind::Goods, {goods("G001", "綠茶", "G001", "25", 2),
                                     goods("G002", "紅茶", "G002", "30", 0)}));
    // Both pages belong to G001 with its 2 copies; G002 asks for 0 and adds none.
    ASSERT_EQ(shown.pageCount(), 2);
    const QString pdf = store->work.file(QStringLiteral("preview.pdf"));
    ASSERT_TRUE(report::writePdf(shown, pdf, nullptr));
    // value(0) yields an empty string when there are no pages, so the check fails instead of
    // reading past the end.
    EXPECT_TRUE(pdfPages(pdf).value(0).contains(QStringLiteral("綠茶")));
    EXPECT_FALSE(pdfPages(pdf).join(QString()).contains(QStringLiteral("紅茶")));
    EXPECT_TRUE(pdfSymbols(pdf).contains(QStringLiteral("CODE-39:G001")));
}

TEST_P(LabelServices, LengthSettingsOutsideTheirRangesAreNamed)
{
    struct Case {
        const char* barcode;
        const char* name;
        const char* code;
        const char* named; // empty: accepted
    };
    // The accepted rounds sit on the limits: 5 and 25 for the barcode, 10 and 40 for name and
    // code. The others step just outside, such as 4, 26, 9 and 41, or are not usable numbers: "00"
    // counts as zero, and blanks and "1x" are refused.
    for (const Case& c :
         {Case{"5", "10", "10", ""}, Case{"25", "40", "40", ""}, Case{"4", "10", "10", "條碼編號"},
          Case{"26", "10", "10", "條碼編號"}, Case{"8", "9", "10", "會員名稱"},
          Case{"8", "10", "41", "會員代號或卡號"}, Case{"00", "10", "10", "條碼編號"},
          Case{"8", "  ", "10", "會員名稱"}, Case{"8", "1x", "10", "會員名稱"}}) {
        // All three lengths are set in each round, so no value from the round before can cause the
        // problem found.
        core::setMark(marks::label_barcode_len, QString::fromLatin1(c.barcode));
        core::setMark(marks::label_name_len, QString::fromLatin1(c.name));
        core::setMark(marks::label_code_len, QString::fromLatin1(c.code));
        const auto problem = reports::lengthProblem(reports::readLabelSettings());
        if (*c.named == 0)
            EXPECT_FALSE(problem.has_value()) << c.barcode << '/' << c.name << '/' << c.code;
        else
            EXPECT_TRUE(problem && problem->contains(QString::fromUtf8(c.named)))
                << c.barcode << '/' << c.name << '/' << c.code;
    }
}

MEMBERPOS_BOTH_ENGINES(LabelServices);

} // namespace
