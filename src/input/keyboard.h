#pragma once
// The on-screen keyboard `kvkeyboard` ("鍵盤輸入視窗"): one edit box and four key layouts
// (upper case, shown first; lower case; symbols; Zhuyin), for typing a value into an
// input of any form on a touch screen. Keys are touch zones named Shape<n> inside the
// layout containers Container1 .. Container4; the same number has the same role in
// every layout except where a layout gives it another.
//
// The keyboard opens with the input's value: a date (QDate) shows in the date layout of
// the settings, a number shows rounded to a whole number (0 shows an empty box), any
// other value shows as text without surrounding blanks; all of it is selected, so the
// first key replaces it. Its OK key (42) answers the trimmed text turned back into the
// kind of value it was opened with: a date by the same layout (the blank date when the
// text is no date), a number by the leading number the text begins with (0 when it
// begins with none), otherwise the text. Its close key (2) answers nothing, and the
// input it was opened on stays as it was.
//
// The Zhuyin layout takes the symbols of a word's reading into a composition of four
// look-up slots and offers the words of the word table whose reading begins so: five in
// the candidate boxes (keys 63 .. 67) and all of them, eight to a row, in the candidate
// list that the expand key (68) opens. A chosen word is typed at the caret.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "input/zhuyin.h"
#include "platform/text/decimal.h"

#include <QChar>
#include <QColor>
#include <QDate>
#include <QPainter>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>

namespace memberpos::input {

class ScratchRowsModel;

// --- the value the keyboard edits ----------------------------------------------------------

// The face of an on-screen key: a rounded rectangle filled with `face`, with a grey rim.
void paintKeyFace(QPainter& p, const QRect& rect, const QColor& face);

// The type letter of a value: 'D' a date, 'N' a number, 'C' anything else.
QChar keyboardValueType(const QVariant& value);
// The edit box's text at opening.
QString keyboardOpeningText(const QVariant& value);
// The OK key's answer for the edit box's text under the type letter: a QDate (null for
// the blank date), a text::Decimal, or a QString.
QVariant keyboardAnswer(const QString& text, QChar valueType);
// The number a text begins with, after leading blanks: an optional sign, digits and the
// decimals typed ("12.75kg" -> 12.75, "abc" -> 0).
text::Decimal leadingNumber(const QString& text);
// A value as an input shows it (a date in the date layout, a number in its shortest form).
QString keyboardValueText(const QVariant& value);

class Kvkeyboard : public framework::Stdforms {
    Q_OBJECT

public:
    enum Layout { UpperCase = 1, LowerCase = 2, Symbols = 3, Zhuyin = 4 };
    static constexpr int kMaxLength = 250;
    static constexpr int kEditWidth = 794;
    static constexpr int kEditWidthZhuyin = 429;
    static constexpr int kCandidates = 5;
    static constexpr int kListColumns = 8;

    // `password`: the entry line shows one "*" per character (a password being typed).
    explicit Kvkeyboard(const QVariant& value, bool password = false, QWidget* parent = nullptr);
    ~Kvkeyboard() override;

    QChar pvaluetype() const { return pvaluetype_; }
    // The answer of the OK key; nullopt until it is pressed (and after the close key).
    const std::optional<QVariant>& retvalue() const { return retvalue_; }

    Layout layout() const { return layout_; }
    QLineEdit* editBox() const { return edit_; }
    QWidget* container(Layout layout) const { return containers_[std::size_t(layout - 1)]; }
    // Key n of a layout (of the visible one by default); nullptr when the layout has none.
    QAbstractButton* key(int n) const { return key(layout_, n); }
    QAbstractButton* key(Layout layout, int n) const;

    // The Zhuyin side.
    const ZhuyinComposition& composition() const { return composition_; }
    QString ps(int slot) const; // slot 1 .. 4
    QLineEdit* compositionBox() const { return compositionBox_; }
    QLineEdit* candidateBox(int k) const { return candidateBoxes_[std::size_t(k - 1)]; }
    QWidget* candidateList() const { return listPanel_; } // Showgrid1
    QTableView* candidateGrid() const { return grid_; }
    QLabel* listMarker() const { return marker_; } // Image1
    QAbstractButton* pagingButton(const QString& picture) const;
    // Takes a Zhuyin symbol into the composition and refills the candidate boxes.
    void sendchar(const QString& symbol);

private:
    void buildKeys();
    void buildZhuyinPanel();
    void pressKey(Layout layout, int n);
    void showLayout(Layout layout, bool caretToEnd);
    void typeText(const QString& text);
    void typeKey(int qtKey);
    void confirm();
    void clearComposition();
    void chooseCandidate(int k);
    void toggleList();
    void chooseFromList(int row, int column);
    void closeList();
    QStringList lookup(int limit);

    QChar pvaluetype_;
    std::optional<QVariant> retvalue_;
    Layout layout_ = UpperCase;
    QWidget* panel_ = nullptr;
    QLineEdit* edit_ = nullptr;
    std::array<QWidget*, 4> containers_{};
    ZhuyinComposition composition_;
    QLineEdit* compositionBox_ = nullptr;
    std::array<QLineEdit*, kCandidates> candidateBoxes_{};
    QWidget* listPanel_ = nullptr;
    QTableView* grid_ = nullptr;
    QLabel* marker_ = nullptr;
    db::View* scratch_ = nullptr; // wordset8_tv: the candidate list's rows, never written
    std::unique_ptr<ScratchRowsModel> model_;
};

// Opens the keyboard modally on `value`: the OK key's answer, nullopt when it was closed
// with its close key.
std::optional<QVariant> kvkeyboard(const QVariant& value, bool password = false,
                                   QWidget* parent = nullptr);

// The keyboard button of a form: opens the keyboard on a one-line input holding a value
// of the type letter (a password input is masked) and writes the confirmed value back as
// the input shows it. True when it was written; a closed keyboard leaves the input as it
// was.
bool keyboardInto(QLineEdit* input, QChar valueType = QLatin1Char('C'));

// Registers "kvkeyboard" for opening by name: arguments (value[, password]); the answer
// is the confirmed value as an input shows it, with pshowmark on, or, when the keyboard
// was closed, the value it was opened with, with pshowmark off.
void registerKvkeyboard();

} // namespace memberpos::input
