#pragma once
// The typed-input controls of the library and what they share.
//
// Every input of the library follows its form's state: it takes the focus and accepts
// typing only while the form is adding (1) or editing (3); in every other state a click
// or Tab does not enter it. A control outside any form set always takes input. F3 and
// F4 press the record toolbar's save and undo buttons (their Alt+S / Alt+U access keys),
// F5 to F12 move the focus to the form's targets; a right click opens the edit menu.
//
// A phrase-enabled field appends a canned phrase on a double click. The phrases come,
// by the setting phrase_source, from the phrase picker form (`pshowform`, '0'), the
// central server's phrase table ('2') or the local table `phrase` (any other value);
// for the last two the phrases of the field's groups are put into a temporary cursor
// and the phrase list form (`plookform`) is opened over it.
//
//   Getkey     caption `Label1` and one-line text box `Text1`; its phrase group is the
//              caption.
//   InputBox   the one-line text box of the library (Getkey's Text1, Stextbox, the
//              look-up fields' box).
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QKeyEvent;
class QMouseEvent;

namespace memberpos::framework {

class Stdforms;

// --- what every input of the library shares --------------------------------------------

// True while the controls of `control`'s form take input: states 1 and 3, and always
// for a control outside a form set.
bool inputAllowed(const QWidget* control);

// Keeps a control in step with its form's state: runs `refresh` now, whenever the
// form's state changes and when the control is moved to another form.
class FormStateLink : public QObject {
    Q_OBJECT

public:
    FormStateLink(QWidget* owner, std::function<void()> refresh);
    Stdforms* form() const { return form_; }
    void attach();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* owner_;
    std::function<void()> refresh_;
    QPointer<Stdforms> form_;
    QMetaObject::Connection link_;
};

// The standard function keys of the inputs, handed to the control's form: F3 / F4 press
// the toolbar's Alt+S / Alt+U button, F5..F12 move the focus. True when the key is one of
// them without modifiers; such a key is consumed even when it does nothing.
bool routeFunctionKey(QWidget* control, QKeyEvent* e);

// The edit menu of an input (a QLineEdit, QPlainTextEdit or QTextEdit) at the mouse:
// "剪  下", "複  製", "貼 上", "全 選" or Cut, Copy, Paste, Select all in English mode.
// The menu deletes itself when closed.
void popupEditMenu(QWidget* editor, const QPoint& globalPos);

// Opens a text box (a QLineEdit or QPlainTextEdit) to typing or closes it: closed, it is
// read-only and out of the focus chain. `keepReadOnly`: read-only even when open.
template <class Editor> void applyEntryState(Editor* box, bool open, bool keepReadOnly = false)
{
    box->setReadOnly(!open || keepReadOnly);
    box->setFocusPolicy(open ? Qt::StrongFocus : Qt::NoFocus);
}

// The double click of a text box: runs `pick` when the box picks on it (left button),
// swallows it when the box cannot be entered. False when neither: the editor's own
// handling (a word selected) is to run.
bool takeDoubleClick(QMouseEvent* e, bool picks, bool enterable, const std::function<void()>& pick);

// Back in a field after a picker window closed: its window active again (a window
// manager does it; not every platform does) and the focus in the field.
void returnToField(QWidget* field);

// Surrounding blanks removed (blanks only: a remark keeps its line breaks).
QString trimBlanks(const QString& text);

// What kind of value a text box holds: its emptiness (for the select-all on entry) and
// whether a phrase may be appended depend on it.
enum class ValueKind { Text, Number, Date };
// Empty: a blank text, a number equal to 0, the blank date (no digit at all).
bool isEmptyValue(const QString& text, ValueKind kind);

// --- the phrase pick ------------------------------------------------------------------

// The picker answer that leaves a field as it was.
inline const QString kPhraseNoShow = QStringLiteral("NOSHOW");
// The common phrase group and the local group every phrase field is offered.
inline const QString kCommonPhraseGroup = QStringLiteral("共用片語");
inline const QString kCommonPhraseGroupEnglish = QStringLiteral("Common");
inline const QString kCommDataGroup = QStringLiteral("COMMDATA");

// The phrase settings of a field (the library's defaults).
struct PhraseProps {
    bool penablephrase = false;
    QString pshowform = QStringLiteral("seekphra");
    QString plookform = QStringLiteral("lookphrase");
    int pshowrow = 5;
    int pshowcol = 20;
    bool psqlquery = false; // the server's table even when phrase_source is not '2'
    QString pphrasetable;   // the server's phrase table; empty: pub_phrase
};

struct PhraseRequest {
    QString current;     // the field's value, trimmed
    QString ownGroup;    // the field's own group
    QString commonGroup; // "共用片語" or "Common"
    // Group titles compared as far as the field's group reaches (a title that begins
    // with it matches; an empty group matches every title); otherwise exactly.
    bool prefixGroups = false;
    bool englishFailure = false; // the failure message follows the language
    PhraseProps props;
};

// The phrase list: opened with (current text, pshowrow, pshowcol, cursor), where cursor
// names the temporary table on the process connection holding the offered phrases with
// the fields phraseno, phrasename, phmstno, pkno and rowno (the order to list them in).
// It answers the phrase to append or "NOSHOW".
inline constexpr int kPhraseCursorArgument = 3;

// Runs the pick for `field` and returns the answer to append; nullopt when the field
// stays as it is (cancelled, no such form, the phrases could not be read: the last shows
// the stop message).
std::optional<QString> pickPhrase(QWidget* field, const PhraseRequest& request);

// The phrase picker `seekphra`: the phrases of the picker view phrase_sv (every group),
// answering the chosen phrase text or "NOSHOW". A pick registers it when no form of that
// name exists; the start-up may register it earlier.
void registerPhrasePicker();

// --- the one-line text box --------------------------------------------------------------

class InputBox : public QLineEdit {
    Q_OBJECT

public:
    explicit InputBox(QWidget* parent = nullptr);

