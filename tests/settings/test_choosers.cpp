// What the buttons beside the settings boxes open: the printer chooser that tests answer,
// the layout editor (the shop's copy, a shipped layout installed first, or a message naming
// the missing file) and the program editor with its compile.
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "input/adjustwindow.h"
#include "input/messages.h"
#include "input/register.h"
#include "settings/choosers.h"
#include "support/store.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::test;

namespace {

class ChoosersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSettings(work.path());
        input::registerInputForms();
        QDir(work.path()).mkpath(QStringLiteral("prg"));
        QDir(work.path()).mkpath(QStringLiteral("rpt"));
        // The editor records its file and is closed at once.
        framework::setOpenObserver([this](framework::Stdforms& form) {
            if (form.formName() != u"editfile")
                return;
            edited.push_back(
                QDir(work.path()).relativeFilePath(static_cast<input::Fileeditor&>(form).path()));
            QTimer::singleShot(0, &form, [&form] { form.reject(); });
        });
    }
    void TearDown() override
    {
        framework::setOpenObserver({});
        settingsforms::setPrinterChooser({});
    }
    void write(const QString& relative, const QByteArray& text)
    {
        QFile f(work.file(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray read(const QString& relative)
    {
        QFile f(work.file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::vector<QString> texts(std::size_t from)
    {
        std::vector<QString> out;
        for (std::size_t i = from; i < msgs->shown().size(); ++i)
            out.push_back(msgs->shown()[i].text);
        return out;
    }

    TempWorkdir work;
    core::ScopedScriptedMessages msgs;
    std::vector<QString> edited;
};

TEST_F(ChoosersTest, PrinterChoiceGoesThroughTheInstalledChooser)
{
    QString asked;
    settingsforms::setPrinterChooser([&asked](QWidget*, const QString& current) {
        asked = current;
        return QStringLiteral("Front_Desk");
    });
    EXPECT_EQ(settingsforms::choosePrinter(nullptr, QStringLiteral("Old")),
              QStringLiteral("Front_Desk"));
    EXPECT_EQ(asked, QStringLiteral("Old"));
    // the chooser replaced is handed back
    EXPECT_TRUE(bool(settingsforms::setPrinterChooser({})));
}

// The shop's copy of a layout opens as it is; a shipped layout the folder lacks is copied
// there first (never over the shop's copy); a layout that is neither names its file.
TEST_F(ChoosersTest, LayoutEditorOpensTheShopsCopyOrTheShippedOneOrNamesTheFile)
{
    const struct {
        const char* what;
        const char* name;
        QByteArray shopCopy; // empty: none
        bool opens;
    } cases[] = {
        {"a layout of the shop", "rpoutfmtg", "{\"shop\":1}", true},
        {"a shipped layout, not yet installed", "rpsysmark", {}, true},
        {"a shipped layout the shop changed", "rpsysmark", "{\"shop\":2}", true},
        {"neither", "rpnosuch", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = QStringLiteral("rpt/%1.json").arg(QLatin1String(c.name));
        QFile::remove(work.file(file));
        if (!c.shopCopy.isEmpty())
            write(file, c.shopCopy);
        edited.clear();
        const std::size_t seen = msgs->shown().size();
        EXPECT_EQ(settingsforms::editLayout(nullptr, QString::fromLatin1(c.name)), c.opens);
        if (c.opens) {
            EXPECT_EQ(edited, std::vector<QString>{file});
            EXPECT_TRUE(texts(seen).empty());
            if (!c.shopCopy.isEmpty()) {
                EXPECT_EQ(read(file), c.shopCopy);
            } else {
                EXPECT_FALSE(read(file).isEmpty());
            }
        } else {
            EXPECT_TRUE(edited.empty());
            EXPECT_EQ(texts(seen),
                      std::vector<QString>{QStringLiteral("報表格式檔(%1)不存在").arg(file)});
            EXPECT_FALSE(QFile::exists(work.file(file)));
        }
    }
}

// A program opens in the editor, then the prompt and the compile (a syntax error is
// reported); the file is found whatever the case of its name, as the run finds it; a
// missing one gives the caller's message naming it, and nothing is created.
TEST_F(ChoosersTest, ProgramEditorFindsTheFileTheRunTakesAndCompilesIt)
{
    const QString prompt = QStringLiteral("請按確定鈕開始編譯程式!");
    write(QStringLiteral("prg/rptset1.js"), "var copies = 1;\n");
    write(QStringLiteral("prg/UDF_RECPPR3.js"), "var lines = 15;\n");
    write(QStringLiteral("prg/rptset2.js"), "var = ;\n");
    const struct {
        const char* name;
        std::vector<QString> edited;
        int messages; // shown after the prompt
    } cases[] = {
        {"rptset1", {"prg/rptset1.js"}, 0},
        {"udf_recppr3", {"prg/UDF_RECPPR3.js"}, 0},
        {"rptset2", {"prg/rptset2.js"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edited.clear();
        const std::size_t seen = msgs->shown().size();
        EXPECT_TRUE(settingsforms::editProgram(nullptr, QString::fromLatin1(c.name),
                                               input::msg::exportProgramMissing));
        EXPECT_EQ(edited, c.edited);
        const auto shown = texts(seen);
        ASSERT_EQ(shown.size(), std::size_t(1 + c.messages));
        EXPECT_EQ(shown.front(), prompt);
        if (c.messages) {
            EXPECT_TRUE(shown.back().contains(QStringLiteral("程式編譯錯誤")))
                << shown.back().toStdString();
        }
    }
    edited.clear();
    const std::size_t seen = msgs->shown().size();
    EXPECT_FALSE(settingsforms::editProgram(nullptr, QStringLiteral("rptset5"),
                                            input::msg::startupProgramMissing));
    EXPECT_TRUE(edited.empty());
    EXPECT_EQ(texts(seen),
              std::vector<QString>{QStringLiteral("欄位名稱調整檔(prg/rptset5.js),不存在")});
    EXPECT_FALSE(QFile::exists(work.file(QStringLiteral("prg/rptset5.js"))));
    // A shipped program the folder lacks (the standard receipt) is installed and opened,
    // and it compiles.
    const std::size_t before = msgs->shown().size();
    EXPECT_TRUE(settingsforms::editProgram(nullptr, QStringLiteral("rptset4"),
                                           input::msg::startupProgramMissing));
    EXPECT_EQ(edited, std::vector<QString>{QStringLiteral("prg/rptset4.js")});
    EXPECT_EQ(texts(before), std::vector<QString>{prompt});
    EXPECT_TRUE(QFile::exists(work.file(QStringLiteral("prg/rptset4.js"))));
}

} // namespace
