#pragma once
// The point-change note form `chgpoint` ("點數異動處理系統"): notes that add points to or
// take them from one card by hand, in note-number order, through the picture toolbar of
// the touch maintenance forms. What it adds to the framework:
//   numbers   a serial note number is shown at 新增 and taken at the save, before the
//             save's transaction (a failed save leaves a gap); or the user types it;
//   checks    the card must be opened, not lost and not past its last valid day, in that
//             order;
//   balances  the save, the edit and the deletion move the card's balance (and its
//             per-item row) by the note's worth in the transaction that writes the note
//             (balances.h);
//   chip mode the card in the reader can be read into the card field; after a new note
//             the card's new balance is written to it (disppoint2); a note is neither
//             edited nor deleted then, since the card would no longer match its notes.
#include "framework/cmdmenu.h"
#include "framework/stdforms.h"
#include "masters/record_form_decls.h"
#include "touchkit/touchform.h"

#include <QString>
#include <QVariantList>

namespace memberpos::points {

class Chgpoint : public framework::Stdforms, public touchkit::TouchBars {
    Q_OBJECT

public:
    // args: the menu's function and row in the per-function rights mode.
    Chgpoint(QWidget* parent, const QVariantList& args);

    framework::Cmdmenu* cmd;
    QLabel* titleLabel;

    framework::Fgetkey* tradeno;
    framework::Getkey* datadate;
    framework::Fgetkey* vipno;
    framework::Getkey* ctmno;
    framework::Getkey* ctmname;
    framework::Fgetkey* ovipno;
    framework::Getkey* octmno;
    framework::Getkey* octmname;
    framework::Getkey* pointqty;
    framework::Fgetkey* pgoodno;
    framework::Getkey* source;
    QLabel* remarkLabel;
    framework::Textget* remark;

    input::PictureButton* datadateImage;
    input::PictureButton* vipnoSearch;
    input::PictureButton* ovipnoSearch;
    input::PictureButton* pgoodnoSearch;
    input::PictureButton* chipReadImage;

    db::View* rows = nullptr;

    // Note numbers generated from the counter (M/307 '0'), not typed.
    static bool generatedNumbers();
    // Chip mode: chip cards on and the counter's own reader in use.
    static bool chipMode();
    // The next note number the counter gives; `take` advances it.
    QString nextNumber(bool take);

    void placeControls(int width, int height);
    // Makes current the first note of this number (the first note when none).
    void showRow(const QString& number);
    void query();
    void pickInto(framework::Fgetkey* field, const char* form, int width);
    void showNames();
    // The owner of the card in `card` (vipno or ovipno) into its member field.
    void fillOwner(framework::Fgetkey* card);
    void leaveInputs();
    // The chip read picture: the card in the reader into the card field.
    void readChip();

private:
    // Notes are stored and deleted with the card balances they change (balances.h); a
    // chip card's notes are not edited.
    bool mayEdit();
    void storeNote();
    void removeNote();
    void followState();
};

void registerChgpointForms();

} // namespace memberpos::points
