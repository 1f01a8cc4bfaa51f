#pragma once
// What the touch maintenance forms share.
//
// The rights rule of the touch maintenance forms, in place of the framework's: the forms'
// own rule of core/accounts, where the form's own row counts only when it was opened with
// its two numbers (otherwise entry 1).
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "input/touchbars.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace memberpos::core {
struct OwnRightsRule;
}

namespace memberpos::framework {
class Stdforms;
struct FormViews;
} // namespace memberpos::framework

namespace memberpos::touchkit {

QString touchFormRights(const QVariantList& args, int rightsRow);

// A row of pictures with rules of their own (the phrase form's detail bar, the page
// pictures of the shift list).
class OwnPictures : public input::PictureBar {
public:
    using PictureBar::PictureBar;
    input::PictureButton* add(const char* name, const QString& caption,
                              std::function<void()> action, std::function<bool()> rule)
    {
        return addPicture(name, caption, nullptr, 0, std::move(action), std::move(rule));
    }
};

// The head of the small touch dialogs (the code entry, the queries): their 16-pixel font
// and the big bold title across the top, `width` wide.
QLabel* touchDialogTitle(QWidget* dialog, const QString& title, int width);
// The same for a dialog laid out by layouts: its type at 16 pixels and its centred title
// "Slabel1" in the forms' title style, for the dialog's layout to take.
QLabel* touchDialogHeading(QWidget* dialog, const QString& title);

// A text box of a touch query dialog: caption 96 wide, at most `width` characters,
// phrases offered when `phrases`, growing with its room.
framework::Getkey* queryBox(QWidget* dialog, const char* name, const QString& caption, int width,
                            bool phrases);

// Opens the entry panel of a touch form in the place of its bars, only while the form adds
// or edits (otherwise says `refusal` and answers false): `bars` hide, `panel` shows.
bool openEntryPanel(framework::Stdforms* form, const core::Message& refusal,
                    std::initializer_list<QWidget*> bars, std::initializer_list<QWidget*> panel);

// A date box of a touch form named `name`, and its calendar key "calendarbtn" ("...",
// out of the focus chain) that runs `pick`.
framework::Stextbox* touchDateBox(QWidget* form, const char* name);
QToolButton* calendarKey(QWidget* form, std::function<void()> pick);

// The start of a touch query's OK: a key typed and not yet checked is checked first, as
// leaving its field would (a key refused stops the OK); a key typed answers the query at
// once, as `answer` makes it. True when the OK ends here.
bool answeredByKey(framework::Stdforms* query, framework::Fgetkey* key,
                   const std::function<QString(const QString&)>& answer);

// A memo box of a touch maintenance form, named `name`, offering phrases.
framework::Textget* phraseMemo(QWidget* form, const char* name);

// The top of a touch maintenance form: the caption (named `captionName`) with the record
// widgets on its right, and below it the row of pictures, `leftPictures` from the left and
// `rightPictures` at the far right. The form's layout, for the form to go on with.
QVBoxLayout* touchFormTop(QWidget* form, const QString& caption, const QString& captionName,
                          std::initializer_list<QWidget*> recordWidgets,
                          std::initializer_list<QWidget*> leftPictures,
                          std::initializer_list<QWidget*> rightPictures = {});

// Lays out the frame of a touch maintenance form of `width` x `height`: the record
// toolbar and navigator out of sight (the pictures drive them), the picture toolbar at the
// top, the function bar and its label at the bottom. Answers where the toolbar ends and
// where the function bar begins.
// The bars of a touch maintenance form over its record toolbar `cmd` (named "cmdmenu1"):
// the navigator ("fpointer1"), the picture toolbar that drives both, the function bar and
// its bold label `barLabel` ("lblfunbar"). The form fills the screen of its touch layout
// without a title bar (its caption names its manual and log rows; the window does not
// show it), so a window manager's frame never pushes the function bar off the screen.
struct TouchBars {
    framework::Fpointer* nav;
    input::Toolbar1* toolbar1;
    input::Funbar* funbar;
    QLabel* funLabel;
};
TouchBars makeTouchBars(QWidget* form, framework::Cmdmenu* cmd, const QString& barLabel);

// The head every touch maintenance form of one table starts with: its window caption, the
// 16-pixel font of its touch layout, the table and key it works on (also its log file),
// placed as a touch form.
void touchFormHead(framework::Stdforms* form, const QString& caption, const QString& table,
                   const QString& key);
// The same head for a form whose views carry rules of their own (`views`, its master
// the log file), without the touch placement.
void touchFormHead(framework::Stdforms* form, const QString& caption, framework::FormViews views);

// The bars of `form` over its record toolbar `form->cmd`, kept in its members of the same
// names (nav, toolbar1, funbar, funLabel).
template <class Form> void takeTouchBars(Form* form, const QString& barLabel = QString())
{
    const TouchBars bars = makeTouchBars(form, form->cmd, barLabel);
    form->nav = bars.nav;
    form->toolbar1 = bars.toolbar1;
    form->funbar = bars.funbar;
    form->funLabel = bars.funLabel;
}

// The opening of a touch maintenance form once its controls stand: the framework's start
// with `args`, then the form's own rights by `rule` in place of the framework's, the
// record toolbar's buttons the rights refuse shut, and both picture bars brought in line.
void startTouchForm(framework::Stdforms* form, const QVariantList& args,
                    const core::OwnRightsRule& rule, QWidget* cmd, input::Toolbar1* toolbar,
                    input::Funbar* funbar);

// Shows every text box of `form` but the one being typed in from its start: a long text
// shows its beginning, not its end, when a record is shown.
void showBoxesFromStart(QWidget* form);

// Takes the focus out of the form's inputs (their checks run as on leaving them) and
// gives it to the form itself.
void leaveTouchInputs(QWidget* form);

// Makes the row whose `field` holds `key` (trailing blanks aside) current, or the first
// row when none does, and sets the navigator's buttons for where it stands.
void showRowByKey(db::View& rows, const char* field, const QString& key, framework::Fpointer* nav);

struct TouchFrame {
    int top;
    int bottom;
};
TouchFrame placeTouchFrame(QWidget* cmd, QWidget* nav, QWidget* toolbar, QWidget* funbar,
                           QWidget* funLabel, int width, int height, int margin);

// What a row of boxes in the columns of a touch maintenance form measures: the columns
// `margin` from the edges and from each other; a box takes its caption `label` wide, a
// `gap` and its own width; a picture `image` wide stands a gap after its box; each is
// `rowHeight` high.
struct ColumnMeasures {
    int margin;
    int label;
    int gap;
    int image;
    int rowHeight;
};
// The forms of the member files: captions 84 wide, rows and pictures 40, gaps of 4.
inline constexpr ColumnMeasures kCompactColumns{12, 84, 4, 40, 40};

// `columns` columns of boxes of equal width across a form `width` wide, rows `step` apart
// from `top`. Columns are named by where they begin (x(column)).
struct FormColumns {
    FormColumns(const ColumnMeasures& measures, int width, int columns, int top, int step);

