#pragma once
// The schedule import `classimport` ("排課資料匯入"): the lessons of the schedule being
// added or edited replaced, in the schedule form's buffers only, by the lines of a
// comma-separated file (a title line first, fifteen values a lesson). Nothing is stored
// until the schedule is saved; a file that cannot be read or decoded changes nothing.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QVariantList>

namespace memberpos::courses {

// What reading a file gave: the lessons, or why there are none to take.
enum class ImportOutcome { Imported, Missing, Unreadable, Undecodable };

// Replaces every lesson of `lessons` by the lines of the file at `path`; the lessons stay
// as they were unless it answers Imported. `badLine` receives the line that could not be
// decoded.
ImportOutcome importLessonFile(db::View& lessons, const QString& path, QChar dateType,
                               int* badLine = nullptr);

class Classimport : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the schedule form's lesson view (db::View*).
    Classimport(QWidget* parent, const QVariantList& args);

    QLineEdit* path;        // 匯入檔案路徑及名稱
    QToolButton* browse;    // the file dialog
    QToolButton* importbtn; // 匯入資料
    QToolButton* quitbtn;   // 結束作業

    void runImport();

private:
    void chooseFile();

    db::View* lessons_ = nullptr;
};

void registerClassimport();

} // namespace memberpos::courses
