/*
 * Drives the export options dialog with simulated clicks and keys and checks what it shows and
 * what it hands back. A Cusoptions carries the format code, page range and file name into the
 * dialog, and the dialog writes its results into that same object, so it has to outlive the
 * dialog. Settings are reset before each dialog is built, because the caption language depends on
 * one of them.
 */
#include "core/globals.h"
#include "framework/exportoptions.h"
#include "framework/screenshots.h"
#include "support/store.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::framework;

// gtest finds this overload through the type of its argument and prints the text itself when a
// comparison fails.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Resets the settings first and then sets the language mark, as the reset would otherwise wipe it.
// '0' gives the Chinese captions; the caption test passes '!' for the English ones.
void freshSettings(QChar english = QChar('0'))
{
    test::resetSettings();
    core::globals()._xsysmark0[96] = english;
}

} // namespace

// The proposed name is the base name of the given file plus the format code: "/tmp/old/report.xls"
// with HTML becomes "report.HTML", losing both folder and old extension.
TEST(Exportoptions, FormatRowAndProposedName)
{
    freshSettings();
    struct Case {
        const char* code;
        const char* file;
        const char* row;
        const char* target; // cTarget after opening
        const char* proposed;
    } cases[] = {
        {"JPG", "output", "JPG", "JPG", "output.JPG"},
        {"DOC", "output", "Word", "DOC", "output.DOC"},
        {"XLS", "output", "Excel", "XLS", "output.XLS"},
        {"TXT", "output", "TXT", "TXT", "output.TXT"},
        {"XFF", "output", "XFF File", "XFF", "output.XFF"},
        {"HTML", "/tmp/old/report.xls", "HTML", "HTML", "report.HTML"},
        {"ABC", "output", "Excel", "XLS", "output.XLS"}, // an unknown code takes row 1
    };
    for (const Case& c : cases) {
        Cusoptions o{c.code, QString(), c.file};
        // Building the dialog is enough to change the options: the code ABC is already XLS in `o`
        // below, without any click on OK.
        Frmoptions d(o, "hint", nullptr);
        EXPECT_EQ(d.formatList()->currentText(), QString(c.row)) << c.code;
        EXPECT_EQ(o.cTarget, QString(c.target)) << c.code;
        EXPECT_EQ(d.fileField()->text(), QString(c.proposed)) << c.code;
        EXPECT_TRUE(d.allOption()->isChecked()) << c.code;
        EXPECT_FALSE(d.rangeField()->isEnabled()) << c.code;
        EXPECT_EQ(d.hintLabel()->text(), "hint");
    }
}

TEST(Exportoptions, TheFormatCannotBeChanged)
{
    freshSettings();
    Cusoptions o{"PDF", QString(), "output"};
    Frmoptions d(o, QString());
    d.show();
    // The window has to be on screen before clicks and keys are sent to it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_FALSE(d.formatList()->isEnabled());
    // Click and arrow key would move an enabled list to another row; the format must survive both
    // and come back unchanged with OK.
    QTest::mouseClick(d.formatList(), Qt::LeftButton);
    QTest::keyClick(d.formatList(), Qt::Key_Down);
    EXPECT_EQ(d.formatList()->currentText(), "PDF");
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_EQ(o.cTarget, "PDF");
}