    ValueKind valueKind() const { return kind_; }
    void setValueKind(ValueKind kind) { kind_ = kind; }
    // A form's own read-only flag, kept whatever the state.
    void setKeepReadOnly(bool on);
    // Whether the box takes input now; a subclass may narrow the form-state rule.
    virtual bool enterable() const { return inputAllowed(this); }
    void refreshState();

    PhraseProps& phraseProps() { return phrase_; }
    const PhraseProps& phraseProps() const { return phrase_; }

    // The double-click pick (phrase, or what a subclass offers); nothing when the box
    // cannot be entered.
    void pick();

signals:
    void picked(const QString& answer);

protected:
    // The phrase request of this box; nullopt: no phrase pick.
    virtual std::optional<PhraseRequest> phraseRequest() const;
    // The new value after a phrase answer.
    virtual QString appended(const QString& answer) const;
    // Whether a double click picks (otherwise it selects a word, as text boxes do).
    virtual bool pickEnabled() const;
    // A double click with the phrase pick off.
    virtual void otherPick() {}

    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

    FormStateLink* link_;

private:
    ValueKind kind_ = ValueKind::Text;
    bool keepReadOnly_ = false;
    PhraseProps phrase_;
};

// --- the labelled input field -----------------------------------------------------------

// clang-format off
// A getter and a setter of a property the control keeps in its settings struct `P`.
#define MEMBERPOS_PROPS_ACCESSOR(Type, name, setter, P)                                            \
    Type name() const { return (P).name; }                                                         \
    void setter(const Type& v) { (P).name = v; }

// What the phrase pick and the look-ups share: the picker form and where it is placed.
#define MEMBERPOS_PICKER_PROPERTIES                                                                \
    Q_PROPERTY(QString pshowform READ pshowform WRITE setPshowform)                                \
    Q_PROPERTY(int pshowrow READ pshowrow WRITE setPshowrow)                                       \
    Q_PROPERTY(int pshowcol READ pshowcol WRITE setPshowcol)
#define MEMBERPOS_PICKER_ACCESSORS(P)                                                              \
    MEMBERPOS_PROPS_ACCESSOR(QString, pshowform, setPshowform, P)                                  \
    MEMBERPOS_PROPS_ACCESSOR(int, pshowrow, setPshowrow, P)                                        \
    MEMBERPOS_PROPS_ACCESSOR(int, pshowcol, setPshowcol, P)

#define MEMBERPOS_PHRASE_PROPERTIES                                                                \
    MEMBERPOS_PICKER_PROPERTIES                                                                    \
    Q_PROPERTY(bool penablephrase READ penablephrase WRITE setPenablephrase)                       \
    Q_PROPERTY(QString plookform READ plookform WRITE setPlookform)                                \
    Q_PROPERTY(bool psqlquery READ psqlquery WRITE setPsqlquery)                                   \
    Q_PROPERTY(QString pphrasetable READ pphrasetable WRITE setPphrasetable)

#define MEMBERPOS_PHRASE_ACCESSORS(P)                                                              \
    MEMBERPOS_PICKER_ACCESSORS(P)                                                                  \
    MEMBERPOS_PROPS_ACCESSOR(bool, penablephrase, setPenablephrase, P)                             \
    MEMBERPOS_PROPS_ACCESSOR(QString, plookform, setPlookform, P)                                  \
    MEMBERPOS_PROPS_ACCESSOR(bool, psqlquery, setPsqlquery, P)                                     \
    MEMBERPOS_PROPS_ACCESSOR(QString, pphrasetable, setPphrasetable, P)

// clang-format on

class Getkey;

// Getkey's text box: its phrase group is the container's caption.
class GetkeyBox : public InputBox {
    Q_OBJECT

public:
    explicit GetkeyBox(Getkey* owner);

protected:
    std::optional<PhraseRequest> phraseRequest() const override;
    QString appended(const QString& answer) const override;

private:
    Getkey* owner_;
};

class Getkey : public QWidget {
    Q_OBJECT
    MEMBERPOS_PHRASE_PROPERTIES

public:
    explicit Getkey(QWidget* parent = nullptr);
    MEMBERPOS_PHRASE_ACCESSORS(text1_->phraseProps())

    QLabel* label1() const { return label1_; }
    GetkeyBox* text1() const { return text1_; }
    QString caption() const;
    void setCaption(const QString& caption);
    QString text() const { return text1_->text(); }
    void setText(const QString& text) { text1_->setText(text); }
    // The width of the caption's column (0: as the caption needs).
    void setLabelWidth(int width);

private:
    QLabel* label1_;
    GetkeyBox* text1_;
};

} // namespace memberpos::framework
