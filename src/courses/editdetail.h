#pragma once
// The lesson editor `editdetail` ("排課建立"): the current lesson of the schedule form in
// labelled fields. It works on the schedule form's own buffers (its header and lesson
// views, handed over when it opens): every change goes straight into the current lesson,
// and only the schedule form's save or undo decides what becomes of it. New, copied and
// inserted lessons take their keys from the schedule's imaxno, never given twice.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QPointer>
#include <QVariantList>

#include <cstdint>

namespace memberpos::courses {

class Editdetail : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the schedule's header view and its lesson view (db::View*).
    Editdetail(QWidget* parent, const QVariantList& args);

    framework::Stextbox* datadate;
    framework::Getkey* btime;
    framework::Getkey* etime;
    framework::Fgetkey* goodno;
    QLabel* goodname;
    framework::Fgetkey* salesno;
    QLabel* salesname;
    framework::Getkey* croom;
    framework::Getkey* rem;
    framework::Getkey* overt;
    framework::Chkbox* sub;
    framework::Chkbox* hdkind;
    framework::Chkbox* early;
    framework::Chkbox* spp;

    input::PictureButton* goodsPick;
    input::PictureButton* staffPick;
    input::PictureButton* calendarbtn;
    input::PictureButton* clearbtn;
    input::PictureButton* okbtn;
    input::PictureButton* closebtn;
    QPushButton* exitbtn; // 離　開
    input::PictureButton* keybtn;
    input::PictureButton* delLineBtn;
    input::PictureButton* copyLineBtn;
    input::PictureButton* insLineBtn;

    db::View* head() const { return head_; }
    db::View* lessons() const { return lessons_; }

    // The commands (each first leaves the field being typed in, which must accept its value).
    void newLesson();
    void deleteLesson();
    void copyLesson();
    void insertLesson();
    void clearLesson();
    void closeEditor();
    void keyboard();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Writes the fields into the current lesson; false when the field being left refused
    // its value.
    bool leaveFields();
    void store();
    void load();
    void showNames();
    std::int64_t nextKey();
    void pickCode(bool goods);
    void pickDate();

    db::View* head_ = nullptr;
    db::View* lessons_ = nullptr;
    QPointer<QLineEdit> target_;
};

void registerEditdetail();

} // namespace memberpos::courses
