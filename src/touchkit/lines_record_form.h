#pragma once
// The base of the touch forms of a header with its lines (a peak month, a class schedule,
// an instalment plan). What they build alike it builds in steps, which each form takes in
// its own order (the order its widgets are made in is its focus chain and its controls'
// order): the record toolbar with the picture toolbar over it and the navigator out of
// sight, the form's own picture bars and the line bar that stands in their place while a
// line panel is open, the function bar, the key field of the header, the lines grid, and
// the line rules the lines are kept by (keys from the header's `imaxno`, never handed out
// twice; the save's arrangement). Each form declares its fields, its pictures and its own
// rules.
#include "core/messages.h"
#include "framework/detailgrid.h"
#include "framework/linesform.h"
#include "framework/stdforms.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class QResizeEvent;
class QShowEvent;
class QVBoxLayout;

namespace memberpos::core {
struct OwnRightsRule;
} // namespace memberpos::core

namespace memberpos::input {
class Funbar;
class PictureBar;
class Toolbar1;
} // namespace memberpos::input

namespace memberpos::framework {
class Cmdmenu;
class Fgetkey;
class Fpointer;
} // namespace memberpos::framework

namespace memberpos::touchkit {

class OwnPictures;

// The names a lines grid shows beside the codes of its lines, each read once until the
// lines are shown anew.
class CodeNames {
public:
    // The name of `code`, read by `read` the first time it is asked for; nothing is kept
    // when `read` throws.
    QString of(const QString& code, const std::function<QString()>& read);
    void forget() { names_.clear(); }

private:
    QHash<QString, QString> names_;
};

class LinesRecordForm : public framework::Stdforms {
public:
    input::Toolbar1* toolbar1 = nullptr;
    input::Funbar* funbar = nullptr;
    input::PictureBar* lineBar = nullptr; // shown while a line panel is open
    framework::Xbrowse* xbrowse1 = nullptr;
    db::View* head = nullptr;

    // The next line key of the document (imaxno + 1, stored back in the header).
    std::int64_t takeLineKey();

    // True while the form adds or edits; otherwise says `refusal`.
    bool whileEditing(const core::Message& refusal);
    // The field being typed in checked (a refused key stops here: false) and every field
    // written to the buffers.
    bool writeFields();

protected:
    LinesRecordForm(const QString& formName, QWidget* parent);

    // The window caption of a form placed as a touch form; the caption.
    QString touchCaption(const core::Message& title);

    // What the form works on: the header's view `master` keyed by `key`, the lines' view
    // `lines`.
    struct LinesViews {
        const char* master;
        const char* key;
        const char* lines;
    };
    // Declares `views` with the form's own `rules`, keeps the log in `logFile`, opens both
    // views and reads the headers. The lines' view.
    db::View* openViews(const LinesViews& views, framework::FormViews rules,
                        const QString& logFile);

    // The record toolbar `cmd` ("cmdmenu1"), the navigator ("fpointer1") and the picture
    // toolbar that drives both. The navigator.
    framework::Fpointer* addRecordToolbar(framework::Cmdmenu* cmd);
    // A bar of the form's own pictures, named `name`, in their order.
    OwnPictures* addOwnPictures(const char* name,
                                std::initializer_list<framework::BarPicture> pictures);
    // The line bar ("linebar"), out of sight until a line panel opens.
    void addLineBar(std::initializer_list<framework::BarPicture> pictures);
    // The function bar over the record toolbar, without the teach and help pictures.
    void addFunbar();
    // The form's layout: the caption (named `captionName`), below it `pictures` from the
    // left and the function bar at the right. The record toolbar and the navigator stay
    // out of sight from here on: the pictures drive them.
    QVBoxLayout* layTop(const QString& caption, const QString& captionName,
                        std::initializer_list<QWidget*> pictures);

    // The header's key field ("fgetkey1"): `width` characters, checked against
    // `table`.`key` (tag `tag`), its picker the form `picker`.
    framework::Fgetkey* addKeyField(const QString& caption, const char* table, const char* key,
                                    const char* tag, const char* picker, int width);

    // The lines grid ("xbrowse1") over the lines' view: its columns, the columns typed
    // into (`typed`, a 1 a column), no row buttons. With `ownKeys` the form hands out the
    // line keys itself (its number cell, its panel, its save), not the grid as a line is
    // made.
    void addLinesGrid(std::vector<framework::GridColumn> columns, const QString& typed,
                      bool ownKeys);
    // Runs `entered` for every cell the grid's cursor moves into.
    void followEnteredCells(std::function<void(int row, int column)> entered);
    // The look-up of a code column of the lines grid, as a code field's: while the form
    // adds or edits, a double-click on a cell of `column`, or F2 on it or in its editor,
    // opens the picker `picker` with a blank code `width` wide. The code picked goes into
    // the cell (into its editor while it is typed in, where leaving the cell checks it); a
    // picker closed without a choice leaves the cell as it was typed.
    void lookUpCells(int column, const QString& picker, int width);
    // The user's own move into a cell of line `row`: while the form adds or edits and the
    // grid has the focus the line becomes current, and in the number cell (`numberCell`)
    // a line numbered 0 takes its place, a line without a key the next key. False when
    // the move is none of the user's (the grid drawn anew moves its cursor too).
    bool enterLine(int row, bool numberCell);

    // The line panel `panel` shown, the line bar in the place of the picture toolbar and
    // `pictures`; and the other way round.
    void showLinePanel(QWidget* panel, std::initializer_list<QWidget*> pictures);
    void hideLinePanel(QWidget* panel, std::initializer_list<QWidget*> pictures);

    // A copy of the current line, every field with it, after the last line, keyed anew;
    // the copy is current.
    void copyCurrentLine();

    // What the save makes of the lines (numbered 0 or undated dropped, the rest numbered
    // 1 … n in the order of their numbers, new keys after the header's last), and the
    // header's last key taken on from it.
    framework::Arrangement arrangeLines() const;
    void keepLastKey(const framework::Arrangement& arrangement);

    // The opening once the controls stand: the framework's start with `args`, the form's
    // own rights by `rule`, the bars brought in line.
    void startForm(const QVariantList& args, const core::OwnRightsRule& rule);
    // The opening of a form of its layout's size on its first header: the pickers' empty
    // answer keeps what was typed, the form started, the navigator set for the first
    // header, the form placed on the screen.
    void openOnFirst(const QVariantList& args, const core::OwnRightsRule& rule);

    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // The record toolbar and the navigator out of sight (the layout never places them).
    void hideRecordBars();
    // The picker of `column` for the cell at `row`, `editor` the cell's editor when open.
    void pickIntoCell(int row, int column, QWidget* editor);

    framework::Cmdmenu* cmd_ = nullptr;
    framework::Fpointer* nav_ = nullptr;
    db::View* lines_ = nullptr;
    struct CellPicker {
        QString form;
        int width;
    };
    QHash<int, CellPicker> cellPickers_; // by column
};

} // namespace memberpos::touchkit
