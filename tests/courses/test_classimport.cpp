// The schedule import opened from the schedule form on both engines: files of the cases a
// spreadsheet gives, the question before lessons with a course are replaced, and the files
// that cannot be taken, which leave the lessons as they were.
#include "courses/classimport.h"
#include "courses/register.h"
#include "courses/schclass_form.h"
#include "framework/screenshots.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/register.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"
#include "schedule_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

using namespace memberpos;
using namespace memberpos::framework;
using courses::Classimport;
using courses::SchclassForm;
using memberpos::test::click;
using memberpos::test::Strings;

namespace {

// The order matters in each test: the store is filled before the schedule form is built, and the
// answer to the question and the driver of the import window are set before the click on the
// form's import button, since both are used while that click runs.
class ClassimportTest : public test::ScheduleTest {
protected:
    // Opened without text mode, so the CR, LF and CR LF of a case reach the disk unchanged. The
    // QFile closes on return, which puts the bytes on disk before the import reads them. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QString path = store->work.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // A schedule of two lessons (keys 1 and 2, the first with a course).
    void twoLessons()
    {
        // The cases of a test share one store, so what the previous case saved is removed first.
        // The head's counter starts at 2, the highest key in use, which makes 3 the first key an
        // imported lesson can get.
        store->conn->exec("DELETE FROM schclassi");
        store->conn->exec("DELETE FROM schclass");
        addSchedule("S00001", 2);
        addLesson("S00001", "1", 1, "2024-05-06", "C01");
        addLesson("S00001", "2", 2, "2024-05-07", "");
    }

    // The import window: the path typed and 匯入資料, or 結束作業 when `path` is empty.
    void answerImport(const QString& path, bool* shot = nullptr)
    {
        // The driver runs later, inside the click that opens the window, so it holds its own copy
        // of the path; a caller may pass a temporary. The flag behind `shot` is shared instead and
        // has to outlive that click.
        drivers["classimport"] = [path, shot](Stdforms& s) {
            auto& w = static_cast<Classimport&>(s);
            test::showAndActivate(w);
            // The flag belongs to the caller, so a loop over many cases takes the picture once.
            if (shot && !*shot) {
                framework::takeShots(&w, QStringLiteral("classimport"));
                *shot = true;
            }
            if (path.isEmpty()) {
                click(w.quitbtn);
                return;
            }
            test::typeInto(w.path, path);
            click(w.importbtn);
        };
    }

    Strings stored() const
    {
        // The inner cast drops decimals from the line number, so both engines give the same text.
        // A NULL in one column would make the whole joined text NULL, so the expected rows also
        // require missing values to be saved as empty or 0.
        return store->column(
            "SELECT CAST(CAST(line_no AS integer) AS text) || ':' || pkno || ':' || "
            "btime || ':' || goodno || ':' || croom || ':' || rem || ':' || overt "
            "|| ':' || udfld2 FROM schclassi ORDER BY line_no");
    }
};

} // namespace

