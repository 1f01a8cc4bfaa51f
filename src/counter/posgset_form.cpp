/*
 * Builds the window that edits the catalogue pages, the small window that asks for a page number,
 * and the spec of the page picker. The main constructor opens the page table, binds the input
 * fields to its columns and then moves to the first page, so the binder links the current row with
 * what is on screen. A query goes from query() to Posgsetsfmt, which leaves its answer in
 * pkeyvalue, and back to showPage(). These forms are opened by name, so registerPosgsetForms() has
 * to run before they are used.
 */
#include "counter/posgset_form.h"

#include "core/blanks.h"
#include "core/msgbox.h"
#include "counter/messages.h"
#include "framework/fieldbinder.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "framework/rangepicks.h"
#include "framework/uniquekey.h"
#include "input/keypad_messages.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/goods.h"
#include "masters/pickers.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"
#include "touchkit/touch_dialog.h"
#include "touchkit/touchform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace memberpos::counter {

using core::blank;
using core::rightTrimmed;

using framework::kAdding;

namespace {

constexpr int kPosgsetRightsRow = 6;

// A cancelled picker answers the empty text, which the look-up field would write; the
// field keeps what it held when the picker opened instead.
class KeepOnCancel : public QObject {
public:
    // The filter is a child of the field, so Qt deletes the two together and callers need not keep
    // the pointer.
    explicit KeepOnCancel(framework::Fgetkey* field) : QObject(field), field_(field)
    {
        field->text1()->installEventFilter(this);
        connect(field->text1(), &framework::LookupBox::lookupDone, this,
                [this](const QString& answer) {
                    // With "A01" in the field, F2 stores "A01" in before_; a cancel then answers
                    // blank and "A01" is put back. An answer made of blanks counts as a cancel
                    // too.
                    if (blank(answer))
                        field_->setText(before_);
                });
    }

protected:
    // A filter sees the event ahead of the box itself, so the text is noted before the picker can
    // change it. Returning false lets the key or double click go on to the box; returning true
    // would swallow it and the picker would not open.
    bool eventFilter(QObject*, QEvent* e) override
    {
        const bool f2 =
            e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2;
        if (f2 || e->type() == QEvent::MouseButtonDblClick)
            before_ = field_->text();
        return false;
    }

private:
    framework::Fgetkey* field_;
    QString before_;
};

// Both windows take their number field from here, so length, look-up and cancel handling stay the
// same in each.
framework::Fgetkey* pageNumberField(QWidget* parent)
{
    auto* f = new framework::Fgetkey(parent);
    f->setObjectName(QStringLiteral("Fgetkey1"));
    f->setCaption(core::text(msg::lblThno));
    f->setLookup(QStringLiteral("posgset"), QStringLiteral("thno"), QStringLiteral("posgsetn"),
                 QStringLiteral("seekposgset"));
    f->text1()->setMaxLength(kThnoWidth);
    f->label1()->setFixedWidth(96);
    new KeepOnCancel(f);
    return f;
}

} // namespace

// --- the form -------------------------------------------------------------------------------

