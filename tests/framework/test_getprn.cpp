// The shared printer procedure through its real dialogs (driven as a user does, offscreen):
// with printer_choice '0' the page setup of the program's printer, otherwise the choice
// of a printer, which becomes the program's printer; a cancel changes nothing.
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "framework/reportrun.h"
#include "framework/settings_positions.h"
#include "support/forms.h"
#include "support/store.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace memberpos;
using memberpos::test::click;

namespace {

// Runs `act` on the first modal dialog of type D that comes up.
template <class D> void whenShown(std::function<void(D&)> act)
{
    // getPrn blocks in the dialog's own event loop, so the steps must be armed before the call.
    // The timer keeps ticking inside that loop and looks every 20 ms for the dialog.
    auto* timer = new QTimer;
    timer->setInterval(20);
    // The lambda copies the timer pointer and the steps, since this function has returned long
    // before the dialog appears.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // A modal window of another type gives null here and is left alone, so watchers for two
        // kinds of dialog can wait side by side.
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // Stopped before the steps run, because they may process events and a further tick
            // would start them a second time.
            timer->stop();
            timer->deleteLater();
            act(*d);
        }
    });
    timer->start();
}

// Looks through every button box of the dialog for the standard button, so the test does not
// depend on captions or language. Null when no box has it.
QAbstractButton* buttonOf(QDialog& d, QDialogButtonBox::StandardButton which)
{
    for (auto* box : d.findChildren<QDialogButtonBox*>())
        if (QAbstractButton* b = box->button(which))
            return b;
    return nullptr;
}

// Gives the program's printer a known state before each test: PDF output to before.pdf, upright. A
// cancel can then be checked against these values.
class GetPrn : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetSettings(dir.path());
        QPrinter& p = framework::currentPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(dir.file("before.pdf"));
        p.setPageOrientation(QPageLayout::Portrait);
    }
    // The printer is one object shared by the process, so it must not carry a test's file name
    // into the next.
    void TearDown() override { framework::resetCurrentPrinterToDefault(); }

    test::TempWorkdir dir;
};

TEST_F(GetPrn, TheChosenPrinterBecomesTheProgramsPrinterAndACancelChangesNothing)
{
    core::setMark(core::marks::printer_choice, QStringLiteral("1"));
    bool seen = false;
    whenShown<QPrintDialog>([&](QPrintDialog& d) {
        seen = true;
        click(buttonOf(d, QDialogButtonBox::Cancel));
    });
    EXPECT_FALSE(framework::getPrn());
    // A false result alone could also come from no dialog at all; the flag proves that one opened
    // and was cancelled.
    EXPECT_TRUE(seen);
    EXPECT_EQ(framework::currentPrinter().outputFileName(), dir.file("before.pdf"));

    const QString chosen = dir.file("chosen.pdf");
    whenShown<QPrintDialog>([&](QPrintDialog& d) {
        // The printer list and file field belong to Qt's own dialog and are found by their object
        // names. The PDF entry lets the test choose a printer without a real one installed.
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        const int toFile = printers->findText(QStringLiteral("Print to File (PDF)"));
        ASSERT_GE(toFile, 0);
        printers->setCurrentIndex(toFile);
        auto* file = d.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        file->setText(chosen);
        click(buttonOf(d, QDialogButtonBox::Ok));
    });
    EXPECT_TRUE(framework::getPrn());
    EXPECT_EQ(framework::currentPrinter().outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(framework::currentPrinter().outputFileName(), chosen);
}

TEST_F(GetPrn, WithTheSettingZeroThePageSetupOfTheProgramsPrinterOpens)
{
    core::setMark(core::marks::printer_choice, QStringLiteral("0"));
    // Qt's page setup works on the system's printers; on a machine without one it shows
    // but takes no change, and only which dialog opens and what a cancel keeps is seen.
    framework::resetCurrentPrinterToDefault();
    // Starting upright makes the landscape choice below visible, both when it is cancelled and
    // when it is kept.
    framework::currentPrinter().setPageOrientation(QPageLayout::Portrait);
    const bool native = framework::currentPrinter().outputFormat() == QPrinter::NativeFormat;
    const QString printer = framework::currentPrinter().printerName();
    auto landscape = [](QPageSetupDialog& d) {
        auto* l = d.findChild<QRadioButton*>(QStringLiteral("landscape"));
        ASSERT_NE(l, nullptr);
        click(l);
    };
    bool printDialog = false;
    // This watcher is for the dialog that must not come. It rejects it, so a wrong choice ends in
    // a failed check instead of a test that hangs.
    whenShown<QPrintDialog>([&](QPrintDialog& d) {
        printDialog = true;
        d.reject();
    });
    // The orientation is changed before the cancel, to show that a choice made in the dialog does
    // not reach the printer until Ok.
    whenShown<QPageSetupDialog>([&](QPageSetupDialog& d) {
        landscape(d);
        click(buttonOf(d, QDialogButtonBox::Cancel));
    });
    EXPECT_FALSE(framework::getPrn());
    EXPECT_EQ(framework::currentPrinter().pageLayout().orientation(), QPageLayout::Portrait);

    // The first watcher stopped itself when its dialog came, so the second call needs a new one.
    whenShown<QPageSetupDialog>([&](QPageSetupDialog& d) {
        landscape(d);
        click(buttonOf(d, QDialogButtonBox::Ok));
    });
    EXPECT_TRUE(framework::getPrn());
    EXPECT_FALSE(printDialog) << "the printer choice opened in place of the page setup";
    if (native) {
        EXPECT_EQ(framework::currentPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    }
    EXPECT_EQ(framework::currentPrinter().printerName(), printer)
        << "the page setup keeps the printer";
}

} // namespace
