#pragma once
// The peak-period form `rhtime` ("尖峰時段建立"): a month (rhtime_v) with its lines
// (rhtimei_v) in the grid, driven by the picture toolbar over the record toolbar and the
// navigator, with a line editor panel and the month fill `rhtimein`.
//
//   keys     a line's key comes from the month's imaxno and is never handed out twice
//            until a month fill starts the month anew (keys 1 … n);
//   the save drops lines numbered 0 or undated, orders the rest by their number (equal
//            numbers keep their order), numbers them 1 … n and stores them anew in that
//            order, so the stored order is the number order; the month's day count
//            becomes the line count. A new month's key is checked again under the
//            table's lock inside the save, since the key's index does not refuse it.
//            Two workstations changing one month both move imaxno or its lines, so the
//            later save meets the changed rows and is refused, its buffers kept.
#include "framework/cmdmenu.h"
#include "masters/record_form_decls.h"
#include "touchkit/lines_record_form.h"

#include <QVariantList>

#include <functional>
#include <optional>

namespace memberpos::booking {

// The function row of the peak periods in the per-function rights.
inline constexpr int kRhtimeRightsRow = 40;

// Grid columns of the lines, in order.
enum PeakColumn : int { kPeakLineNo, kPeakDate, kPeakBtime, kPeakEtime, kPeakRem, kPeakPkno };

class RhtimeCmdmenu : public framework::Cmdmenu {
    Q_OBJECT

public:
    using Cmdmenu::Cmdmenu;
    void saveClick() override;
    void printprg() override;
};

class RhtimeForm : public touchkit::LinesRecordForm {
    Q_OBJECT

public:
    // args: none, or a rights row and 1 (the menu's); the rights row is always 40.
    explicit RhtimeForm(QWidget* parent = nullptr, const QVariantList& args = {});

    RhtimeCmdmenu* cmdmenu1;
    framework::Fpointer* fpointer1;
    input::PictureBar* editorPictures; // the line-editor picture (a record image)
    input::PictureBar* fillPictures;   // the month fill picture
    input::PictureButton* editorbtn;
    input::PictureButton* fillbtn;
    framework::Fgetkey* monthno; // 月    份
    framework::Getkey* day;      // 天    數
    QLabel* hint;
    db::View* lines;

    // The line editor panel and its line toolbar.
    QFrame* editor;
    framework::Stextbox* eDate; // 日    期
    framework::Getkey* eBtime;  // 起    時
    framework::Getkey* eEtime;  // 迄    時
    framework::Getkey* eRem;    // 備    註
    QLineEdit* ePkno;           // 序
    QLineEdit* eLineNo;         // 項次
    input::PictureButton* eOk;
    input::PictureButton* eClear;
    input::PictureButton* delLineBtn;
    input::PictureButton* insLineBtn;
    input::PictureButton* copyLineBtn;
    input::PictureButton* firstLineBtn;
    input::PictureButton* pageUpBtn;
    input::PictureButton* pageDownBtn;
    input::PictureButton* lastLineBtn;
    input::PictureButton* closeEditorBtn;

    bool editorOpen() const;

    // The pictures' actions.
    void openLineEditor();
    void closeLineEditor();
    void editorOk();
    void clearEditor();
    void deleteLine();
    void insertLine();
    void copyLine();
    void moveToLine(bool last);
    void pageLines(bool down);
    void fillMonth();
    void search();

    // Before the save: false (said so) when the month has more lines than its count holds
    // or a line's time cannot be read; nothing is changed then.
    bool checkBeforeSave();
    // The save rule on the buffers: the lines ordered, numbered and keyed anew.
    bool arrangeForSave();

private:
    void buildEditor();
    void enteredCell(int row, int column);
    // A row operation of the grid run from the line toolbar; its outcome.
    bool lineOperation(const std::function<bool()>& operation);
    void loadEditor();
    void showLines();
    QString monthKey() const;

    bool loading_ = false;
};

void registerRhtimeForm();

} // namespace memberpos::booking