TEST_P(ClassimportTest, FilesReplaceTheLessonsAtTheSave)
{
    // The literal is converted because the file must hold real Big5 bytes without a mark, while
    // the last case has the same room name in UTF-8 behind a byte-order mark. The room is the
    // seventh value of a line.
    const QByteArray big5 = QByteArray::fromStdString(text::toBig5("h\n1,2024.05.06,,,,,教室\n"));
    struct Case {
        const char* name;
        QByteArray file;
        // Line numbers follow the sorted numbers of the file, but keys follow the order of
        // reading: for 2, 1, 1.5 the lines a, b, c take keys 3, 4, 5 and are then saved as b, c,
        // a, giving 1:4:b, 2:5:c, 3:3:a.
        Strings lessons; // number:key:btime:goodno:croom:rem:overt:udfld2 after the save
        // The head's key counter after the save. It grows by one for each lesson imported, and
        // refused lines use no key: of four lines with one good number it goes from 2 to 3. A file
        // with only a header leaves it at 2, though the old lessons are gone.
        const char* imaxno;
    } const cases[] = {
        {"header only", "no,date,btime\r\n", {}, "2"},
        {"the header line is skipped even when it holds a lesson",
         "1,2024.05.06,0900\n2,2024.05.07,1000\n",
         {"1:3:1000::::0:0"},
         "3"},
        {"a blank line gives no lesson",
         "h\n1,2024.05.06,0900\n\n2,2024.05.07,1000\n",
         {"1:3:0900::::0:0", "2:4:1000::::0:0"},
         "4"},
        {"values after the fifteenth are ignored",
         "h\n1,2024.05.06,0900,1000,C01,T01,R1,rem,1,0,1,0,5,1,1,X,Y\n",
         {"1:3:0900:C01:R1:rem:5:1"},
         "3"},
        {"missing values are empty or 0", "h\n1,2024.05.06\n", {"1:3:::::0:0"}, "3"},
        {"numbers 2, 1, 1.5 saved as 1, 2, 3 in that order",
         "h\n2,2024.05.06,a\n1,2024.05.06,b\n1.5,2024.05.06,c\n",
         {"1:4:b::::0:0", "2:5:c::::0:0", "3:3:a::::0:0"},
         "5"},
        {"a number of 0 or none at all is not imported",
         "h\nabc,2024.05.06\n0,2024.05.07\n3,2024.05.08\n,2024.05.09\n",
         {"1:3:::::0:0"},
         "3"},
        {"an undated lesson is not imported; a time is kept as typed",
         "h\n1,not a date,0800\n2,2024.05.06,09:30\n",
         {"1:3:09:30::::0:0"},
         "3"},
        {"quoted commas and doubled quotes",
         "h\n1,2024.05.06,0900,1000,C01,T01,R1,\"a, \"\"b\"\"\"\n",
         {"1:3:0900:C01:R1:a, \"b\":0:0"},
         "3"},
        {"a value of many lines keeps its lines",
         "h\n1,2024.05.06,,,,,,\"x\ny\"\n",
         {"1:3::::x\ny:0:0"},
         "3"},
        {"a Big5 file", big5, {"1:3:::教室::0:0"}, "3"},
        {"a UTF-8 file after its byte-order mark",
         "\xEF\xBB\xBFh\n1,2024.05.06,,,,,教室\n",
         {"1:3:::教室::0:0"},
         "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        twoLessons();
        const QString path = writeFile(QStringLiteral("lessons.csv"), c.file);
        SchclassForm f;
        ASSERT_TRUE(test::showAndActivate(f));
        click(f.toolbar1->editbtn);
        const std::size_t before = msgs->shown().size();
        msgs->answer(core::kAnswerYes);
        answerImport(path);
        click(f.importbtn);
        ASSERT_GT(msgs->shown().size(), before);
        // The question is looked up by its position, as the closing report comes after it and
        // would be the last message.
        EXPECT_EQ(msgs->shown()[before].text, QStringLiteral("此排課單已有資料,是否刪除重新抓入"));
        click(f.toolbar1->savebtn);
        EXPECT_EQ(stored(), c.lessons);
        EXPECT_EQ(imaxno("S00001"), c.imaxno);
        EXPECT_EQ(store->column("SELECT count(*) FROM schclassi WHERE tradeno <> 'S00001'"),
                  Strings{"0"});
    }
}

// A missing, unreadable or undecodable file says so, naming it (and the line), and the
// lessons stay as they were; leaving the window imports nothing.
TEST_P(ClassimportTest, FilesNotTakenLeaveTheLessons)
{
    const QString bad = writeFile(QStringLiteral("bad.csv"), "h\n1,2024.05.06\n2,\xFF\xFE,x\n");
    // The path exists but is a folder, and is expected to give the same message as a missing file.
    const QString folder = store->work.path() + QStringLiteral("/");
    struct Case {
        QString path;
        QString message;
    } const cases[] = {
        {store->work.file(QStringLiteral("none.csv")),
         QStringLiteral("匯入檔案不存在,請檢查(%1)")
             .arg(store->work.file(QStringLiteral("none.csv")))},
        {folder, QStringLiteral("匯入檔案不存在,請檢查(%1)").arg(folder)},
        {bad, QStringLiteral("匯入檔案第 3 行無法解讀,未匯入任何資料(%1)").arg(bad)},
        {QString(), QString()}, // 結束作業
    };
    bool shot = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        twoLessons();
        SchclassForm f;
        ASSERT_TRUE(test::showAndActivate(f));
        click(f.toolbar1->editbtn);
        // The current row decides whether the question is asked: the first lesson has a course,
        // but with the second one selected the import window opens at once. No answer is prepared
        // for that reason.
        test::clickCell(f.xbrowse1, 1, courses::kColBtime); // the lesson without a course
        const std::size_t before = msgs->shown().size();
        answerImport(c.path, &shot);
        click(f.importbtn);
        if (c.message.isEmpty()) {
            EXPECT_EQ(msgs->shown().size(), before) << "no question over a lesson without a course";
        } else {
            ASSERT_FALSE(msgs->empty());
            EXPECT_EQ(msgs->last().text, c.message);
        }
        EXPECT_EQ(f.lessons->rowCount(), 2);
        click(f.toolbar1->savebtn);
        // The original keys 1 and 2 show that the lessons were kept, not deleted and entered
        // again.
        EXPECT_EQ(stored(), (Strings{"1:1::C01:::0:0", "2:2:::::0:0"}));
        EXPECT_EQ(imaxno("S00001"), "2");
    }
}

