#pragma once
// The goods multi-select `choogood` ("貨品資料選擇視窗"): the caller's list of goods, a
// scratch grid table with the fields chkmk, goodno, goodname and kindno, shown in its
// present order with a tick per row. Its OK picture hands the ticked codes back as one
// text, joined by commas in list order; its close picture hands back an empty text; the
// list panel's own OK and cancel and a double-click on a code close and leave the caller's
// text as it was. The ticks stay in the caller's list either way.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QMetaType>
#include <QString>
#include <QVariantList>

namespace memberpos::points {

class GridTable;
class GridTableModel;

// The caller's variables: the list (cTaliasG) and the answer (lcGoodlist, preset by the
// caller).
struct GoodsChoiceVars {
    GridTable* cTaliasG = nullptr;
    QString lcGoodlist;
};

// The ticked codes of the list, trailing blanks dropped, joined by commas in list order.
QString tickedGoods(const GridTable& list);

class Choogood : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the caller's GoodsChoiceVars*.
    Choogood(QWidget* parent, const QVariantList& args);
    ~Choogood() override;

    QTableView* grid;
    input::PictureButton* allChoice;
    input::PictureButton* allCancel;
    input::PictureButton* okImage;
    input::PictureButton* delImage;
    input::PictureButton* topImage;
    input::PictureButton* backImage;
    input::PictureButton* nextImage;
    input::PictureButton* bottomImage;
    // The list panel's own buttons.
    QPushButton* panelFirst;
    QPushButton* panelPageUp;
    QPushButton* panelPageDown;
    QPushButton* panelLast;
    QPushButton* panelOk;
    QPushButton* panelCancel;

private:
    void tickAll(bool on);
    void moveTo(int to);

    GoodsChoiceVars own_;
    GoodsChoiceVars* vars_ = &own_;
    GridTableModel* model_ = nullptr;
};

void registerChoogood();

} // namespace memberpos::points

Q_DECLARE_METATYPE(memberpos::points::GoodsChoiceVars*)
