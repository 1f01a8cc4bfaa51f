#pragma once
// The counter's class check-in `csfront` ("會員課程處理視窗"), opened from the counter's day
// panel with the card of the open sale: the lessons of a chosen date and schedule kind are
// listed, and OK books the current one as an attendance bill of its own ("前台補課"),
// deducting its points from the card, then closes. The counter's open sale is not touched.
// A card that the card table lacks is refused: it would be a lesson without a member and
// without a deduction.
#include "courses/attendance.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "sync/cloudlink.h"

#include <QVariantList>

#include <vector>

namespace memberpos::courses {

class Csfront : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the card of the counter's open sale (its lcVipno).
    Csfront(QWidget* parent, const QVariantList& args);

    bool pconnectpmk() const { return links_.points.isUp(); }

    QLineEdit* dateBox; // 選課日期
    QLineEdit* kindBox; // 排課類別
    QPushButton* calendarButton;
    QPushButton* kindButton;
    QPushButton* searchButton;
    QPushButton* keyboardButton;
    QTableWidget* lessonList;
    QPushButton* firstButton;
    QPushButton* pageUpButton;
    QPushButton* pageDownButton;
    QPushButton* lastButton;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void search();
    void book();
    void pickKind();
    void pickDate();
    void keyboard();

    QString card_;
    sync::CounterLinks links_;
    // The last booking's save, whose answer was not known yet (looked up by the next OK).
    std::optional<SavedAttendance> unconfirmed_;
    std::vector<Lesson> lessons_;
    QLineEdit* lastField_ = nullptr;
};

void registerCsfront();

} // namespace memberpos::courses
