#pragma once
// The phrase lists: the form `phrase` ("片語資料建立系統") over the headers `phmst_v` and
// their lines `phrase_v`, and the phrase picker `lookphrase` that the phrase inputs of the
// framework open over the phrases they gathered.
//
// A line's key (`pkno`) is the header's `imaxno` + 1, handed out when the line is made
// (by the grid, the row buttons, the detail bar or the line-entry panel) and never
// changed or given again, so the keys of deleted lines leave gaps. Blank lines are dropped
// when the list is saved; the saved lines come back in text order.
#include "framework/cmdmenu.h"
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"

#include <QVariantList>

#include <cstdint>

namespace memberpos::input {
class PictureBar;
} // namespace memberpos::input

namespace memberpos::masters {

// The width of a phrase text (phrase.phrasename) in Big5 bytes.
inline constexpr int kPhraseWidth = 60;

class PhraseForm : public framework::Stdforms {
    Q_OBJECT

public:
    // args: none, or the rights row and column (20, 1).
    explicit PhraseForm(QWidget* parent = nullptr, const QVariantList& args = {});

    framework::Cmdmenu* cmdmenu1;
    framework::Fpointer* fpointer1;
    input::Toolbar1* toolbar1;
    input::Funbar* funbar;
    input::PictureButton* detailbtn; // opens the line-entry panel
    framework::Fgetkey* title;       // 標題
    framework::Stextbox* datadate;   // 建檔日期
    QToolButton* calendarbtn;
    framework::Xbrowse* xbrowse1;
    db::View* head;
    db::View* items;

    // The line-entry panel and the detail bar shown in the toolbar's place meanwhile.
    QFrame* panel;
    framework::Stextbox* panelText; // 片語內容
    QLabel* panelKey;               // 序
    QPushButton* panelOk;           // 確定
    QPushButton* panelClear;        // 取消
    input::PictureBar* detailBar;
    input::PictureButton* delLineBtn;
    input::PictureButton* closePanelBtn;
    input::PictureButton* copyLineBtn;
    input::PictureButton* insLineBtn;
    input::PictureButton* firstLineBtn;
    input::PictureButton* pageUpBtn;
    input::PictureButton* pageDownBtn;
    input::PictureButton* lastLineBtn;

    std::int64_t panelKeyValue() const { return panelKey_; }
    bool panelOpen() const;

    // The detail picture: the panel in the add and edit states, the stop message otherwise.
    void openPanel();
    void closePanel();
    // 確定 and 取消 of the panel.
    void panelConfirm();
    void clearPanel();

    // The next line key of the list (imaxno + 1, stored back in the header).
    std::int64_t nextKey();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A save drops the blank lines and writes the title into every line.
    bool checkSave();
    void loadPanel(int position);
    void lineClicked(int row, int column);
    void deleteLine();
    void copyLine();
    void insertLine();
    void moveLines(int how);
    void pickDate();

    std::int64_t panelKey_ = 0;
    QWidget* detailPicture_ = nullptr;
};

// The phrase picker over the phrases the input gathered (the scratch table named by the
// fourth argument): a tap answers the phrase trimmed, OK and Enter as stored (60 Big5
// bytes), both cancels "NOSHOW".
framework::PickerSpec lookphraseSpec();

void registerPhraseForms();

} // namespace memberpos::masters