// No to the question over a lesson with a course leaves everything; outside adding or
// editing the import says so.
TEST_P(ClassimportTest, QuestionOnlyOverALessonWithACourse)
{
    twoLessons();
    SchclassForm f;
    ASSERT_TRUE(test::showAndActivate(f));
    click(f.importbtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_EQ(msgs->last().text, QStringLiteral("此功能必須在新增或修改狀態下才可執行!"));
    click(f.toolbar1->editbtn);
    msgs->answer(core::kAnswerNo);
    click(f.importbtn);
    EXPECT_EQ(msgs->last().text, QStringLiteral("此排課單已有資料,是否刪除重新抓入"));
    // A No ends the import before its window is opened.
    EXPECT_FALSE(opened.contains(QStringLiteral("classimport")));

    // A new schedule has no lesson: no question, only the closing report.
    click(f.toolbar1->undobtn);
    click(f.toolbar1->newbtn);
    const std::size_t before = msgs->shown().size();
    answerImport(writeFile(QStringLiteral("one.csv"), "h\n1,2024.05.06\n"));
    click(f.importbtn);
    // Exactly one more message proves both halves: the report was shown and no question came
    // before it.
    ASSERT_EQ(msgs->shown().size(), before + 1);
    EXPECT_EQ(msgs->last().text, QStringLiteral("匯入完成\n讀入 1 筆:匯入 1 筆,未匯入 0 筆"));
    ASSERT_EQ(f.lessons->rowCount(), 1);
    // A new schedule has used no key yet, so its first lesson gets 1.
    EXPECT_EQ(db::asInt(f.lessons->value("pkno")), 1);
}

// Every line read is either a lesson or named with the reason it was not imported, under
// every kind of line end, and the closing report adds up; a file of which no line can be
// taken leaves the lessons as they were. The window stays open over the lines named.
TEST_P(ClassimportTest, LinesNotImportedAreNamedAndTheReportAddsUp)
{
    const QStringList mixed{
        QStringLiteral("h"),
        QStringLiteral("1,2024.05.06,0900"),
        QStringLiteral("2,,1000"),
        QStringLiteral("0,2024.05.07"),
        QStringLiteral("3,\"2024.05.08,1100"),
        QStringLiteral("4,2024/13/45"),
        QStringLiteral("5,2024.05.09,1200"),
        QStringLiteral("abc,2024.05.10"),
    };
    const Strings mixedNotes{
        "3|日期空白或無法辨識,本行未匯入|",
        "4|項次為0或不是數字,本行未匯入|0",
        "5|引號未結束,本行未匯入|3,\"2024.05.08,1100",
        "6|日期空白或無法辨識,本行未匯入|2024/13/45",
        "8|項次為0或不是數字,本行未匯入|abc",
    };
    // Unlike a file with only a header, which empties the schedule, a file whose lines are all
    // refused changes nothing.
    const QStringList refused{QStringLiteral("h"), QStringLiteral("0,2024.05.07"),
                              QStringLiteral("1,\"x")};
    struct Case {
        const char* what;
        QStringList lines;
        const char* end;
        QString report;
        Strings notes;   // line|reason|text read
        Strings lessons; // after the save
    } const cases[] = {
        {"CR LF", mixed, "\r\n", QStringLiteral("匯入完成\n讀入 7 筆:匯入 2 筆,未匯入 5 筆"),
         mixedNotes, Strings{"1:3:0900::::0:0", "2:4:1200::::0:0"}},
        {"LF", mixed, "\n", QStringLiteral("匯入完成\n讀入 7 筆:匯入 2 筆,未匯入 5 筆"), mixedNotes,
         Strings{"1:3:0900::::0:0", "2:4:1200::::0:0"}},
        {"CR", mixed, "\r", QStringLiteral("匯入完成\n讀入 7 筆:匯入 2 筆,未匯入 5 筆"), mixedNotes,
         Strings{"1:3:0900::::0:0", "2:4:1200::::0:0"}},
        {"no line can be taken", refused, "\r\n",
         QStringLiteral("未匯入任何資料,排課明細未變更\n讀入 2 筆:匯入 0 筆,未匯入 2 筆"),
         Strings{"2|項次為0或不是數字,本行未匯入|0", "3|引號未結束,本行未匯入|1,\"x"},
         Strings{"1:1::C01:::0:0", "2:2:::::0:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        twoLessons();
        const QString path = writeFile(QStringLiteral("lessons.csv"),
                                       c.lines.join(QLatin1String(c.end)).toUtf8() + c.end);
        SchclassForm f;
        ASSERT_TRUE(test::showAndActivate(f));
        click(f.toolbar1->editbtn);
        msgs->answer(core::kAnswerYes);
        Strings notes;
        bool stayedOpen = false;
        // The list of refused lines is read here, while the window is open. Capturing by reference
        // works because the driver runs within the click below, in the same pass of the loop.
        drivers["classimport"] = [&](Stdforms& s) {
            auto& w = static_cast<Classimport&>(s);
            test::showAndActivate(w);
            test::typeInto(w.path, path);
            click(w.importbtn);
            stayedOpen = w.isVisible() && w.notes->isVisible();
            if (&c == &cases[0])
                framework::takeShots(&w, QStringLiteral("classimport-refused"));
            for (int r = 0; r < w.notes->rowCount(); ++r)
                notes.push_back((w.notes->item(r, 0)->text() + u'|' + w.notes->item(r, 1)->text() +
                                 u'|' + w.notes->item(r, 2)->text())
                                    .toStdString());
            // Leaving by this button after an import keeps the lessons already taken, as the rows
            // stored after the save show.
            click(w.quitbtn);
        };
        click(f.importbtn);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(msgs->last().text, c.report);
        EXPECT_EQ(notes, c.notes);
        click(f.toolbar1->savebtn);
        EXPECT_EQ(stored(), c.lessons);
    }
}

// The TEST_P bodies above run only through this line, once for each storage engine.
MEMBERPOS_BOTH_ENGINES(ClassimportTest);
