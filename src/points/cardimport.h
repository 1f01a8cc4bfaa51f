#pragma once
// The card-machine top-up import `cardimport` ("整批匯入作業"): the import program reads a
// card machine's file into a grid (getimpfile.h), the user may look and edit, and the save
// writes every grid row as a point-change note with its points on the card, in one
// transaction; the note numbers are taken before it. Rows are not checked against the
// cards, members or goods: a row whose card is not on file gets its note and moves no
// balance. Only card balances change.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/db/connection.h"
#include "platform/text/decimal.h"

#include <QVariantList>

#include <memory>
#include <string>
#include <vector>

namespace memberpos::points {

class GridTable;
class GridTableModel;

struct ImportNote {
    std::string tradeno;
    std::string datadate;
    std::string vipno;
    std::string ctmno;
    std::string goodno;
    text::Decimal pointqty;
};
// Writes the notes and their card balances in one transaction; throws db::DbError when a
// write fails, and nothing stays then.
void saveImport(db::Connection& connection, const std::vector<ImportNote>& notes);

class Cardimport : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the menu's function and row in the per-function rights mode (not used).
    Cardimport(QWidget* parent, const QVariantList& args);
    ~Cardimport() override;

    framework::Getkey* path;
    input::PictureButton* pathPick;
    QTableView* grid;
    QPushButton* readButton;
    QPushButton* saveButton;
    QPushButton* closeButton;
    QPushButton* clearButton; // hidden, run by its picture
    input::PictureButton* closeImage;
    input::PictureButton* helpImage;
    input::PictureButton* teachImage;
    input::PictureButton* keyboardImage;
    input::PictureButton* saveImage;
    input::PictureButton* topImage;
    input::PictureButton* pageUpImage;
    input::PictureButton* pageDownImage;
    input::PictureButton* endImage;
    input::PictureButton* readImage;
    input::PictureButton* clearImage;

    GridTable& table() const { return *table_; }
    // The watchdog of the import program (tests shorten it).
    int programTimeoutMs = 5000;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void read();
    void save();
    void clearGrid();
    void pickFile();
    void keyboard();
    void moveTo(int to);
    void leave();
    // One row per date and card, the first read, ordered by date text and card.
    void keepOnePerDay();

    std::unique_ptr<GridTable> table_;
    GridTableModel* model_ = nullptr;
    bool pathFocused_ = false;
};

void registerCardimport();

} // namespace memberpos::points
