#pragma once
// The schedule import `classimport` ("排課資料匯入"): the lessons of the schedule being
// added or edited replaced, in the schedule form's buffers only, by the lines of a
// comma-separated file (a title line first, fifteen values a lesson; CR LF, LF or CR end
// a line). Nothing is stored until the schedule is saved; a file that cannot be read or
// decoded changes nothing. A line the save would drop (a lesson numbered 0 or without a
// number, or without a date that reads) or whose quote does not close is not imported;
// each is named with its reason, and the closing report adds up: lines read = lessons
// imported + lines not imported. A file none of whose lines can be imported leaves the
// lessons as they were.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QString>
#include <QVariantList>

#include <vector>

namespace memberpos::courses {

// What reading a file gave: the lessons, or why there are none to take.
enum class ImportOutcome { Imported, NoneImported, Missing, Unreadable, Undecodable };

// Why a line of the file was not imported.
enum class LessonNoteKind {
    QuoteOpen,  // a quoted value that does not close
    Unnumbered, // a lesson number of 0, or none
    Undated,    // no date, or one that does not read under the date type
};
struct LessonNote {
    int line = 0; // the file's line (the title line is line 1)
    LessonNoteKind kind = LessonNoteKind::Undated;
    QString text; // the text read: the value, or the line of an unclosed quote
};

struct LessonImport {
    ImportOutcome outcome = ImportOutcome::Imported;
    int badLine = 0; // Undecodable: the line that could not be decoded
    // Lines read, and of them the lessons imported: read == imported + notes.size().
    int read = 0;
    int imported = 0;
    std::vector<LessonNote> notes; // in line order
};

// Replaces every lesson of `lessons` by the lines of the file at `path` that can be
// imported; the lessons stay as they were unless it answers Imported.
LessonImport importLessonFile(db::View& lessons, const QString& path, QChar dateType);

class Classimport : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the schedule form's lesson view (db::View*).
    Classimport(QWidget* parent, const QVariantList& args);

    QLineEdit* path;        // 匯入檔案路徑及名稱
    QToolButton* browse;    // the file dialog
    QToolButton* importbtn; // 匯入資料
    QToolButton* quitbtn;   // 結束作業
    // The lines of the last import that were not imported: line, reason, text read. Shown
    // only when there are any; the window then stays open over them.
    QTableWidget* notes;

    void runImport();

private:
    void chooseFile();
    void showNotes(const LessonImport& result);

    db::View* lessons_ = nullptr;
};

void registerClassimport();

} // namespace memberpos::courses