Posgset::Posgset(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("posgset"), parent)
{
    setWindowTitle(core::text(msg::posgsetCaption));
    setWindowFlag(Qt::FramelessWindowHint, true);
    QFont ff = font();
    ff.setPixelSize(16);
    setFont(ff);
    // These callbacks read members that are filled further down. pages starts as null and is
    // tested for it, but thno and scmdbtn5 have no initial value, so added, saved and left must
    // not run before the constructor has created them.
    declareViews({.master = QStringLiteral("posgset"),
                  .key = QStringLiteral("thno"),
                  .blankKey = msg::thnoMissing,
                  // With no page stored there is nothing to delete.
                  .mayDelete = [this] { return pages && pages->hasRow(); },
                  .saved = [this](bool) { leaveInputs(); },
                  .query = [this] { query(); },
                  .added = [this] { thno->text1()->setFocus(Qt::OtherFocusReason); },
                  .left = [this] { leaveInputs(); }});
    peoffile = QStringLiteral("posgset");
    pxytype = 4;
    // The form keeps just the address of the buffer and does not delete it.
    pages = &framework::openTableBuffer(session(), "posgset", db::Buffering::Row, "posgsetn");

    cmd = new framework::Cmdmenu(this);
    // The catalogue prints nothing.
    framework::refuseToolbarButton(cmd->prnbtn);
    touchkit::takeTouchBars(this, core::text(msg::posgsetCaption));

    // One flat pixel rather than a hidden button, because Qt gives no focus to a hidden widget and
    // leaveInputs() depends on this one taking it.
    auto* park = new QPushButton(QStringLiteral("focus"), this);
    park->setObjectName(QStringLiteral("Scmdbtn5"));
    park->setFlat(true);
    park->setGeometry(0, 0, 1, 1);
    scmdbtn5 = park;

    thno = pageNumberField(this);
    thno->setPmainkey(true);
    // width is the number of characters that can be typed, not pixels: 20 for the name and 4 for
    // the sort key.
    const auto getkey = [this](const char* name, const QString& caption, int width) {
        auto* g = new framework::Getkey(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setCaption(caption);
        g->setLabelWidth(96);
        g->text1()->setMaxLength(width);
        return g;
    };
    thname = getkey("Getkey1", core::text(msg::lblThname), 20);
    tindex = getkey("Getkey2", core::text(msg::lblTindex), 4);

    auto& b = binder();
    b.bind(thno, QStringLiteral("thno"));
    b.bind(thname, QStringLiteral("thname"));
    b.bind(tindex, QStringLiteral("tindex"));
    // One index drives four numberings. For i = 6 the caption is [2-3] (6 / 4 + 1 and 6 % 4 + 1),
    // the control is Fgetkey8, the column goodno7 and the picture slotsearch7. Fgetkey numbers run
    // one ahead of the columns because Fgetkey1 is the page number.
    for (int i = 0; i < kSlots; ++i) {
        const QString caption = QStringLiteral("[%1-%2]").arg(i / 4 + 1).arg(i % 4 + 1);
        framework::Fgetkey* slot =
            masters::goodsCodeField(this, QStringLiteral("Fgetkey%1").arg(i + 2), caption);
        slot->label1()->setFixedWidth(46);
        new KeepOnCancel(slot);
        slotFields[std::size_t(i)] = slot;
        b.bind(slot, QStringLiteral("goodno%1").arg(i + 1));
        slotSearches[std::size_t(i)] = pictures_.addForEditing(
            this, QStringLiteral("slotsearch%1").arg(i + 1), QStringLiteral("seekbtn.jpg"),
            core::text(msg::slotSearch), [this, i] { searchSlot(i); });
    }
    pictures_.followStateOf(this);

    const framework::TouchLayout layout = framework::currentLayout();
    resize(layout.size());
    placeControls(layout.width, layout.height);
    // The move comes before show(), which fills the fields from the current row.
    pages->first();
    b.show();
    start(args);
    // The rights are read, then applied, and the two touch bars are synced last so that they
    // follow the result.
    pUserright = touchkit::touchFormRights(args, kPosgsetRightsRow);
    applyRights();
    toolbar1->sync();
    funbar->sync();
}

// Four columns share the width with five margins. At width 1024, colW is (1024 - 60) / 4 = 241, so
// the columns start at 12, 265, 518 and 771 and the last ends at 1012, one margin from the edge.
void Posgset::placeControls(int width, int height)
{
    constexpr int margin = 12;
    constexpr int rowH = 44;
    constexpr int image = 44;
    const touchkit::TouchFrame frame =
        touchkit::placeTouchFrame(cmd, nav, toolbar1, funbar, funLabel, width, height, margin);
    const int top = frame.top + 12;
    const int colW = (width - 5 * margin) / 4;
    thno->setGeometry(margin, top, 96 + 6 + 150, rowH);
    thname->setGeometry(margin + 96 + 6 + 150 + margin, top, 96 + 6 + 230, rowH);
    // The left edge is the sum of the two fields before it: the name starts at 276, is 332 wide
    // and ends at 608, and one margin more gives 620. A change to either width above must be
    // repeated here.
    const int tindexX = margin + 2 * (96 + 6) + 150 + 230 + 2 * margin;
    tindex->setGeometry(tindexX, top, 96 + 6 + 80, rowH);
    const int slotTop = top + rowH + 16;
    // Five rows share the height left in the frame, but a row step is at least 48, so fields 44
    // high cannot overlap. A free height of 400 gives 80; 200 would give 40 and is raised to 48.
    const int step = std::max(rowH + 4, (frame.bottom - 8 - slotTop) / 5);
    for (int i = 0; i < kSlots; ++i) {
        const int x = margin + (i % 4) * (colW + margin);
        const int y = slotTop + (i / 4) * step;
        slotFields[std::size_t(i)]->setGeometry(x, y, colW - image - 4, rowH);
        slotSearches[std::size_t(i)]->setGeometry(x + colW - image, y, image, rowH);
    }
}

void Posgset::leaveInputs()
{
    scmdbtn5->setFocus(Qt::OtherFocusReason);
}

void Posgset::showPage(const QString& number)
{
    touchkit::showRowByKey(*pages, "thno", number, nav);
    binder().show();
}

// Cancel and an OK on a blank field end alike: showPage() gets an empty number and goes to the
// first page, not back to the page shown before.
void Posgset::query()
{
    // cThno: blank until the query window confirms a number.
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("posgsetsfmt"), {}, this);
    showPage(answer.value_or(QString()));
}

