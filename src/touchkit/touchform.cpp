/*
 * Holds the building blocks the touch forms and dialogs share: setting up and starting a form,
 * making its bars, titles and fields, placing them, and keeping pictures in step with the form's
 * state. A maintenance form gets its head and bars first, is placed by fixed coordinates worked
 * out from the bars' size hints, and is then started, which loads its rights and refuses the
 * buttons they do not grant. Widgets are made as children of the form or dialog, so Qt deletes
 * them with it and the returned pointers are not the caller's to delete. StatePictures pairs each
 * picture with a rule that is asked both when pictures are enabled and when one is tapped.
 */
#include "touchkit/touchform.h"

#include "framework/cmdmenu.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/remarkbox.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "input/adjustwindow.h"
#include "input/touchwidgets.h"
#include "platform/db/view.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include "core/accounts.h"
#include "core/blanks.h"
#include "core/msgbox.h"

namespace memberpos::touchkit {

QString touchFormRights(const QVariantList& args, int rightsRow)
{
    return core::formOwnRights({rightsRow, args.size() >= 2, true});
}

namespace {

// The 16-pixel type of a touch maintenance form's touch layout.
void touchFont(QWidget* form)
{
    QFont ff = form->font();
    ff.setPixelSize(16);
    form->setFont(ff);
}

} // namespace

void touchFormHead(framework::Stdforms* form, const QString& caption, const QString& table,
                   const QString& key)
{
    form->setWindowTitle(caption);
    touchFont(form);
    form->declareViews(table, key);
    form->peoffile = table;
    form->pxytype = 4;
}

void touchFormHead(framework::Stdforms* form, const QString& caption, framework::FormViews views)
{
    form->setWindowTitle(caption);
    touchFont(form);
    // Copied before `views` is moved from in the next statement; read afterwards, the name could
    // be empty.
    const QString table = views.master;
    form->declareViews(std::move(views));
    form->peoffile = table;
}

void startTouchForm(framework::Stdforms* form, const QVariantList& args,
                    const core::OwnRightsRule& rule, QWidget* cmd, input::Toolbar1* toolbar,
                    input::Funbar* funbar)
{
    // The form starts first and its rights are written after, so the rule given here has the last
    // word on pUserright before the buttons are checked.
    form->start(args);
    form->pUserright = core::formOwnRights(rule);
    for (QAbstractButton* btn : cmd->findChildren<QAbstractButton*>()) {
        const QVariant pos = btn->property(framework::kRightsPositionProperty);
        // A button without a rights position is left as it is; one with a position is refused
        // unless the form grants that place.
        if (pos.isValid() && !form->granted(pos.toInt()))
            framework::refuseToolbarButton(btn);
    }
    // The touch bars are synced last, once the refusals on the buttons of `cmd` are done.
    toolbar->sync();
    funbar->sync();
}

void showBoxesFromStart(QWidget* form)
{
    // A text longer than its box would otherwise stay scrolled to its end. The box with the focus
    // is passed over, so the caret does not jump under someone typing.
    for (QLineEdit* box : form->findChildren<QLineEdit*>())
        if (!box->hasFocus())
            box->setCursorPosition(0);
}

void leaveTouchInputs(QWidget* form)
{
    // The focus is cleared just when it lies in this form's window; a widget in another window
    // keeps its own state.
    if (QWidget* w = QApplication::focusWidget(); w && w->window() == form)
        w->clearFocus();
    form->setFocus(Qt::OtherFocusReason);
}

void showRowByKey(db::View& rows, const char* field, const QString& key, framework::Fpointer* nav)
{
    // Trailing blanks are cut before the search, so a key padded to "A12   " is looked for as
    // "A12".
    QString trimmed = core::rightTrimmed(key);
    const int at =
        framework::locateRow(rows, rows.fieldIndex(field), db::Value{trimmed.toStdString()});
    if (at >= 0)
        rows.moveTo(at);
    else
        rows.first();
    // With three rows, the first gives 1, the last 2 and the middle one 3. A single row is both
    // first and last and gives 1, as that test comes first. With no rows the navigation buttons
    // are left untouched.
    if (rows.hasRow())
        nav->onoffbtn(rows.position() <= 0 ? 1 : rows.isLast() ? 2 : 3);
}

TouchBars makeTouchBars(QWidget* form, framework::Cmdmenu* cmd, const QString& barLabel)
{
    // Changing a window flag hides a window already on screen, so this belongs before the form is
    // shown.
    form->setWindowFlag(Qt::FramelessWindowHint, true);
    cmd->setObjectName(QStringLiteral("cmdmenu1"));
    TouchBars bars{};
    // Made before the toolbar, whose constructor takes it together with `cmd`.
    bars.nav = new framework::Fpointer(form);
    bars.nav->setObjectName(QStringLiteral("fpointer1"));
    bars.toolbar1 = new input::Toolbar1(cmd, bars.nav, form);
    bars.funbar = new input::Funbar(cmd, form);
    bars.funLabel = new QLabel(barLabel, form);
    bars.funLabel->setObjectName(QStringLiteral("lblfunbar"));
    QFont lf = bars.funLabel->font();
    lf.setPointSize(16);
    lf.setBold(true);
    bars.funLabel->setFont(lf);
    return bars;
}

namespace {

// The 16-pixel type of a small touch dialog and its centred title "Slabel1".
QLabel* dialogTitleLabel(QWidget* dialog, const QString& title)
{
    QFont ff = dialog->font();
    ff.setPixelSize(16);
    dialog->setFont(ff);
    auto* label = new QLabel(title, dialog);
    label->setObjectName(QStringLiteral("Slabel1"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

QLabel* touchDialogTitle(QWidget* dialog, const QString& title, int width)
{
    auto* label = dialogTitleLabel(dialog, title);
    // Starts from the label's own font, so the title keeps the dialog's family and changes just
    // its size and weight.
    QFont tf = label->font();
    tf.setPointSize(18);
    tf.setBold(true);
    label->setFont(tf);
    label->setGeometry(16, 10, width, 40);
    return label;
}

framework::Getkey* queryBox(QWidget* dialog, const char* name, const QString& caption, int width,
                            bool phrases)
{
    auto* g = new framework::Getkey(dialog);
    g->setObjectName(QString::fromLatin1(name));
    g->setCaption(caption);
    g->setLabelWidth(96);
    g->text1()->setMaxLength(width);
    g->setPenablephrase(phrases);
    // Lets a layout stretch the box vertically too, so it can be as tall as the controls beside
    // it.
    g->text1()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return g;
}

bool openEntryPanel(framework::Stdforms* form, const core::Message& refusal,
                    std::initializer_list<QWidget*> bars, std::initializer_list<QWidget*> panel)
{
    // Refused before anything is touched: outside adding or editing, the message is shown, and
    // both bars and panel stay as they were.
    if (!form->isEditable()) {
        core::msgbox(core::text(refusal));
        return false;
    }
    for (QWidget* w : bars)
        w->hide();
    for (QWidget* w : panel)
        w->show();
    return true;
}

framework::Stextbox* touchDateBox(QWidget* form, const char* name)
{
    auto* box = new framework::Stextbox(form);
    box->setObjectName(QString::fromLatin1(name));
    box->setValueKind(framework::ValueKind::Date);
    return box;
}

QToolButton* calendarKey(QWidget* form, std::function<void()> pick)
{
    auto* key = new QToolButton(form);
    key->setObjectName(QStringLiteral("calendarbtn"));
    key->setText(QStringLiteral("..."));
    key->setToolTip(QStringLiteral("萬年曆"));
    // A tap leaves the focus in the field being filled.
    key->setFocusPolicy(Qt::NoFocus);
    // With `form` as the context object, the connection ends when the form is destroyed, and
    // `pick` is not run after that.
    QObject::connect(key, &QToolButton::clicked, form, std::move(pick));
    return key;
}

// True covers two cases: the look-up check failed and the query stays open, or the key was taken
// and the query closed. False means the key is blank, and nothing has been changed.
bool answeredByKey(framework::Stdforms* query, framework::Fgetkey* key,
                   const std::function<QString(const QString&)>& answer)
{
    if (!framework::checkFocusedLookup())
        return true;
    const QString number = key->text();
    if (core::blank(number))
        return false;
    // Stored before accept, so the result is in place when the dialog ends.
    query->pkeyvalue = answer(number);
    query->accept();
    return true;
}

framework::Textget* phraseMemo(QWidget* form, const char* name)
{
    auto* memo = new framework::Textget(form);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setPenablephrase(true);
    return memo;
}

// Sets no geometry, unlike touchDialogTitle, so the caller has to place the label, for instance in
// a layout.
QLabel* touchDialogHeading(QWidget* dialog, const QString& title)
{
    auto* label = dialogTitleLabel(dialog, title);
    label->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #1b4f8a;"));
    return label;
}

QVBoxLayout* touchFormTop(QWidget* form, const QString& caption, const QString& captionName,
                          std::initializer_list<QWidget*> recordWidgets,
                          std::initializer_list<QWidget*> leftPictures,
                          std::initializer_list<QWidget*> rightPictures)
{
    // Installs itself as the form's layout, so the form must not have one yet. It is returned for
    // the caller to add the rest of the form below these two rows.
    auto* top = new QVBoxLayout(form);
    top->setContentsMargins(8, 8, 8, 8);
    top->setSpacing(6);
    auto* label = new QLabel(caption, form);
    label->setObjectName(captionName);
    label->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #1b4f8a;"));
    auto* recordRow = new QHBoxLayout;
    recordRow->addWidget(label);
    // The stretch takes the spare width, which keeps the caption at the left and pushes the record
    // widgets to the right edge.
    recordRow->addStretch(1);
    for (QWidget* w : recordWidgets)
        recordRow->addWidget(w);
    top->addLayout(recordRow);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->setSpacing(2);
    for (QWidget* w : leftPictures)
        pictureRow->addWidget(w);
    pictureRow->addStretch(1);
    for (QWidget* w : rightPictures)
        pictureRow->addWidget(w);
    top->addLayout(pictureRow);
    return top;
}

TouchFrame placeTouchFrame(QWidget* cmd, QWidget* nav, QWidget* toolbar, QWidget* funbar,
                           QWidget* funLabel, int width, int height, int margin)
{
    // The record toolbar and the navigator are parked above the form's top edge: out of sight, yet
    // not hidden, while the touch bars work on them.
    cmd->setGeometry(0, -400, cmd->sizeHint().width(), cmd->sizeHint().height());
    nav->setGeometry(0, -300, nav->sizeHint().width(), nav->sizeHint().height());
    toolbar->setGeometry(margin, 8, toolbar->sizeHint().width(), toolbar->sizeHint().height());
    const QSize fun = funbar->sizeHint();
    // With `height` 768 and a function bar 60 high, this gives 700, leaving 8 below the bar.
    const int funY = height - fun.height() - 8;
    funbar->setGeometry(width - margin - fun.width(), funY, fun.width(), fun.height());
    // Three margins are taken off: left of the label, between label and bar, and right of the bar.
    // At `width` 1024, `margin` 8 and a bar 400 wide, the label runs from 8 to 608 and the bar
    // starts at 616.
    funLabel->setGeometry(margin, funY, width - 3 * margin - fun.width(), fun.height());
    // The two values bound the free band for the form's controls: the toolbar's lower edge and the
    // function bar's top.
    return {8 + toolbar->sizeHint().height(), funY};
}

// The margins stand around and between the columns, one more than there are columns. For two
// columns in 1024 with a margin of 8, each is (1024 - 24) / 2 = 500 wide. `columns` must not be 0,
// and a remainder of the division is left unused at the right.
FormColumns::FormColumns(const ColumnMeasures& measures, int width, int columns, int top, int step)
    : m(measures), top(top), step(step), colW((width - (columns + 1) * measures.margin) / columns)
{
}

void FormColumns::at(QWidget* w, int x, int row, int boxWidth) const
{
    w->setGeometry(x, y(row), m.label + m.gap + boxWidth, m.rowHeight);
}

void FormColumns::imageAfter(QWidget* w, int x, int row, int boxWidth) const
{
    w->setGeometry(boxX(x) + boxWidth + m.gap, y(row), m.image, m.rowHeight);
}

void FormColumns::inBox(QWidget* w, int x, int row, int boxWidth, int rows) const
{
    // Spans from the top of the first row to the bottom of the last, gaps included. With a step of
    // 48 and rows 40 high, three rows give 2 * 48 + 40 = 136.
    w->setGeometry(boxX(x), y(row), boxWidth, (rows - 1) * step + m.rowHeight);
}

void FormColumns::caption(QWidget* label, int x, int row, int drop) const
{
    // `drop` moves the caption down from the row's top without changing its height.
    label->setGeometry(x, y(row) + drop, m.label, m.rowHeight);
}

// The box may cover several rows, but the caption and the search picture stay at the first of
// them.
void FormColumns::pictureBox(QWidget* label, QWidget* box, QWidget* search, int x, int row,
                             int boxWidth, int rows, int drop) const
{
    caption(label, x, row, drop);
    inBox(box, x, row, boxWidth, rows);
    imageAfter(search, x, row, boxWidth);
}

// C++ initialises the base before the members, so the column width is already known when the two
// column positions and the box width are worked out.
TouchColumns::TouchColumns(int width, int top, int step)
    : FormColumns({kMargin, kLabel, 6, kImage, kRowHeight}, width, 2, top, step), leftX(x(0)),
      rightX(x(1)), boxW(boxBeforeImage())
{
}

void dropPicture(QWidget* bar, input::PictureButton* picture)
{
    // The picture is kept alive under a hidden parent instead of being deleted: pointers to it
    // stay valid, and a later show() on it still brings nothing on screen. The bar must have a
    // layout.
    auto* holder = new QWidget(bar);
    holder->hide();
    bar->layout()->removeWidget(picture);
    picture->setParent(holder);
}

input::PictureButton* StatePictures::add(QWidget* form, const QString& name, const QString& file,
                                         const QString& caption, std::function<bool()> acts,
                                         std::function<void()> action)
{
    auto* p = new input::PictureButton(name, file, caption, form);
    p->setToolTip(caption);
    // The rule is copied into this handler, so moving `acts` into the list below does not empty
    // it. It is asked again at the tap, so a picture that still looks enabled does nothing once
    // its rule says no.
    QObject::connect(p, &QToolButton::clicked, form, [acts, action = std::move(action)] {
        if (acts())
            action();
    });
    pictures_.emplace_back(p, std::move(acts));
    return p;
}

input::PictureButton* StatePictures::add(QWidget* form, const char* name, const char* file,
                                         const QString& caption, std::function<bool()> acts,
                                         std::function<void()> action)
{
    return add(form, QString::fromLatin1(name), QString::fromLatin1(file), caption, std::move(acts),
               std::move(action));
}

input::PictureButton* StatePictures::addForEditing(framework::Stdforms* form, const QString& name,
                                                   const QString& file, const QString& caption,
                                                   std::function<void()> action)
{
    // The form's state is read whenever the rule is asked, not when the picture is made; `form`
    // must therefore outlive this list's use of it.
    return add(
        form, name, file, caption, [form] { return form->isEditable(); }, std::move(action));
}

void StatePictures::follow() const
{
    for (const auto& [p, acts] : pictures_)
        p->setEnabled(acts());
}

void StatePictures::followChangesOf(framework::Stdforms* form)
{
    // The handler holds `this`, so the list must live as long as the form can signal. Pictures
    // added after the connection are covered too, because follow() walks the list as it is then. A
    // second call would connect a second time.
    QObject::connect(form, &framework::Stdforms::condflagChanged, form, [this] { follow(); });
}

void StatePictures::followStateOf(framework::Stdforms* form)
{
    followChangesOf(form);
    follow();
}

void placeOnFunbar(std::initializer_list<input::PictureButton*> pictures, QWidget* funbar,
                   QWidget* funLabel, int margin)
{
    int px = margin;
    // Valid just after the frame has placed the function bar.
    const int funY = funbar->geometry().top();
    for (input::PictureButton* p : pictures) {
        // isHidden tells of a picture hidden itself, not of one whose form is not shown yet, so
        // this works before the first show. A hidden picture leaves no gap: if the second of three
        // is hidden, the third takes its place.
        if (p->isHidden())
            continue;
        p->setGeometry(px, funY, input::PictureBar::kPictureWidth,
                       input::PictureBar::kPictureHeight);
        px += input::PictureBar::kPictureWidth + 2;
    }
    // The pictures stand where the bar's caption was, so the label is shrunk to nothing.
    funLabel->setGeometry(px, funY, 0, 0);
}

void registerAdjustScreen(const QString& name, const core::Message& caption)
{
    // The factory runs later, when the screen is opened, so it keeps its own copies of `name` and
    // `caption`. The caption becomes text at that moment, and each opening makes a new window.
    framework::registerForm(
        name, [name, caption](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
            input::AdjustSpec spec;
            spec.name = name;
            auto* w = new input::AdjustWindow(spec, parent, args);
            w->setWindowTitle(core::text(caption));
            return w;
        });
}

} // namespace memberpos::touchkit
