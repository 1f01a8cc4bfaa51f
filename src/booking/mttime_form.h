#pragma once
// The time-slot form `mttime` ("時段建立系統", heading "時段建立"): every slot of mttime_v
// in one grid, edited through the single-table toolbar that the pictures drive, with an
// entry panel over the grid.
//
// Rows are written one at a time: the row the cursor leaves is stored at once (a blank
// row left behind too, until a save drops it), so 還原 only gives up the row still being
// typed in. A new row takes its key when it is written, under the table's file lock,
// above every key stored and every key this form handed out, so two workstations never
// give one key twice. 存檔 drops the rows whose code is blank and writes the pending row.
#include "framework/stdforms.h"
#include "framework/tabletoolbar.h"
#include "masters/record_form_decls.h"

#include <QPointer>
#include <QVariantList>

#include <cstdint>

namespace memberpos::input {
class KeyboardTarget;
} // namespace memberpos::input

namespace memberpos::booking {

class Mttime;

class MttimeCmdmenu2 : public framework::Cmdmenu2 {
    Q_OBJECT

public:
    explicit MttimeCmdmenu2(Mttime* form);
    void editClick() override;
    void saveClick() override;
    void abortClick() override;

private:
    Mttime* form_;
};

class Mttime : public framework::Stdforms {
    Q_OBJECT

public:
    // args: none, or the menu's function and row (33, 1) in the per-function rights mode.
    Mttime(QWidget* parent, const QVariantList& args);

    MttimeCmdmenu2* cmd;
    input::PictureBar* toolbar;   // first, edit, save, undo, panel, page up, page down, last
    input::PictureBar* detailBar; // delete, close panel, copy, insert, the four moves
    input::PictureBar* funbar;    // keyboard, close
    input::PictureButton* editImage;
    input::PictureButton* saveImage;
    input::PictureButton* abortImage;
    input::PictureButton* panelImage;
    input::PictureButton* keyboardImage;
    input::PictureButton* closeImage;
    input::PictureButton* deleteImage;
    input::PictureButton* closePanelImage;
    input::PictureButton* copyImage;
    input::PictureButton* insertImage;
    framework::Xbrowse* list;
    db::View* slotRows = nullptr; // mttime_v

    QFrame* panel;
    framework::Stextbox* panelCode;
    QLabel* panelKey; // 序
    framework::Stextbox* panelStart;
    framework::Stextbox* panelEnd;
    framework::Stextbox* panelRem;
    QPushButton* panelOk;
    QPushButton* panelCancel;

    std::int64_t pimaxno() const { return pimaxno_; }
    bool panelOpen() const;
    void openPanel();
    void closePanel();
    void clearPanel();
    void panelConfirm();
    void deleteRow();
    void copyRow();
    void insertRow();
    void moveList(int how); // 0 first, 1 page up, 2 page down, 3 last
    void refreshList();

    // Writes the rows that carry changes (the row the cursor left), new ones keyed under
    // the table's lock; false, with the message shown and the list read again, when the
    // write failed.
    bool writePending();
    // Keys every new row above every key stored and handed out; the caller holds the
    // table's lock.
    void keyNewRows();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void placeLayout();
    void followState();
    void loadPanel(int position);
    void rowEntered(int row);
    void keyboard();

    std::int64_t pimaxno_ = 0;
    int shownRow_ = -1;
    bool moving_ = false;
    input::KeyboardTarget* keyboard_ = nullptr;
};

void registerMttimeForm();

} // namespace memberpos::booking
