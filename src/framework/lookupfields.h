#pragma once
// Look-up key fields: a code that must name a row of some table (a member, card, staff
// member, goods item, account item, document) or, for a form's own main key while a new
// record is being added, must not name one yet.
//
//   Fgetkey  a labelled field: a container holding the caption `Label1` and the text box
//            `Text1`; the look-up properties sit on the container.
//   Bgetkey  the same look-up and check on a bare text box (grid columns, range fields).
//
// F2 or a double-click opens the picker form named by `pshowform` (through the form
// registry) with the field's untrimmed value and the two placement numbers; its answer
// becomes the field's value unless it is "NOSHOW" (or, on the screens that ask for it, an
// empty or blank text, which their pickers answer from their cancel picture). Leaving the field
// runs the check: blank values and undoing forms pass; otherwise the value is looked up in
// `pshowselect`.`pshowkey` and a form's own main key being added must be new, any other
// code must exist (unless `pexitcond`). A code found behind a generated number's blank
// head (storedKey) becomes the stored key in the field, so the form stores the master's
// number. A picked value is checked exactly like a typed one when the focus leaves the
// field.
//
// The fields follow their form's state: a main key is enterable only while adding, any
// other field while adding or editing.
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/inputfields.h"
#include "framework/stdforms.h"
#include "platform/db/connection.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace memberpos::framework {

// The picker answer that leaves a field as it was (the same answer as the phrase pick's).
inline const QString& kNoShow = kPhraseNoShow;
// What a form set's pfuture2 holds while a look-up field's picker is open.
inline const QString kWindowsOpen = QStringLiteral("WINDOWS");

// How a typed code is compared with the stored keys.
enum class KeyMatch {
    Exact,  // equal, trailing blanks aside
    Prefix, // a stored key that begins with the code (range bounds)
};

// Whether `select` (a table, or a view: its base table within its fixed conditions) holds
// a row whose field `keyField` matches `value`. Names are checked against the schema and
// the value is bound. A value longer than a C(n) key is cut to n Big5 bytes first.
// Throws db::DbError for an unknown table or field and for a store failure.
bool keyExists(db::Connection& connection, const QString& select, const QString& keyField,
               const QString& value, KeyMatch match);

// The stored key that a typed code names, by the stored-number rule
// (core::findStoredNumber): the code as typed, else behind the blank head of a generated
// number, so "00001" finds a member stored as " 00001". A prefix (range bound) keeps its
// trailing blanks, as keyExists reads them. nullopt when neither is on file. Throws as
// keyExists.
std::optional<QString> storedKey(db::Connection& connection, const QString& select,
                                 const QString& keyField, const QString& value, KeyMatch match);

// The smallest or the largest value of `field` over the rows of `select` (MACHINE order
// for texts); nullopt when there is no row. Names are checked as for keyExists.
// `type`, when given, receives the field's type.
std::optional<db::Value> keyBound(db::Connection& connection, const QString& select,
                                  const QString& field, bool largest,
                                  db::FieldType* type = nullptr);

// The look-up settings shared by both classes.
struct LookupProps {
    QString pshowform = QStringLiteral("seekctm");
    QString pshowselect = QStringLiteral("ctm");
    QString pshowkey = QStringLiteral("ctmno");
    QString pshoworder = QStringLiteral("ctmn"); // kept for the forms; the check needs no tag
    bool pexitcond = false;                      // accept a code that is not on file
    bool pmainkey = false;                       // the field holds the form's own main key
    int pshowrow = 5;
    int pshowcol = 20;
    bool psqlview = false;
    KeyMatch match = KeyMatch::Exact;
    // An empty or blank answer is no choice either and leaves the field as it was; off, only
    // "NOSHOW" does and an empty answer empties the field.
    bool blankIsNoChoice = false;
};

// The text box of both classes: look-up, check, state, keys and case. The state rule,
// the function keys and the edit menu are the library's text box's; a main key narrows
// the rule to adding.
class LookupBox : public InputBox {
    Q_OBJECT

public:
    // `editMenu`: a right click opens the edit menu (Fgetkey's text box).
    explicit LookupBox(bool editMenu, QWidget* parent = nullptr);

    LookupProps& props() { return props_; }
    const LookupProps& props() const { return props_; }

    // True while the form lets the field take the focus: a main key only while adding,
    // any other field while adding or editing. Without a form the field is enterable.
    bool enterable() const override;
    // The look-up (F2 / double-click); nothing when the field is not enterable.
    void lookup();
    // The check run when the focus leaves the field; true to accept, false to stay. A
    // refused value shows its message and, in touch mode, is emptied.
    bool valid();

