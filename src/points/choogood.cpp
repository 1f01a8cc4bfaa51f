/*
 * Shows a caller's goods table with tick marks and answers the ticked codes as one text. The
 * caller passes a pointer to a GoodsChoiceVars, through which the form both reads the table and
 * returns lcGoodlist. Ticks set by the select-all and untick-all pictures go straight into that
 * table. The ways out differ: the OK picture writes the text, the close picture empties it, and
 * the panel's buttons leave it alone.
 */
#include "points/choogood.h"

#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "input/touchwidgets.h"
#include "points/batch_parts.h"
#include "points/messages.h"
#include "points/retpoint_grid.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace memberpos::points {

// Joins the codes of the rows whose chkmk is 1, in table order. With A1 and A3 ticked and A2 not,
// the answer is "A1,A3"; with no ticks it is empty.
QString tickedGoods(const GridTable& list)
{
    QStringList codes;
    for (int r = 0; r < list.rows(); ++r)
        if (db::asInt(list.value(r, "chkmk")) == 1)
            codes << list.text(r, "goodno");
    return codes.join(u',');
}

Choogood::Choogood(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("stdforms"), parent)
{
    // Only the pointer is kept, so the caller's variables must outlive the form. Without a usable
    // argument vars_ keeps its initial value, which must not be null since it is dereferenced
    // unchecked below.
    if (!args.isEmpty() && args.front().canConvert<GoodsChoiceVars*>())
        if (auto* given = args.front().value<GoodsChoiceVars*>())
            vars_ = given;
    setWindowTitle(core::text(msg::choogoodCaption));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    pxytype = 5;
    constexpr int width = 720;
    constexpr int height = 600;
    touchkit::touchDialogTitle(this, core::text(msg::choogoodTitle), width - 32);

    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid1"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(40);
    // Without a table the grid gets no model and model_ stays unset; tickAll() and moveTo() allow
    // for that.
    if (vars_->cTaliasG) {
        model_ =
            new GridTableModel(*vars_->cTaliasG,
                               {{QStringLiteral("chkmk"), QStringLiteral("選擇"), 60, true, true},
                                {QStringLiteral("goodno"), QStringLiteral("貨品代號"), 160},
                                {QStringLiteral("goodname"), QStringLiteral("貨品名稱"), 280},
                                {QStringLiteral("kindno"), QStringLiteral("類別"), 150}},
                               0, this);
        grid->setModel(model_);
        for (int i = 0; i < model_->columnCount(); ++i)
            grid->setColumnWidth(i, model_->column(i).width);
    }
    allChoice = touchkit::image(this, "allchoice", "allchoice.jpg", msg::selectAll);
    allCancel = touchkit::image(this, "allcancel", "allcancel.jpg", msg::untickAll);
    okImage = touchkit::image(this, "okimage", "ok.png", msg::ok);
    delImage = touchkit::image(this, "delimage", "del.png", msg::close);
    topImage = touchkit::image(this, "top_2", "top_2.png", msg::first);
    backImage = touchkit::image(this, "back_2", "back_2.png", msg::pageUp);
    nextImage = touchkit::image(this, "next_2", "next_2.png", msg::pageDown);
    bottomImage = touchkit::image(this, "bottom_2", "bottom_2.png", msg::last);
    panelFirst = captionedButton(this, "cmdtop", msg::first);
    panelPageUp = captionedButton(this, "cmdpageup", msg::pageUp);
    panelPageDown = captionedButton(this, "cmdpagedown", msg::pageDown);
    panelLast = captionedButton(this, "cmdbottom", msg::last);
    panelOk = captionedButton(this, "Command1", msg::ok);
    panelCancel = captionedButton(this, "Command2", msg::cancel);

    constexpr int x = 16;
    int y = 60;
    int px = x;
    // Eight pictures at steps of 86 start at 16 and end at 700, inside the right margin at 704.
    for (input::PictureButton* p :
         {allChoice, allCancel, topImage, backImage, nextImage, bottomImage, okImage, delImage}) {
        p->setGeometry(px, y, 82, 48);
        px += 86;
    }
    y += 56;
    // The height comes to 600 - 116 - 16 - 52 = 416, so the grid ends at 532, 8 above the panel
    // buttons at 540.
    grid->setGeometry(x, y, width - 32, height - y - 16 - 52);
    y = height - 16 - 44;
    px = x;
    for (QPushButton* b :
         {panelFirst, panelPageUp, panelPageDown, panelLast, panelOk, panelCancel}) {
        b->setGeometry(px, y, 100, 44);
        px += 106;
    }
    setFixedSize(width, height);

    connect(allChoice, &QToolButton::clicked, this, [this] { tickAll(true); });
    connect(allCancel, &QToolButton::clicked, this, [this] { tickAll(false); });
    connect(okImage, &QToolButton::clicked, this, [this] {
        // Written before accept(), so the text is ready when the caller gets control back.
        vars_->lcGoodlist = vars_->cTaliasG ? tickedGoods(*vars_->cTaliasG) : QString();
        accept();
    });
    connect(delImage, &QToolButton::clicked, this, [this] {
        // Empties the answer only; the ticks in the table stay as they are.
        vars_->lcGoodlist.clear();
        reject();
    });
    // Pictures and panel buttons share the move codes: 0 first, 1 page up, 2 page down, 3 last.
    const std::pair<QAbstractButton*, int> moves[] = {
        {topImage, 0},   {backImage, 1},   {nextImage, 2},     {bottomImage, 3},
        {panelFirst, 0}, {panelPageUp, 1}, {panelPageDown, 2}, {panelLast, 3}};
    for (const auto& [b, to] : moves)
        connect(b, &QAbstractButton::clicked, this, [this, to = to] { moveTo(to); });
    // The panel's own answers and a double-click on a code leave the caller's text.
    connect(panelOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(panelCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // Column 1 is the goods code. Column 0 holds the ticks, and a quick double tap there must
        // not close the form.
        if (i.isValid() && i.column() == 1)
            accept();
    });
    start();
    moveTo(0);
}

Choogood::~Choogood()
{
    // Detaches the view before the child objects are destroyed, so that it cannot reach the model
    // during teardown. This does not delete the model, which belongs to the form.
    grid->setModel(nullptr);
}

void Choogood::tickAll(bool on)
{
    // The constructor made model_ for this same pointer, so a table found here implies a model.
    // That holds only while the caller does not set cTaliasG after opening.
    GridTable* list = vars_->cTaliasG;
    if (!list)
        return;
    for (int r = 0; r < list->rows(); ++r)
        list->set(r, "chkmk", std::int64_t{on ? 1 : 0});
    // The rows were changed directly in the table, not through the model, so the model has to be
    // told before the grid shows the new ticks.
    model_->refresh();
    moveTo(0);
}

void Choogood::moveTo(int to)
{
    // Without a model the row count is passed as 0.
    moveGridRow(grid, model_ ? model_->rowCount() : 0, to, 1);
}

void registerChoogood()
{
    framework::registerFormClass<Choogood>(QStringLiteral("choogood"));
}

} // namespace memberpos::points