void Posgset::searchSlot(int slot)
{
    db::Session& s = session();
    std::int64_t found = 0;
    const std::string list = masters::goodsContaining(s, {}, found);
    framework::Fgetkey* field = slotFields[std::size_t(slot)];
    if (found == 0) {
        s.close(list);
        core::msgbox(core::text(msg::noGoodsAtAll));
        return;
    }
    const std::optional<QString> chosen =
        framework::openForm(QStringLiteral("lookgood"), {QString::fromStdString(list)}, this);
    // The list is closed after lookgood has returned, since that form is given its name to work
    // on, and before the answer is tested, so a cancelled choice releases it as well.
    s.close(list);
    // No answer, a blank one and the kNoShow mark all leave the slot as it was.
    if (chosen && !blank(*chosen) && chosen->trimmed() != framework::kNoShow) {
        field->setText(chosen->trimmed());
        field->text1()->setFocus(Qt::OtherFocusReason);
    }
}

// --- the query window ------------------------------------------------------------------------

Posgsetsfmt::Posgsetsfmt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("posgsetsfmt"), parent)
{
    (void)args;
    setWindowFlag(Qt::FramelessWindowHint, true);
    // The answer starts empty and within this class confirm() alone fills it.
    pkeyvalue.clear();
    touchkit::startTouchDialog(this, core::text(msg::posgsetsfmtCaption),
                               core::text(msg::posgsetsfmtTitle), 428);

    thno = pageNumberField(this);
    searchImage = new input::PictureButton(QStringLiteral("Image1"), QStringLiteral("seekbtn.jpg"),
                                           core::text(msg::slotSearch), this);
    okImage = new input::PictureButton(QStringLiteral("Image2"), QStringLiteral("okbtn.jpg"),
                                       core::text(input::msg::ok), this);
    cancelImage = new input::PictureButton(QStringLiteral("Image3"), QStringLiteral("exitbtn.jpg"),
                                           core::text(input::msg::cancel), this);
    thno->setGeometry(16, 64, 96 + 6 + 200, 44);
    searchImage->setGeometry(16 + 96 + 6 + 200 + 6, 64, 64, 44);
    // Placed from the right edge of the 460 wide window: OK covers 276 to 356 and cancel 364 to
    // 444, with 16 left over. The 460 must match setFixedSize() below.
    okImage->setGeometry(460 - 16 - 2 * 80 - 8, 130, 80, 56);
    cancelImage->setGeometry(460 - 16 - 80, 130, 80, 56);
    connect(searchImage, &QToolButton::clicked, this, &Posgsetsfmt::seek);
    connect(okImage, &QToolButton::clicked, this, &Posgsetsfmt::confirm);
    connect(cancelImage, &QToolButton::clicked, this, [this] {
        pkeyvalue.clear();
        reject();
    });
    setFixedSize(460, 200);
    start();
}

// The chosen number goes into the field and the window stays open; it becomes the answer when
// confirm() runs.
void Posgsetsfmt::seek()
{
    framework::pickCodeInto(thno, QStringLiteral("seekposgset"), kThnoWidth, this);
}

void Posgsetsfmt::confirm()
{
    // A number typed and not yet checked is checked first, as leaving the field would.
    if (!framework::checkFocusedLookup())
        return;
    const QString number = thno->text();
    // Trailing blanks are cut but leading ones stay, as they are part of the key: " 12  " answers
    // " 12".
    pkeyvalue = blank(number) ? QString() : rightTrimmed(number);
    accept();
}

// --- the page picker -------------------------------------------------------------------------

framework::PickerSpec seekposgsetSpec()
{
    framework::PickerSpec s =
        framework::pickerSpec(QStringLiteral("seekposgset"), core::text(msg::seekposgsetTitle),
                              core::text(msg::seekposgsetTitle), framework::PickerFamily::Seek,
                              framework::PickerChoice::Tap);
    s.viewName = QStringLiteral("posgset_sv");
    framework::PickColumn no{QStringLiteral("thno"), core::text(msg::lblThno), 130};
    framework::PickColumn name{QStringLiteral("thname"), core::text(msg::lblThname), 220};
    name.forwards = true;
    framework::PickColumn order{QStringLiteral("tindex"), core::text(msg::lblTindex), 0};
    order.forwards = true;
    s.columns = {no, name, order};
    // Same width as the field's maximum length, so a picked number fits the field.
    s.resultWidth = kThnoWidth;
    s.size = QSize(520, 480);
    return s;
}

// The names must match the texts used for opening: query() asks for "posgsetsfmt", and the number
// field's look-up for "seekposgset".
void registerPosgsetForms()
{
    framework::registerFormClass<Posgset>(QStringLiteral("posgset"));
    framework::registerFormClass<Posgsetsfmt>(QStringLiteral("posgsetsfmt"));
    framework::registerPickerForm(seekposgsetSpec());
}

} // namespace memberpos::counter
