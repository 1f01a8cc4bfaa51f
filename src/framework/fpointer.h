#pragma once
// The record navigator of the maintenance forms (`fpointer1`): first, previous, next and
// last row of the form's master view or buffered table, with the line views following
// the new current row, and the enabled state of its buttons telling which moves remain.
// Moves are offered only while the form is browsing; the record toolbar disables the
// navigator while a document is being added or edited.
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>

class QAbstractButton;
class QBoxLayout;

#include "platform/db/connection.h"
#include "platform/db/db_fwd.h"

namespace memberpos::framework {

class Stdforms;

// A picture-and-caption button of the toolbars: the caption carries its access key
// (Alt+key presses it), the picture comes from the pictures folder `jpg` of the working
// folder, or from the style when the file is not there.
QToolButton* makeToolbarButton(QWidget* parent, const char* name, const QString& picture,
                               QStyle::StandardPixmap fallback);
// Sets caption "<text>(&<key>)" and tooltip.
void setToolbarCaption(QAbstractButton* button, const QString& text, QChar key,
                       const QString& tooltip);

// One button of a toolbar row as the toolbars list it: object name, picture and the
// style's stand-in, rights position (0: none), caption in both languages with its access
// key, and the tooltip in both languages (none: the caption).
struct ToolbarButtonSpec {
    const char* name;
    const char* picture;
    QStyle::StandardPixmap fallback;
    int right;
    const char* chinese;
    const char* english;
    char key;
    const char* tipChinese = nullptr;
    const char* tipEnglish = nullptr;
};
// Sets the caption and tooltip of `spec` in the current language.
void setToolbarCaption(QAbstractButton* button, const ToolbarButtonSpec& spec);
// Makes the button of `spec` in `parent`, captioned, carrying its rights position with the
// rights test on focus, and adds it to `row`.
QToolButton* addToolbarButton(QWidget* parent, QBoxLayout* row, const ToolbarButtonSpec& spec);

// A toolbar's button as its toolbar lists it: the member that holds it, its spec and the
// handler its click runs (a virtual handler runs a form's override).
template <class Owner> struct ToolbarButtonEntry {
    QToolButton* Owner::*slot;
    ToolbarButtonSpec spec;
    void (Owner::*click)();
};
// Makes the buttons of `entries` in `owner`, in their order, into `row` (see
// addToolbarButton), keeps each in its member and connects its click to its handler.
template <class Owner, std::size_t N>
void addToolbarButtons(Owner* owner, QBoxLayout* row, const ToolbarButtonEntry<Owner> (&entries)[N])
{
    for (const ToolbarButtonEntry<Owner>& e : entries) {
        QToolButton* b = addToolbarButton(owner, row, e.spec);
        owner->*e.slot = b;
        QObject::connect(b, &QToolButton::clicked, owner,
                         [owner, click = e.click] { (owner->*click)(); });
    }
}
// Enables or disables a toolbar button; a button refused by the rights test (or switched
// off by a setting) stays disabled and hidden.
void setToolbarButtonEnabled(QAbstractButton* button, bool enabled);
// Marks a button refused for the life of the screen: disabled and hidden.
void refuseToolbarButton(QAbstractButton* button);
bool isRefused(const QAbstractButton* button);
// Refuses every button of `toolbar` whose rights position `form`'s rights do not grant, so
// no key reaches what the rights take away.
void refuseUngranted(const Stdforms& form, const QWidget* toolbar);
// The rights test of a toolbar button as the focus enters it: with rights_check '1' a
// button whose position the form's rights refuse is disabled and hidden for good.
void installFocusRightsTest(QAbstractButton* button);

// Compares two field values as the views order them (texts in MACHINE order).
int compareFieldValues(const db::Value& a, const db::Value& b);
// The first row of the view whose field equals the value, -1 when there is none.
int locateRow(db::View& view, int field, const db::Value& value);
// The first row whose whole-number field `field` holds `key` (the lines' own keys), -1 when
// none does; the view stays on its row.
int rowOfKey(db::View& view, const char* field, std::int64_t key);

class Fpointer : public QWidget {
    Q_OBJECT

public:
    explicit Fpointer(QWidget* parent = nullptr);

    // The master: a view or buffered table among the form's open tables.
    QString ptablename = QStringLiteral("outp_v");
    bool pviewdbf = false; // the master is a view: its query is re-run before each move
    QString pmainkey = QStringLiteral("ctmno");
    bool potom = false; // the master has line views following its current row
    // pitemtable, pitemtable2 .. pitemtable9, pitemtablea; blank names are skipped.
    std::array<QString, 10> pitemtables{QStringLiteral("opitem_v")};

    QToolButton* topbtn;
    QToolButton* backbtn;
    QToolButton* nextbtn;
    QToolButton* endbtn;
    QToolButton* browbtn;

    // 1: at the first row (首筆 and 上筆 off), 2: at the last row (下筆 and 尾筆 off),
    // 3: all four on; any other mode changes nothing. The browse button is not touched.
    virtual void onoffbtn(int mode);
    // Every button, the browse button included (the record toolbar's editing set).
    void setAllEnabled(bool enabled);

    // The moves; also run by forms that mirror them on buttons of their own.
    virtual void topClick();
    virtual void backClick();
    virtual void nextClick();
    virtual void endClick();
    // The class gives 瀏灠 no action; a form that offers a browse list supplies it.
    virtual void browClick() {}

    db::View* masterView() const;

    // What the navigator works on: the form's declared views when it declares them (a
    // view of the schema is read again before each move, a buffered table is not), else
    // the properties above.
    QString masterName() const;
    QString mainKey() const;
    bool requeriesBeforeMove() const; // `pviewdbf`
    QStringList itemNames() const;    // `potom` and the line views

signals:
    // After a move: the form redraws its controls from the current rows.
    void refreshRequested();
    // The bell of the end-of-file messages.
    void bellRang();

protected:
    Stdforms* form() const;
    void ringBell();
    // Re-runs the master view and re-enters it at the first row whose key is not less
    // than the key of the row that was current (reentryRow_, -1 past the end). Tells
    // whether that row is still there.
    enum class Reentry { NoRowBefore, SameRow, RowGone };
    Reentry reenterByKey(db::View& master);
    int reentryRow_ = -1;
    void detailStep();
    void finishMove();

private:
    void init();
};

} // namespace memberpos::framework
