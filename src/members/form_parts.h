#pragma once
// What the member and card forms and dialogs build alike: their title, text boxes, key
// fields with their pickers, picture buttons, shown-only boxes, and the reading of a
// picker's answer.
#include "core/blanks.h"
#include "core/messages.h"
#include "core/settings_catalogue.h"
#include "framework/control_fwd.h"
#include "framework/formregistry.h"
#include "framework/stdforms.h"
#include "input/rangepictures.h"
#include "masters/touchform.h"
#include "members/lookups.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

#include <optional>
#include <string>
#include <vector>

namespace memberpos::members::parts {

// The words every form file of the folder writes, in its `using namespace parts;`.
namespace marks = core::marks;
using enum framework::FormState;

// The text without its trailing blanks, as the stores keep keys.
std::string trimmed(const QString& s);
using core::blank;
using core::rightTrimmed;
// The working day: the day the system was told to work on, else the clock's.
QDate today();
// True when the setting's character at `pos` is `value`.
bool markIs(const core::MarkPos& pos, char value);
// The input picture of points and base points: 13 positions, the quantity decimals after
// a point.
void applyQuantityPicture(QLineEdit* box);
// Whether a saved member or card is copied to the central server at once.
bool cloudCopiesAfterSave();
// True when the count the query answers is above 0.
bool any(db::Connection& c, const std::string& sql, const std::vector<db::Value>& params);

// A picture button of `file` (jpg/), captioned and tipped with `caption`.
inline input::PictureButton* image(QWidget* parent, const char* name, const char* file,
                                   const core::Message& caption)
{
    return input::captionedPicture(parent, name, file, caption);
}
// The frame of a member form laid out `width` x `height`: the touch frame and the form's
// title after the picture toolbar. Answers the frame.
template <class Form> masters::TouchFrame placeFormFrame(Form* f, int width, int height, int margin)
{
    const masters::TouchFrame frame = masters::placeTouchFrame(
        f->cmd, f->nav, f->toolbar1, f->funbar, f->funLabel, width, height, margin);
    const int toolbarEnd = f->toolbar1->geometry().right();
    f->titleLabel->setGeometry(toolbarEnd + margin, 8, width - toolbarEnd - 2 * margin, 52);
    return frame;
}

// A range row of a report screen with its two pictures (from, to).
struct RangeRow {
    QWidget* row;
    QWidget* fromPick;
    QWidget* toPick;
};
// Places the rows one under another from `y`, each `width` - 172 wide at `x` with its two
// pictures at the right edge of a screen `width` wide; returns the next free y.
int placeRangeRows(std::initializer_list<RangeRow> rows, int x, int y, int width);
// A key field of `width` characters checked against `table`.`key` (tag `tag`), whose
// picker is the form `form`; its caption `labelWidth` wide.
framework::Fgetkey* keyField(QWidget* parent, const char* name, const QString& caption,
                             const char* table, const char* key, const char* tag, const char* form,
                             int width, int labelWidth = 96);
// A text box of the maintenance forms: caption 84 wide, at most `width` characters,
// growing with its room.
framework::Getkey* formBox(QWidget* parent, const char* name, const QString& caption, int width);

// The number of a new note: a generated one shows the counter's next number (only a look:
// it is taken at the save) and the typing starts at `next`; a typed one takes the typing.
void startNewNumber(framework::Fgetkey* number, bool generated,
                    const std::function<QString()>& peek, framework::Fgetkey* next);
// The start of the small card dialogs (a card's loss, its validity): the caption and the
// big title `title` `width` wide, centred on the screen, typing from the start.
void cardDialogHead(framework::Stdforms* dialog, const core::Message& title, int width);
// The title a maintenance form shows at the right of its toolbar ("lbltitle").
QLabel* formTitle(QWidget* parent, const QString& text);
// A box that only shows a looked-up value.
framework::Getkey* shownBox(QWidget* parent, const char* name, const QString& caption);
// The member and card boxes of the card dialogs, with their search pictures, into the
// dialog's members of those names; the card's picker is `cardPicker`.
template <class Dialog> void takeMemberAndCard(Dialog* d, const char* cardPicker)
{
    d->ctmno = keyField(d, "ctmno", QStringLiteral("會員代號"), "ctm", "ctmno", "ctmn", "seekctm",
                        kCtmnoWidth);
    d->ctmname = shownBox(d, "ctmname", QStringLiteral("會員名稱"));
    d->vipno = keyField(d, "vipno", QStringLiteral("卡　　號"), "vipcnast", "vipno", "vipcnastn",
                        cardPicker, kVipnoWidth);
    d->vipname = shownBox(d, "vipname", QStringLiteral("卡號名稱"));
}
// A picker's answer: empty for none, a blank or "no show" answer; else trimmed.
using framework::answerOf;
// The text cut or padded with blanks to `width` Big5 positions, as the callers keep keys.
QString paddedTo(const QString& text, int width);

// The texts of the first column of what the query answers, in its order.
QStringList firstColumn(db::Connection& c, const std::string& sql,
                        const std::vector<db::Value>& params);

// A column a query's scratch list takes from a joined table: `field` of `table`, filled
// with `expression`.
struct JoinedColumn {
    const char* table;
    const char* field;
    const char* expression;
};

// Puts every field of `table` (aliased `alias` in `from`, which also gives the joins and
// the criteria with `params`) and the `joined` columns of the rows found, in number order,
// into a scratch list, lets the picker form `lookForm` choose among them and answers its
// choice. The list is closed again whatever the picker did. A `limit` above 0 keeps the
// list to the first `limit` rows in number order.
std::optional<QString> chooseFound(framework::Stdforms* form, const char* table, const char* alias,
                                   const std::vector<JoinedColumn>& joined, const std::string& from,
                                   const std::vector<db::Value>& params, const QString& lookForm,
                                   int limit = 0);

// The query dialog of the notes that carry a number, a card and a record date (the
// temporary cards, the point changes): a typed note number wins unsearched and shuts the
// other criteria; a note picked or checked fills its card and date into them; otherwise
// the notes the criteria find: one is answered at once, several go through a picker,
// none says so.
class NoteQueryForm : public framework::Stdforms {
    Q_OBJECT

public:
    struct Layout {
        const char* formName;
        core::Message title;
        int width;
        // The note number's field: its caption, table, tag and picker, its width in
        // characters, the width of its box and the blank start its picker is opened with.
        QString numberCaption;
        const char* table;
        const char* tag;
        const char* seekForm;
        int numberWidth;
        int numberBoxWidth;
        int seekWidth;
        // The card's row above the note number's.
        bool cardFirst;
        // A note number the store does not know empties the card and the dates.
        bool unknownClears;
        // A typed note number is answered padded to its width (else as typed).
        bool padTyped;
        // A search that finds nothing answers the empty text (else the caller's number).
        bool noneClears;
    };

    // args: the caller's note number.
    NoteQueryForm(QWidget* parent, const QVariantList& args, const Layout& layout);

    framework::Fgetkey* vipno;
    framework::Fgetkey* tradeno;
    framework::Getkey* fromDate;
    framework::Getkey* toDate;
    input::PictureButton* vipnoSearch;
    input::PictureButton* tradenoSearch;
    input::PictureButton* fromCalendar;
    input::PictureButton* toCalendar;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // The OK picture: the search, then the window closes.
    void search();

protected:
    // The numbers of the notes the criteria find, in number order.
    virtual QStringList found() = 0;
    // The choice among several notes found.
    virtual std::optional<QString> chooseAmong() = 0;

private:
    void followNumber();
    void fillFromNote();

    Layout layout_;
};

} // namespace memberpos::members::parts
