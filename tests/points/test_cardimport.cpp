// The top-up import driven through its screen on both engines with the example import
// program the README documents: one row per date and card on and off, a card not on
// file, 0 points, several rows of one card, a path naming a folder, a missing program, a
// program that throws, one the watchdog stops, a bad row, typed note numbers, an empty
// grid, an edited cell, and a failed save followed by a second one.
#include "points/settings_positions.h"
#include "points_fixture.h"

#include "core/globals.h"
#include "framework/inputfields.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "points/cardimport.h"
#include "points/getimpfile.h"
#include "points/messages.h"
#include "points/retpoint_grid.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>

using namespace memberpos;
using namespace memberpos::test;
using points::Cardimport;
namespace pmsg = points::msg;

namespace {

const char* const kTopups = "2024-05-01,A,100,G1\n"
                            "# a remark line\n"
                            "2024-05-01,A,5,G2\n"
                            "2024-05-02,A,7,G1\n"
                            "2024-05-01,ZZ,3,G1\n"
                            "\n"
                            "2024-04-30,B,0,G1\n";

void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class Import : public PointsFixture {
public:
    void SetUp() override
    {
        PointsFixture::SetUp();
        if (IsSkipped())
            return;
        setBalance("A", 100);
        setBalance("B", 20);
        setCounter("A00041");
        core::setMark(core::marks::chgpoint_no_prefix, QStringLiteral("A"));
        core::setMark(core::marks::chgpoint_no_mode, QStringLiteral("0"));
        core::setMark(core::marks::qty_decimals, QStringLiteral("0"));
        core::setMark(core::marks::date_type, QStringLiteral("1"));
        core::setMark(core::marks::topup_one_per_day, QStringLiteral("0"));
        QFile example(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../prg/getimpfile.js"));
        ASSERT_TRUE(example.open(QIODevice::ReadOnly));
        program(example.readAll());
        data = QDir(core::workDir()).filePath(QStringLiteral("topups.csv"));
        writeText(data, kTopups);
    }
    void TearDown() override
    {
        framework::unregisterForm(QStringLiteral("cardimport"));
        PointsFixture::TearDown();
    }
    void program(const QByteArray& source) { writeText(points::getimpfilePath(), source); }
    std::unique_ptr<Cardimport> openImport()
    {
        auto f = std::make_unique<Cardimport>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    // The file read; the message shown ("" for none).
    QString read(Cardimport& f, const QString& file)
    {
        typeInto(f.path->text1(), file);
        const auto before = msgs->shown().size();
        click(f.readImage);
        return msgs->shown().size() > before ? shown().last() : QString();
    }
    QString save(Cardimport& f)
    {
        const auto before = msgs->shown().size();
        click(f.saveImage);
        return msgs->shown().size() > before ? shown().last() : QString();
    }
    static std::string grid(Cardimport& f)
    {
        points::GridTable& t = f.table();
        std::string out;
        for (int r = 0; r < t.rows(); ++r) {
            if (!out.empty())
                out += ';';
            for (const char* field : {"datadate", "vipno", "ctmno", "ctmname", "goodno"})
                out += t.text(r, field).toStdString() + '|';
            out += t.number(r, "pointqty").toString();
        }
        return out;
    }
    std::string importNotes()
    {
        return rows("SELECT tradeno, datadate, vipno, ctmno, pointqty, pgoodno, source, sfailmk "
                    "FROM chgpoint ORDER BY tradeno");
    }
    QString data;
};

// Off, every row stays in the order read; on, one row per date and card, the first one
// read, ordered by the date text and the card.
TEST_P(Import, OnePerDayOnAndOff)
{
    struct Case {
        char setting;
        const char* grid;
    };
    const Case cases[] = {
        {'0',
         "2024-05-01|A|M1|王小明|G1|100;2024-05-01|A|M1|王小明|G2|5;2024-05-02|A|M1|王小明|G1|7;"
         "2024-05-01|ZZ|||G1|3;2024-04-30|B|M2|李大華|G1|0"},
        {'1', "2024-04-30|B|M2|李大華|G1|0;2024-05-01|A|M1|王小明|G1|100;2024-05-01|ZZ|||G1|3;"
              "2024-05-02|A|M1|王小明|G1|7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        core::setMark(core::marks::topup_one_per_day, QString(QLatin1Char(c.setting)));
        auto f = openImport();
        EXPECT_EQ(read(*f, data), "");
        EXPECT_EQ(grid(*f), c.grid);
    }
}

// Every row is a note under its own number: 0 points and a card not on file included;
// the rows of one card add up on it; the grid is emptied.
TEST_P(Import, SaveWritesEveryRow)
{
    auto f = openImport();
    read(*f, data);
    EXPECT_EQ(save(*f), boxText(pmsg::importDone));
    EXPECT_EQ(importNotes(), "A00042|2024-05-01|A|M1|100|G1||0;A00043|2024-05-01|A|M1|5|G2||0;"
                             "A00044|2024-05-02|A|M1|7|G1||0;A00045|2024-05-01|ZZ||3|G1||0;"
                             "A00046|2024-04-30|B|M2|0|G1||0");
    EXPECT_EQ(balances(), "A|212;B|20");
    EXPECT_EQ(rows("SELECT ctmno, pointqty FROM ctm ORDER BY ctmno"), "M1|0;M2|0");
    EXPECT_EQ(counter(), "A00046");
    EXPECT_EQ(f->table().rows(), 0);
    // An empty grid saves nothing and succeeds.
    EXPECT_EQ(save(*f), boxText(pmsg::importDone));
    EXPECT_EQ(counter(), "A00046");
}

// A cell typed into the grid reaches the note.
TEST_P(Import, EditedCellIsSaved)
{
    auto f = openImport();
    read(*f, data);
    f->grid->setFocus();
    f->grid->setCurrentIndex(f->grid->model()->index(4, 2));
    QTest::keyClick(f->grid, Qt::Key_F2);
    auto* editor = f->grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    typeInto(editor, QStringLiteral("-8"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid stores a cell's edit on its next turn of the event loop.
    QApplication::processEvents();
    EXPECT_EQ(grid(*f).substr(grid(*f).rfind(';') + 1), "2024-04-30|B|M2|李大華|G1|-8");
    EXPECT_EQ(save(*f), boxText(pmsg::importDone));
    EXPECT_EQ(balances(), "A|212;B|12");
}

// What stops a read, and what the grid holds afterwards: a path that is no file keeps the
// grid; a missing program, one that throws, one the watchdog stops and a bad row leave it
// empty, each saying so.
TEST_P(Import, ReadsThatStop)
{
    auto f = openImport();
    f->programTimeoutMs = 300;
    const QString prg = points::getimpfilePath();
    struct Case {
        const char* name;
        const char* program; // nullptr: no program file
        bool folder;
        QString said;
        int rowsAfter;
        const char* file = nullptr;   // the data read, when not the usual file
        QString contains = QString(); // a part of the failure's message
    };
    const Case cases[] = {
        {"the preset path", "", true, boxText(pmsg::importPathWrong), 5},
        {"no program", nullptr, false, boxText(pmsg::importProgramMissing).arg(prg), 0},
        {"a program that throws", "throw new Error('broken layout');", false, QString(), 0},
        {"past the watchdog", "imp.readLines('UTF-8'); for (;;) {}", false,
         boxText(pmsg::importProgramTooLong).arg(prg), 0},
        {"a bad row",
         "imp.append({datadate: '2024-05-01', vipno: 'A', pointqty: 1});"
         "imp.append({datadate: '2024-05-01', vipno: 'A', pointqty: 'abc'});",
         false, QString(), 0},
        {"a card too long", nullptr, false, QString(), 0},
        // Anything thrown is a failure, and the rows appended before it go.
        {"a program that throws a text",
         "imp.append({datadate: '2024-05-01', vipno: 'A', pointqty: 1});"
         "throw 'unknown card on line 3';",
         false, QString(), 0, nullptr, QStringLiteral("unknown card on line 3")},
        {"a program that throws a number",
         "imp.append({datadate: '2024-05-01', vipno: 'A', pointqty: 1}); throw 42;", false,
         QString(), 0, nullptr, QStringLiteral("42")},
        {"points out of range", "", false, QString(), 0,
         "2024-05-01,A,5,G1\n2024-05-01,A,1e20,G1\n",
         core::text(pmsg::importBadRow).arg(2).arg("pointqty", core::text(pmsg::importBadNumber))},
        {"points out of range as text",
         "imp.append({datadate: '2024-05-01', vipno: 'A', pointqty: '-1e20'});", false, QString(),
         0, nullptr,
         core::text(pmsg::importBadRow).arg(1).arg("pointqty", core::text(pmsg::importBadNumber))},
        {"a fraction of a point", "", false, QString(), 0,
         "2024-05-01,A,5,G1\n2024-05-01,A,100.5,G1\n",
         core::text(pmsg::importBadRow)
             .arg(2)
             .arg("pointqty", core::text(pmsg::importTooManyDecimals).arg(0))},
    };
    QFile example(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../prg/getimpfile.js"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray exampleSource = example.readAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program(exampleSource);
        read(*f, data);
        ASSERT_EQ(f->table().rows(), 5);
        const std::string name = c.name;
        if (name == "no program")
            QFile::remove(prg);
        else if (name == "a card too long")
            writeText(data, QByteArray("2024-05-01,") + QByteArray(41, 'A') + ",1,G1\n");
        else if (c.program && *c.program)
            program(c.program);
        if (c.file)
            writeText(data, c.file);
        const QString said = read(*f, c.folder ? QStringLiteral("C:\\TEMP\\") : data);
        if (c.folder) {
            EXPECT_EQ(said, c.said);
            EXPECT_EQ(read(*f, core::workDir()), c.said);
        } else if (!c.said.isEmpty()) {
            EXPECT_EQ(said, c.said);
        } else {
            // The message names the program and the fault.
            EXPECT_TRUE(said.startsWith(boxText(pmsg::importProgramFailed).arg(prg, QString())))
                << said.toStdString();
            if (name == "a program that throws") {
                EXPECT_TRUE(said.contains("broken layout")) << said.toStdString();
            }
            if (name == "a bad row") {
                EXPECT_TRUE(said.contains(core::text(pmsg::importBadRow)
                                              .arg(2)
                                              .arg("pointqty", core::text(pmsg::importBadNumber))))
                    << said.toStdString();
            }
            if (!c.contains.isEmpty()) {
                EXPECT_TRUE(said.contains(c.contains)) << said.toStdString();
            }
            if (name == "a card too long") {
                EXPECT_TRUE(said.contains(core::text(pmsg::importBadRow)
                                              .arg(1)
                                              .arg("vipno", core::text(pmsg::importTooWide))))
                    << said.toStdString();
            }
        }
        EXPECT_EQ(f->table().rows(), c.rowsAfter);
        writeText(data, kTopups);
    }
    EXPECT_EQ(importNotes(), "");
}

// Points are read with the decimals the quantity picture shows and no more: a finer
// fraction is refused with its row and field, never rounded into the grid.
TEST_P(Import, PointsFollowTheQuantityDecimals)
{
    const struct {
        char decimals;
        const char* points;
        const char* grid; // nullptr: refused
    } cases[] = {
        {'0', "100", "100"},      {'0', "100.5", nullptr},         {'0', "-0.5", nullptr},
        {'1', "100.5", "100.5"},  {'1', "100.55", nullptr},        {'3', "0.125", "0.125"},
        {'3', "0.1255", nullptr}, {'2', "999999999", "999999999"}, {'2', "1000000000", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.decimals) + " " + c.points);
        core::setMark(core::marks::qty_decimals, QString(QLatin1Char(c.decimals)));
        writeText(data, QByteArray("2024-05-01,A,") + c.points + ",G1\n");
        auto f = openImport();
        const QString said = read(*f, data);
        if (c.grid) {
            EXPECT_EQ(said, "");
            ASSERT_EQ(f->table().rows(), 1);
            EXPECT_EQ(f->table().number(0, "pointqty").toString(), c.grid);
        } else {
            EXPECT_TRUE(said.contains(core::text(pmsg::importBadRow).arg(1).arg("pointqty", "")))
                << said.toStdString();
            EXPECT_EQ(f->table().rows(), 0);
        }
    }
}

// Typed note numbers refuse the save before anything is taken.
TEST_P(Import, SerialNumbersOnly)
{
    core::setMark(core::marks::chgpoint_no_mode, QStringLiteral("1"));
    auto f = openImport();
    read(*f, data);
    EXPECT_EQ(save(*f), boxText(pmsg::importSerialNeeded));
    EXPECT_EQ(counter(), "A00041");
    EXPECT_EQ(f->table().rows(), 5);
}

// A refused write leaves notes and balances as they were and the grid for another try;
// the second save writes each note once, under new numbers.
TEST_P(Import, FailedSaveThenSecondSave)
{
    RefusingWrites* c = refuseWrites();
    for (const char* failing : {"INSERT INTO chgpoint", "UPDATE vipcnast"}) {
        SCOPED_TRACE(failing);
        store->conn->exec("DELETE FROM chgpoint");
        setBalance("A", 100);
        setCounter("A00041");
        auto f = openImport();
        read(*f, data);
        c->failing = failing;
        EXPECT_EQ(save(*f), boxText(pmsg::importFailed));
        c->failing.clear();
        EXPECT_EQ(importNotes(), "");
        EXPECT_EQ(balances(), "A|100;B|20");
        EXPECT_EQ(counter(), "A00046");
        EXPECT_EQ(f->table().rows(), 5);
        EXPECT_EQ(save(*f), boxText(pmsg::importDone));
        EXPECT_EQ(rows("SELECT tradeno, vipno, pointqty FROM chgpoint ORDER BY tradeno"),
                  "A00047|A|100;A00048|A|5;A00049|A|7;A00050|ZZ|3;A00051|B|0");
        EXPECT_EQ(balances(), "A|212;B|20");
    }
}

TEST_P(Import, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = openImport();
    read(*f, data);
    framework::takeShots(f.get(), QStringLiteral("cardimport"));
}

MEMBERPOS_BOTH_ENGINES(Import);

} // namespace