    ColumnMeasures m;
    int top;
    int step;
    int colW;

    int x(int column) const { return m.margin + column * (m.margin + colW); }
    int y(int row) const { return top + row * step; }
    // Where the box of a captioned row in the column at `x` begins.
    int boxX(int x) const { return x + m.label + m.gap; }
    // A box filling its column after its caption, and one that leaves room for a picture.
    int fullBox() const { return colW - m.label - m.gap; }
    int boxBeforeImage() const { return fullBox() - m.gap - m.image; }

    // `w` (its caption and a box `boxWidth` wide) in the column at `x`, row `row`.
    void at(QWidget* w, int x, int row, int boxWidth) const;
    // A picture after a box `boxWidth` wide in the column at `x`, row `row`.
    void imageAfter(QWidget* w, int x, int row, int boxWidth) const;
    // `w` in the place of the box of row `row`, `boxWidth` wide, down over `rows` rows.
    void inBox(QWidget* w, int x, int row, int boxWidth, int rows = 1) const;
    // A caption of its own at the left of row `row`, `drop` below the row's top.
    void caption(QWidget* label, int x, int row, int drop = 0) const;
    // A picture box `boxWidth` wide down over `rows` rows from row `row`, with its caption
    // `label` `drop` below the row's top and its search picture after its first row.
    void pictureBox(QWidget* label, QWidget* box, QWidget* search, int x, int row, int boxWidth,
                    int rows, int drop) const;
};

// The two columns of a touch maintenance form `width` wide below its bars: rows `step`
// apart from `top`, each box with its caption kLabel wide and kRowHeight high, and the
// pictures kImage wide after the boxes.
struct TouchColumns : FormColumns {
    static constexpr int kMargin = 12;
    static constexpr int kRowHeight = 44;
    static constexpr int kLabel = 96;
    static constexpr int kImage = 56;

    TouchColumns(int width, int top, int step);

    int leftX;
    int rightX;
    // A box that leaves room for a picture after it.
    int boxW;
};

// The frame of a touch maintenance form whose bars are its members of the usual names
// (cmd, nav, toolbar1, funbar, funLabel), TouchColumns::kMargin from the edges.
template <class Form> TouchFrame placeFormBars(Form* f, int width, int height)
{
    return placeTouchFrame(f->cmd, f->nav, f->toolbar1, f->funbar, f->funLabel, width, height,
                           TouchColumns::kMargin);
}

// A picture a form does not offer: out of its bar for good (the bar keeps drawing it,
// inside a holder that is never shown).
void dropPicture(QWidget* bar, input::PictureButton* picture);

// Registers the adjust window `name` (Scr_<form>) of a touch maintenance form, with the
// window caption `caption`.
void registerAdjustScreen(const QString& name, const core::Message& caption);

// Pictures that act only in the states their command works in, and look so.
class StatePictures {
public:
    // A picture on `form` that runs `action` when tapped while `acts` says so.
    input::PictureButton* add(QWidget* form, const char* name, const char* file,
                              const QString& caption, std::function<bool()> acts,
                              std::function<void()> action);
    // A picture on `form` that runs `action` when tapped while the form adds or edits.
    input::PictureButton* addForEditing(framework::Stdforms* form, const QString& name,
                                        const QString& file, const QString& caption,
                                        std::function<void()> action);
    // Each picture enabled as its rule says now (on every change of the form's state).
    void follow() const;
    // follow() on every change of `form`'s state.
    void followChangesOf(framework::Stdforms* form);
    // follow() now and on every change of `form`'s state.
    void followStateOf(framework::Stdforms* form);

private:
    input::PictureButton* add(QWidget* form, const QString& name, const QString& file,
                              const QString& caption, std::function<bool()> acts,
                              std::function<void()> action);

    std::vector<std::pair<input::PictureButton*, std::function<bool()>>> pictures_;
};

// The form's own pictures in the place of the function bar's caption, from the left
// (hidden ones skipped), and the caption after them.
void placeOnFunbar(std::initializer_list<input::PictureButton*> pictures, QWidget* funbar,
                   QWidget* funLabel, int margin);

} // namespace memberpos::touchkit