TEST(Exportoptions, RangeOptionsOkAndCancel)
{
    freshSettings();
    // The range field opens only with 頁次:; OK with 全部 returns no range even when
    // digits were typed; OK with 頁次: returns the field as typed.
    {
        Cusoptions o{"PDF", QString(), "output"};
        Frmoptions d(o, QString());
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QTest::mouseClick(d.pagesOption(), Qt::LeftButton);
        EXPECT_TRUE(d.rangeField()->isEnabled());
        d.rangeField()->setFocus();
        // Moves to the start of the field so that the digits are typed from its first position.
        QTest::keyClick(d.rangeField(), Qt::Key_Home);
        QTest::keyClicks(d.rangeField(), "5-9");
        QTest::mouseClick(d.allOption(), Qt::LeftButton);
        EXPECT_FALSE(d.rangeField()->isEnabled());
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // The 5-9 typed above is dropped because 全部 was chosen last.
        EXPECT_EQ(o.cPagescope, "");
        EXPECT_EQ(o.coutputfile, "output.PDF");
    }
    {
        Cusoptions o{"TXT", QString(), "output"};
        Frmoptions d(o, QString());
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QTest::mouseClick(d.pagesOption(), Qt::LeftButton);
        d.rangeField()->setFocus();
        QTest::keyClick(d.rangeField(), Qt::Key_Home);
        QTest::keyClicks(d.rangeField(), "5-9");
        d.fileField()->setFocus();
        // Selects the proposed output.TXT so that typing replaces it instead of adding to it.
        d.fileField()->selectAll();
        QTest::keyClicks(d.fileField(), "daily.TXT");
        QTest::keyClick(d.fileField(), Qt::Key_Return); // the default button
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // The result is compared with the field itself; the two checks after it just require a
        // leading 5 and a "-9" somewhere.
        EXPECT_EQ(o.cPagescope, d.rangeField()->text());
        EXPECT_TRUE(o.cPagescope.startsWith("5")) << o.cPagescope.toStdString();
        EXPECT_TRUE(o.cPagescope.contains("-9")) << o.cPagescope.toStdString();
        EXPECT_EQ(o.coutputfile, "daily.TXT");
    }
    // A range handed in presets 頁次: with the field still closed; cancel and Esc
    // empty the name whatever was typed and keep the rest.
    for (bool esc : {false, true}) {
        // The range 3-4 handed in must come back unchanged, since cancelling touches nothing but
        // the file name.
        Cusoptions o{"XLS", "3-4", "output"};
        Frmoptions d(o, QString());
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_TRUE(d.pagesOption()->isChecked());
        // Being preset does not open the field; in the blocks above it took a click on 頁次: to do
        // so.
        EXPECT_FALSE(d.rangeField()->isEnabled());
        EXPECT_EQ(d.rangeField()->text(), "3-4");
        d.fileField()->setFocus();
        QTest::keyClicks(d.fileField(), "x");
        if (esc)
            QTest::keyClick(d.fileField(), Qt::Key_Escape);
        else
            QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected) << esc;
        EXPECT_EQ(o.coutputfile, "") << esc;
        EXPECT_EQ(o.cPagescope, "3-4") << esc;
        EXPECT_EQ(o.cTarget, "XLS") << esc;
    }
}

// Checks the captions in both languages. The label 全部 is the same in both.
TEST(Exportoptions, CaptionsByLanguageAndShots)
{
    struct Case {
        QChar english;
        const char* title;
        const char* ok;
        const char* cancel;
    } cases[] = {{'0', "轉檔處理視窗", "產生檔案(&G)", "取   消(&C)"},
                 {'!', "File conversion window", "&Generated file", "&Canceled"}};
    for (const Case& c : cases) {
        freshSettings(c.english);
        Cusoptions o{"XLS", QString(), "output"};
        Frmoptions d(o, QStringLiteral("Excel轉檔會因資料或系統電腦環境不同如記憶體大小或報表排版"
                                       "方式,產生一些不正確性"));
        EXPECT_EQ(d.windowTitle(), QString(c.title));
        EXPECT_EQ(d.okButton()->text(), QString(c.ok));
        EXPECT_EQ(d.cancelButton()->text(), QString(c.cancel));
        EXPECT_EQ(d.allOption()->text(), "全部"); // no English form
        // Without a close button in the title bar, the dialog is left through its own buttons or
        // the keyboard.
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        if (c.english == u'0') {
            // The dialog has not been shown, so it is fitted to its contents before the picture is
            // taken; the Chinese form alone gets one.
            d.adjustSize();
            takeShot(&d, "frmoptions");
        }
    }
}