    // The connection the check reads; the process connection when none is set.
    void setConnection(db::Connection* connection) { connection_ = connection; }

signals:
    // After a look-up wrote its answer (or left the field for "NOSHOW").
    void lookupDone(const QString& answer);
    // After every check, with its verdict.
    void checked(bool accepted);
    // A right click (the range fields copy their begin value on the end field).
    void rightClicked();

protected:
    // A double click always looks up (the phrase pick is off).
    bool pickEnabled() const override { return true; }
    void otherPick() override { lookup(); }

    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    Stdforms* form() const { return link_->form(); }
    void upperCase(const QString& typed);
    bool refuse(const core::Message& why);

    LookupProps props_;
    bool editMenu_;
    db::Connection* connection_ = nullptr;
    bool entered_ = false;  // the focus came in since the last check
    bool checking_ = false; // a check is running (its message takes the focus)
};

// Has every look-up field within `form` (labelled, bare and range bounds alike) take an
// empty or blank picker answer as no choice, keeping what was typed before the look-up.
void blankAnswersAreNoChoice(QWidget* form);

// Runs the check of the look-up field that has the focus, if any: a save started from a
// toolbar button that takes no focus (or by F3) checks the field being typed in first.
// A grid cell being typed in is first ended as leaving it would, its value in its row.
// True when there is nothing to check or the check accepts.
bool checkFocusedLookup();

// clang-format off
#define MEMBERPOS_LOOKUP_PROPERTIES                                                                \
    Q_PROPERTY(QString pshowselect READ pshowselect WRITE setPshowselect)                          \
    Q_PROPERTY(QString pshowkey READ pshowkey WRITE setPshowkey)                                   \
    Q_PROPERTY(QString pshoworder READ pshoworder WRITE setPshoworder)                             \
    Q_PROPERTY(bool pexitcond READ pexitcond WRITE setPexitcond)                                   \
    Q_PROPERTY(bool pmainkey READ pmainkey WRITE setPmainkey)                                      \
    Q_PROPERTY(bool psqlview READ psqlview WRITE setPsqlview)                                      \
    MEMBERPOS_PICKER_PROPERTIES

#define MEMBERPOS_LOOKUP_ACCESSORS(P)                                                              \
    MEMBERPOS_PROPS_ACCESSOR(QString, pshowselect, setPshowselect, P)                              \
    MEMBERPOS_PROPS_ACCESSOR(QString, pshowkey, setPshowkey, P)                                    \
    MEMBERPOS_PROPS_ACCESSOR(QString, pshoworder, setPshoworder, P)                                \
    MEMBERPOS_PROPS_ACCESSOR(bool, pexitcond, setPexitcond, P)                                     \
    bool pmainkey() const { return (P).pmainkey; }                                                 \
    void setPmainkey(bool v);                                                                      \
    MEMBERPOS_PROPS_ACCESSOR(bool, psqlview, setPsqlview, P)                                       \
    /* sets the whole look-up set at once: table, key field, tag and picker */                     \
    void setLookup(const QString& select, const QString& key, const QString& order,                \
                   const QString& form)                                                            \
    {                                                                                              \
        (P).pshowselect = select;                                                                  \
        (P).pshowkey = key;                                                                        \
        (P).pshoworder = order;                                                                    \
        (P).pshowform = form;                                                                      \
    }                                                                                              \
    MEMBERPOS_PICKER_ACCESSORS(P)
// clang-format on

// The labelled look-up field.
class Fgetkey : public QWidget {
    Q_OBJECT
    MEMBERPOS_LOOKUP_PROPERTIES
    Q_PROPERTY(QString psqlwhere MEMBER psqlwhere)
    Q_PROPERTY(bool pquickseek MEMBER pquickseek)

public:
    explicit Fgetkey(QWidget* parent = nullptr);
    MEMBERPOS_LOOKUP_ACCESSORS(text1_->props())

    QLabel* label1() const { return label1_; }
    LookupBox* text1() const { return text1_; }
    QString text() const;
    void setText(const QString& text);
    void setCaption(const QString& caption);

    QString psqlwhere;
    bool pquickseek = false;

private:
    QLabel* label1_;
    LookupBox* text1_;
};

// The bare look-up text box.
class Bgetkey : public LookupBox {
    Q_OBJECT
    MEMBERPOS_LOOKUP_PROPERTIES
    Q_PROPERTY(int pdispvalue MEMBER pdispvalue)

public:
    explicit Bgetkey(QWidget* parent = nullptr);
    MEMBERPOS_LOOKUP_ACCESSORS(props())

    // Preset of a report range field: 0 none, 1 the smallest key on file, 2 the largest.
    int pdispvalue = 0;
    // Range bounds accept a code that begins a stored key; other fields compare exactly.
    void setMatch(KeyMatch match) { props().match = match; }
    KeyMatch match() const { return props().match; }
};

} // namespace memberpos::framework
