#pragma once
// The account-item form `costi` ("科目檔資料管理系統"): the whole list of account items
// (`costi_v`) edited at once as one document through the single-table toolbar, which the
// touch pictures drive, with an entry panel beside the list.
//
// Every save writes the list and rebuilds the three-to-a-row table `costi3` from `costi`
// as stored after those writes, in the same transaction, so items another workstation
// added reach the quick entry's tiles too. The save is optimistic: a row another
// workstation changed or removed since it was read fails the save, nothing is stored and
// the list stays as typed, in the edit state.
//
// Row keys (`pkno`) come from the form's counter: one more than the larger of the largest
// key stored at opening (or handed out since) and the largest key in the list; a key once
// handed out is not handed out again while the form is open. At the save, under the
// table's file lock, a new row whose key another workstation stored meanwhile takes the
// next key free on file.
#include "cash/costi3.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "framework/tabletoolbar.h"

#include <QVariantList>

#include <cstdint>
#include <memory>

namespace memberpos::input {
class KeyboardTarget;
class PictureBar;
} // namespace memberpos::input

namespace memberpos::cash {

class CashPictures;
class Costi;
class NameLookup;

// The function number of the account-item form among the rights.
inline constexpr int kCostiFunction = 50;

class CostiCmdmenu2 : public framework::Cmdmenu2 {
    Q_OBJECT

public:
    explicit CostiCmdmenu2(Costi* form);
    void editClick() override;
    void saveClick() override;
    void abortClick() override;

private:
    Costi* form_;
};

class Costi : public framework::Stdforms {
    Q_OBJECT

public:
    // args: none, or the menu's function number and column (50, 1).
    Costi(QWidget* parent, const QVariantList& args);
    ~Costi() override;

    CostiCmdmenu2* cmd;
    CashPictures* toolbar;       // itop ipageup ipagedown iend ieditbtn isavebtn iabortbtn idetail
    input::PictureBar* entryBar; // idelbtn, copy, insert, the moves, close panel
    CashPictures* funbar;        // iclosebtn helpbtn teachbtn keyboardbtn ishowbtn
    input::PictureButton* editImage;
    input::PictureButton* saveImage;
    input::PictureButton* abortImage;
    input::PictureButton* detailImage;
    input::PictureButton* closeImage;
    input::PictureButton* keyboardImage;
    input::PictureButton* showImage;
    input::PictureButton* delImage;
    input::PictureButton* copyImage;
    input::PictureButton* insertImage;
    input::PictureButton* closePanelImage;
    framework::Xbrowse* list;
    db::View* items = nullptr;   // costi_v
    db::View* layout3 = nullptr; // costi3_v

    // The entry panel.
    QFrame* panel;
    framework::Stextbox* panelCode;
    framework::Stextbox* panelName;
    framework::Fgetkey* panelMember;
    QLabel* panelMemberName;
    framework::Stextbox* panelKey; // 序
    input::PictureButton* memberSearch;
    input::PictureButton* panelOk;
    input::PictureButton* panelClear;

    std::int64_t pimaxno() const { return pimaxno_; }
    bool panelOpen() const;

    void openPanel();
    void closePanel();
    void panelConfirm();
    void clearPanel();
    void deleteLine();
    void copyLine();
    void insertLine();
    void moveList(int how); // 0 first, 1 page up, 2 page down, 3 last
    void refreshList();

    // The next row key (see the header).
    std::int64_t nextKey();
    // Keys every keyless row of the list, in list order.
    void keyLooseRows();
    // The list's rows in list order, as the rebuild takes them.
    std::vector<std::int64_t> listKeys();
    // Writes the list and the rebuilt costi3 in one transaction; true when stored.
    bool storeList(QString& note);
    // Raises the counter past every key stored.
    void noteStoredKeys(std::int64_t largest) { pimaxno_ = std::max(pimaxno_, largest); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The entry panel `Container1`: the item's code, name and member, confirm and clear.
    void buildPanel();
    void placeLayout();
    void followState();
    void loadPanel(int position);
    void showPanelMember();

    std::int64_t pimaxno_ = 0;
    std::unique_ptr<NameLookup> members_;
    input::KeyboardTarget* keyboard_ = nullptr;
    bool loading_ = false;
};

// Rebuilds costi3 from costi as it stands on `connection` (inside the caller's
// transaction): the stored items, those of `listOrder` first in that order, the rest by key.
void rebuildCosti3(db::Connection& connection, const std::vector<std::int64_t>& listOrder);

void registerCostiForm();

} // namespace memberpos::cash
