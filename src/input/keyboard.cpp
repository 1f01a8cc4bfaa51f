/*
 * Shows a touch keyboard of four layouts over one edit box and turns the text typed there back
 * into a value of the type it was opened with. A tap goes from a KeyZone to pressKey, which
 * switches the layout, edits the box through key events or adds a Zhuyin symbol to the
 * composition; the composition is looked up as words, offered in the candidate boxes and in a
 * longer list fed from a scratch view. Confirming stores the answer before the form closes, while
 * closing clears it, so callers can tell an empty answer from a cancelled one. Layout numbers
 * start at 1, container indexes at 0.
 */
#include "input/keyboard.h"

#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "input/messages.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/text/blanks.h"
#include "platform/text/rocdate.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTableView>

namespace memberpos::input {

namespace marks = core::marks;

// --- the value the keyboard edits ----------------------------------------------------------

namespace {

// Parsing and formatting must both go through this mark: a year written in one era and read back
// in the other would be a different date.
QChar dateType()
{
    return core::markChar(marks::date_type);
}

// Called for values of type 'N' only. The integer kinds pass through 64-bit integers because a
// double holds whole numbers exactly only up to 2^53; what reaches the default branch is a float
// or a double.
text::Decimal decimalOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<text::Decimal>())
        return value.value<text::Decimal>();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return text::Decimal(std::int64_t(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return text::Decimal(std::int64_t(value.toULongLong()));
    default:
        return text::Decimal::fromDouble(value.toDouble());
    }
}

} // namespace

// The letter fixes how the text is read back on confirm: 'D' date, 'N' number, 'C' text. An
// invalid QVariant counts as text. A QDateTime counts as a date, so its time of day is not part of
// the answer.
QChar keyboardValueType(const QVariant& value)
{
    // Decimal is a registered type whose id is known only at run time, so it cannot be a case
    // label below and is tested first.
    if (value.metaType() == QMetaType::fromType<text::Decimal>())
        return QLatin1Char('N');
    switch (value.metaType().id()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return QLatin1Char('D');
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return QLatin1Char('N');
    default:
        return QLatin1Char('C');
    }
}

// The text the edit box starts with, which is shorter than keyboardValueText: numbers are rounded
// to whole ones and zero opens an empty box. 12.5 opens as 13, and 0.4 rounds to 0 and so opens
// empty.
QString keyboardOpeningText(const QVariant& value)
{
    switch (keyboardValueType(value).unicode()) {
    case 'D':
        return text::trimBlanks(text::formatDate(value.toDate(), dateType()));
    case 'N': {
        const std::int64_t whole = text::roundHalfAway(decimalOf(value), 0).toInt();
        return whole == 0 ? QString() : QString::number(whole);
    }
    default:
        return text::trimBlanks(value.toString());
    }
}

// Reads the number at the start of the text and stops at the first character that does not belong
// to it: "  -12.5kg" gives -12.5 and "abc" gives zero. The text is gathered in a form with digits
// on both sides of a point before it goes to Decimal::parse.
text::Decimal leadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    std::string number;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        number += char(text.at(i++).unicode());
    // Tracks digits on either side of the point, so that "7." and ".7" both count as numbers while
    // "-" or "." alone does not.
    bool digits = false;
    while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        number += char(text.at(i++).unicode());
        digits = true;
    }
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        number += '.';
        ++i;
        while (i < text.size() && text.at(i) >= QLatin1Char('0') &&
               text.at(i) <= QLatin1Char('9')) {
            number += char(text.at(i++).unicode());
            digits = true;
        }
    }
    if (!digits)
        return {};
    // "12." becomes "12". This cannot leave the string empty, since at least one digit was found
    // above.
    if (number.back() == '.')
        number.pop_back();
    // Puts the missing zero before the point: ".5" becomes "0.5", and "-.5" becomes "-0.5" because
    // the zero goes in at the point and not at the front.
    if (number.front() == '.' ||
        ((number.front() == '-' || number.front() == '+') && number.size() > 1 && number[1] == '.'))
        number.insert(number.find('.'), "0");
    // A number too large for the amounts of the system makes no number either.
    return text::Decimal::parse(number).value_or(text::Decimal());
}

// The reverse of keyboardOpeningText. It does not report bad input: a date that cannot be parsed
// becomes a null QDate and text without a leading number becomes zero, so confirm always has an
// answer to store.
QVariant keyboardAnswer(const QString& text, QChar valueType)
{
    const QString trimmed = text::trimBlanks(text);
    switch (valueType.unicode()) {
    case 'D':
        return QVariant(text::parseDate(trimmed, dateType()).value_or(QDate()));
    case 'N':
        return QVariant::fromValue(leadingNumber(trimmed));
    default:
        return QVariant(trimmed);
    }
}

// The full form, used for pkeyvalue and for writing back to a caller's field. Unlike the opening
// text it keeps decimals, a zero and the blanks around a text.
QString keyboardValueText(const QVariant& value)
{
    switch (keyboardValueType(value).unicode()) {
    case 'D':
        return text::formatDate(value.toDate(), dateType());
    case 'N':
        return QString::fromStdString(decimalOf(value).toString());
    default:
        return value.toString();
    }
}

// Leaves its own pen set on the painter, so a caller that draws a caption afterwards must set the
// pen again, as KeyZone does. Antialiasing is also left to the caller.
void paintKeyFace(QPainter& p, const QRect& rect, const QColor& face)
{
    QPainterPath path;
    // The half-pixel inset centres the one-pixel outline on whole pixels; on the bare rectangle an
    // antialiased line would spread over two pixels and lose its outer half to clipping.
    path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(path, face);
    p.setPen(QColor(120, 130, 140));
    p.drawPath(path);
}

// --- keys ------------------------------------------------------------------------------------

namespace {

// Geometry of the key area: keys on a pitch of 64 pixels, the key rows 55 pixels below
// the top of a layout, under the strip of the edit box.
constexpr int kMargin = 12;
// A key of one unit takes 64 pixels of the row but is drawn 60 wide, the rest being the gap to its
// neighbour.
constexpr int kPitch = 64;
constexpr int kGap = 4;
constexpr int kRowsTop = 55;
constexpr int kStripTop = 4;
constexpr int kStripHeight = 42;
// Holds 15 units, the sum of the key widths in each row of keyRows: 24 + 960 - 4 = 980 pixels. The
// last gap is taken off so that the right margin equals the left one.
constexpr int kPanelWidth = 2 * kMargin + 15 * kPitch - kGap;
// Five rows under the strip: 55 + 320 - 4 + 12 = 383 pixels.
constexpr int kContainerHeight = kRowsTop + 5 * kPitch - kGap + kMargin;
constexpr int kContainerTop = 5;
constexpr int kPanelHeight = kContainerTop + kContainerHeight;

// Chooses the face colour, except for Zone, which stays see-through until it is pressed.
enum class KeyKind { Character, Function, Layout, Confirm, Close, Zone };

// One key: a touch zone that never takes the focus, so the edit box keeps its caret and
// selection while keys are pressed.
class KeyZone : public QAbstractButton {
public:
    KeyZone(int number, const QString& caption, KeyKind kind, QWidget* parent)
        : QAbstractButton(parent), kind_(kind)
    {
        // Kvkeyboard::key finds a key by this name. The four layouts repeat the numbers, so a name
        // is unique only within one container.
        setObjectName(QStringLiteral("Shape%1").arg(number));
        setText(caption);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_AcceptTouchEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Returns before a face is drawn, since that would cover the word in the box underneath;
        // the press shows as a translucent tint.
        if (kind_ == KeyKind::Zone) {
            // Over a candidate box: only the press shows.
            if (isDown()) {
                QPainter p(this);
                p.fillRect(rect(), QColor(0, 120, 215, 60));
            }
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor face;
        switch (kind_) {
        case KeyKind::Character:
            face = QColor(250, 250, 250);
            break;
        case KeyKind::Function:
            face = QColor(214, 220, 228);
            break;
        case KeyKind::Layout:
            face = QColor(190, 214, 240);
            break;
        case KeyKind::Confirm:
            face = QColor(150, 214, 150);
            break;
        case KeyKind::Close:
            face = QColor(240, 180, 170);
            break;
        // Zone has already returned above; the case only completes the switch over the enum.
        case KeyKind::Zone:
            break;
        }
        if (isDown())
            face = face.darker(130);
        // Comes after the darkening, so a disabled key is grey in either state.
        if (!isEnabled())
            face = QColor(200, 200, 200);
        paintKeyFace(p, rect(), face);
        QFont f = font();
        // Captions of one or two characters get the large type; words need the smaller one to fit
        // a key.
        const bool single = text().size() <= 2;
        f.setPixelSize(single ? 24 : 17);
        p.setFont(f);
        p.setPen(isEnabled() ? QColor(20, 24, 28) : QColor(130, 130, 130));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    KeyKind kind_;
};

// The characters typed by keys 4 to 16, 17 to 29, 31 to 41 and 44 to 53 of a layout.
struct CharacterRows {
    // A character's position decides its key, so each string must keep its exact length: dropping
    // one from the middle moves those after it to the wrong keys. A key without a character needs
    // a blank as a placeholder.
    const char* digits; // 13 characters of keys 4 .. 16
    const char* qrow;   // 13 of keys 17 .. 29
    const char* arow;   // 11 of keys 31 .. 41
    const char* zrow;   // 10 of keys 44 .. 53
};

// Answers the character of key n, or an empty string for a number outside the four ranges. For n =
// 18 in kUpper it takes position 18 - 17 = 1 of qrow, the "W".
QString rowCharacter(const CharacterRows& rows, int n)
{
    // Decoded before indexing, because the symbol and Zhuyin rows use several bytes for one
    // character and byte positions would cut them apart.
    const QString digits = QString::fromUtf8(rows.digits);
    const QString q = QString::fromUtf8(rows.qrow);
    const QString a = QString::fromUtf8(rows.arow);
    const QString z = QString::fromUtf8(rows.zrow);
    if (n >= 4 && n <= 16)
        return digits.mid(n - 4, 1);
    if (n >= 17 && n <= 29)
        return q.mid(n - 17, 1);
    if (n >= 31 && n <= 41)
        return a.mid(n - 31, 1);
    if (n >= 44 && n <= 53)
        return z.mid(n - 44, 1);
    return {};
}

const CharacterRows kUpper{"1234567890-=@", "QWERTYUIOP[]\\", "ASDFGHJKL;’", "ZXCVBNM,./"};
const CharacterRows kLower{"1234567890-=@", "qwertyuiop[]\\", "asdfghjkl;’", "zxcvbnm,./"};
const CharacterRows kSymbols{"!@#$%^&*()-=◆", "※▲[]|\\_?+7890", "【】◎☆★♀♂÷456", ",./<>。、123"};
// Zhuyin symbols where the standard Zhuyin arrangement puts them on a US keyboard;
// the blanks are keys that type into the edit box instead.
const CharacterRows kZhuyinSymbols{"ㄅㄉˇˋㄓˊ˙ㄚㄞㄢㄦ  ", "ㄆㄊㄍㄐㄔㄗㄧㄛㄟㄣ   ",
                                   "ㄇㄋㄎㄑㄕㄘㄨㄜㄠㄤ ", "ㄈㄌㄏㄒㄖㄙㄩㄝㄡㄥ"};

// The character a key of the layout types into the edit box; empty when it types none.
QString typedCharacter(Kvkeyboard::Layout layout, int n)
{
    // Keys 1 and 56 type the same in the four layouts, so they are settled before the layout is
    // looked at.
    if (n == 1)
        return QStringLiteral("~");
    if (n == 56)
        return QStringLiteral(" ");
    switch (layout) {
    case Kvkeyboard::UpperCase:
    case Kvkeyboard::LowerCase:
        if (n == 59)
            return QStringLiteral("。");
        return rowCharacter(layout == Kvkeyboard::UpperCase ? kUpper : kLower, n);
    case Kvkeyboard::Symbols:
        if (n == 62)
            return QStringLiteral(".tw");
        return rowCharacter(kSymbols, n);
    case Kvkeyboard::Zhuyin:
        // Apart from 59, these are the keys left blank in kZhuyinSymbols. The two must change
        // together: a new blank there needs a case here, or its key types nothing.
        switch (n) {
        case 15:
            return QStringLiteral("=");
        case 16:
            return QStringLiteral("@");
        case 27:
            return QStringLiteral("8");
        case 28:
            return QStringLiteral("9");
        case 29:
            return QStringLiteral("0");
        case 41:
            return QStringLiteral("6");
        case 59:
            return QStringLiteral("。");
        default:
            return {};
        }
    }
    return {};
}

// The Zhuyin symbol of a key of the Zhuyin layout; empty for the other keys.
QString zhuyinSymbol(int n)
{
    // Trimming turns a placeholder blank into an empty string, which the callers take as "no
    // symbol on this key".
    return rowCharacter(kZhuyinSymbols, n).trimmed();
}

struct KeyPlace {
    int number;
    double units; // width in key pitches
};

// The five key rows, left to right.
const std::vector<std::vector<KeyPlace>>& keyRows()
{
    // Built on the first call and shared by the four layouts. Each row must add up to 15 units,
    // for example 1.5 + 11 + 2.5 in the third; a longer row would run past the right margin.
    static const std::vector<std::vector<KeyPlace>> rows = [] {
        std::vector<std::vector<KeyPlace>> r(5);
        r[0].push_back({1, 1});
        for (int n = 4; n <= 16; ++n)
            r[0].push_back({n, 1});
        r[0].push_back({3, 1});
        for (int n = 17; n <= 29; ++n)
            r[1].push_back({n, 1});
        r[1].push_back({30, 2});
        r[2].push_back({62, 1.5});
        for (int n = 31; n <= 41; ++n)
            r[2].push_back({n, 1});
        r[2].push_back({42, 2.5});
        r[3].push_back({54, 2});
        for (int n = 44; n <= 53; ++n)
            r[3].push_back({n, 1});
        r[3].push_back({58, 3});
        r[4] = {{2, 1.5}, {43, 1.5}, {55, 2}, {56, 5}, {57, 2}, {59, 1}, {60, 1}, {61, 1}};
        return r;
    }();
    return rows;
}

// Captions of the switching keys must agree with what pressKey does for the same layout and
// number. A key not named here shows the character it types, so the tables serve for both.
QString keyCaption(Kvkeyboard::Layout layout, int n)
{
    const bool symbols = layout == Kvkeyboard::Symbols;
    const bool zhuyin = layout == Kvkeyboard::Zhuyin;
    switch (n) {
    case 2:
        return core::text(msg::keyClose);
    case 3:
        return core::text(msg::keyBack);
    case 30:
        return core::text(msg::keyClear);
    case 42:
        return core::text(core::msg::buttonOk);
    case 43:
        return core::text(msg::keySystem);
    case 56:
        return core::text(msg::keySpace);
    case 60:
        return QStringLiteral("◀");
    case 61:
        return QStringLiteral("▶");
    case 54:
        return symbols ? QStringLiteral("ABC") : core::text(msg::keySymbols);
    case 58:
        return symbols ? core::text(msg::keyZhuyin) : core::text(msg::keySymbols);
    case 55:
        return zhuyin ? QStringLiteral("ABC") : core::text(msg::keyZhuyin);
    case 57:
        // Key 57 does nothing in the symbol layout, and pressKey ignores it there, so it has no
        // caption.
        if (symbols)
            return {};
        return zhuyin ? QStringLiteral("ABC") : core::text(msg::keyZhuyin);
    case 59:
        return symbols ? QStringLiteral("ABC") : QStringLiteral("。");
    case 62:
        switch (layout) {
        case Kvkeyboard::UpperCase:
            return core::text(msg::keyLowerCase);
        case Kvkeyboard::LowerCase:
            return core::text(msg::keyUpperCase);
        case Kvkeyboard::Symbols:
            return QStringLiteral(".tw");
        case Kvkeyboard::Zhuyin:
            return core::text(msg::keyResetZhuyin);
        }
        break;
    default:
        break;
    }
    // The symbol comes first, in the same order as in pressKey; keys with a placeholder go on to
    // the character they type, such as "=" on key 15.
    if (zhuyin) {
        QString symbol = zhuyinSymbol(n);
        if (!symbol.isEmpty())
            return symbol;
    }
    return typedCharacter(layout, n);
}

// The kind depends on the number alone, so a key keeps its colour in every layout, even key 62,
// which switches or resets in three layouts and types ".tw" in the fourth.
KeyKind keyKind(int n)
{
    switch (n) {
    case 2:
        return KeyKind::Close;
    case 42:
        return KeyKind::Confirm;
    case 54:
    case 55:
    case 57:
    case 58:
    case 62:
        return KeyKind::Layout;
    case 3:
    case 30:
    case 43:
    case 60:
    case 61:
        return KeyKind::Function;
    default:
        return KeyKind::Character;
    }
}

// For boxes that only show something. Without focus they cannot take the caret from the edit box
// when touched.
QLineEdit* readOnlyBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaxLength(Kvkeyboard::kMaxLength);
    return box;
}

// A picture of the pictures folder, empty when the installation has none.
QString picturePath(const QString& file)
{
    // An empty result is the callers' sign to show a caption or a text arrow in place of the
    // picture.
    const QString work = core::workDir();
    if (work.isEmpty())
        return {};
    const QString path = QDir(work).filePath(QStringLiteral("jpg/") + file);
    return QFile::exists(path) ? path : QString();
}

} // namespace

// --- the candidate list's rows ---------------------------------------------------------------

// The rows of the scratch view wordset8_tv as the eight columns of the list; the current
// row is painted as in every picker grid.
class ScratchRowsModel : public QAbstractTableModel {
public:
    // The view is borrowed and may be null, in which case the model has no rows. The field
    // positions are looked up once here, column 0 reading wdname1 and column 7 wdname8.
    explicit ScratchRowsModel(db::View* view, QObject* parent = nullptr)
        : QAbstractTableModel(parent), view_(view)
    {
        if (view_) {
            for (int c = 0; c < Kvkeyboard::kListColumns; ++c)
                fields_[std::size_t(c)] = view_->fieldIndex("wdname" + std::to_string(c + 1));
        }
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent answers zero, as Qt expects of a table whose cells have no children.
        return parent.isValid() || !view_ ? 0 : view_->fetchedRows();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : Kvkeyboard::kListColumns;
    }
    // Checks row, column and field itself, because chooseFromList calls it directly as well as
    // data. A blank cell comes back as an empty string, which chooseFromList does not type.
    QString word(int row, int column) const
    {
        if (!view_ || row < 0 || row >= view_->fetchedRows() || column < 0 ||
            column >= Kvkeyboard::kListColumns || fields_[std::size_t(column)] < 0)
            return {};
        return QString::fromStdString(db::asText(view_->valueAt(row, fields_[std::size_t(column)])))
            .trimmed();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return word(index.row(), index.column());
        case Qt::BackgroundRole:
            return index.row() == active_ ? QColor(128, 255, 255) : QColor(255, 255, 255);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
        }
    }
    // Must follow each rewrite of the scratch view, since the view does not tell the model about
    // changed rows. A reset clears the grid's current cell without a currentChanged signal, so the
    // active row has to be cleared here.
    void reload()
    {
        beginResetModel();
        active_ = -1;
        endResetModel();
    }
    void setActiveRow(int row)
    {
        if (row == active_)
            return;
        const int before = active_;
        active_ = row;
        // Only the old and the new row are repainted. Either may be -1, for no active row, and the
        // range check leaves that out.
        for (int r : {before, row}) {
            if (r >= 0 && r < rowCount())
                emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::BackgroundRole});
        }
    }

private:
    db::View* view_;
    std::array<int, Kvkeyboard::kListColumns> fields_{-1, -1, -1, -1, -1, -1, -1, -1};
    int active_ = -1;
};

// --- the form ----------------------------------------------------------------------------------

Kvkeyboard::Kvkeyboard(const QVariant& value, bool password, QWidget* parent)
    : Stdforms(QStringLiteral("kvkeyboard"), parent), pvaluetype_(keyboardValueType(value))
{
    setWindowTitle(QStringLiteral("鍵盤輸入視窗"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    pxytype = 5; // centred
    // The edit box is an input of the form: it takes typing while the form is editing.
    setPcondflag(framework::kEditing);
    // Takes the full form of the value, while the edit box further down gets the rounded or
    // trimmed opening text; the two may differ until confirm rewrites this one.
    pkeyvalue = keyboardValueText(value);
    pshowmark = false;

    // The panel has a fixed size and sits centred in the form, so a larger form adds space around
    // the keys and does not stretch them.
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("keyboardPanel"));
    panel_->setFixedSize(kPanelWidth, kPanelHeight);
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel_, 0, 0, Qt::AlignCenter);

    // The edit box first, so that "Stextbox1" names it rather than the composition box.
    edit_ = new QLineEdit(panel_);
    edit_->setObjectName(QStringLiteral("Stextbox1"));
    edit_->setMaxLength(kMaxLength);
    edit_->setAttribute(Qt::WA_InputMethodEnabled, true);
    QFont big = edit_->font();
    big.setPixelSize(24);
    edit_->setFont(big);
    if (password) {
        edit_->setEchoMode(QLineEdit::Password);
        // The property takes a character code; 42 is the asterisk.
        edit_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    }

    static const char* const names[] = {"Container1", "Container2", "Container3", "Container4"};
    // The four containers share one rectangle and showLayout leaves one of them visible. Index l
    // belongs to Layout(l + 1).
    for (int l = 0; l < 4; ++l) {
        auto* c = new QFrame(panel_);
        c->setObjectName(QLatin1String(names[l]));
        c->setGeometry(0, kContainerTop, kPanelWidth, kContainerHeight);
        c->setAutoFillBackground(true);
        QPalette pal = c->palette();
        pal.setColor(QPalette::Window, QColor(60, 74, 90));
        c->setPalette(pal);
        containers_[std::size_t(l)] = c;
    }
    buildKeys();
    buildZhuyinPanel();
    edit_->setGeometry(kMargin, kContainerTop + kStripTop, kEditWidth, kStripHeight);
    // The edit box was created before the containers and would lie beneath them; raising it lets
    // one box serve all the layouts.
    edit_->raise();

    try {
        scratch_ = &db::View::open(session(), "wordset8_tv");
    } catch (const std::exception&) {
        // Without the store the keyboard still types; the Zhuyin layout finds no words.
        scratch_ = nullptr;
    }
    // Created even without a view, so the grid and the list code have a model to work with and
    // simply find no rows.
    model_ = std::make_unique<ScratchRowsModel>(scratch_);
    grid_->setModel(model_.get());
    // Must come after setModel, which gives the grid a new selection model; before it there is
    // none to connect to.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                model_->setActiveRow(current.isValid() ? current.row() : -1);
            });

    // Opening: the upper-case layout, the list closed, the composition empty, the value
    // shown and all of it selected.
    showLayout(UpperCase, false);
    closeList();
    clearComposition();
    edit_->setText(keyboardOpeningText(value));
    // With everything selected, the first character typed replaces the old value, while an arrow
    // key keeps it for editing.
    edit_->selectAll();
    edit_->setFocus(Qt::OtherFocusReason);
    resize(kPanelWidth, kPanelHeight);
    start();
}

Kvkeyboard::~Kvkeyboard()
{
    // The model is a member and is destroyed before the child widgets, which go with the base
    // class; the grid lets go of it first.
    grid_->setModel(nullptr);
}

QAbstractButton* Kvkeyboard::key(Layout layout, int n) const
{
    // Looks in one container only, as the same name exists in the others. Keys 63 to 68 exist only
    // in the Zhuyin container, so asking another layout for them gives null.
    return container(layout)->findChild<QAbstractButton*>(QStringLiteral("Shape%1").arg(n),
                                                          Qt::FindDirectChildrenOnly);
}

QAbstractButton* Kvkeyboard::pagingButton(const QString& picture) const
{
    return listPanel_->findChild<QAbstractButton*>(picture);
}

QString Kvkeyboard::ps(int slot) const
{
    // Slots count from 1, the array from 0; a number outside the range gives an empty string.
    return slot >= 1 && slot <= kZhuyinSlots ? composition_.lookupSlots()[std::size_t(slot - 1)]
                                             : QString();
}

void Kvkeyboard::buildKeys()
{
    for (int l = 0; l < 4; ++l) {
        const auto layout = Layout(l + 1);
        QWidget* c = containers_[std::size_t(l)];
        int y = kRowsTop;
        for (const auto& row : keyRows()) {
            double x = 0;
            for (const KeyPlace& place : row) {
                auto* k = new KeyZone(place.number, keyCaption(layout, place.number),
                                      keyKind(place.number), c);
                // Positions are summed in units and turned into pixels here. In the third row key
                // 62 starts at 12 and is 96 - 4 = 92 wide, and key 31 follows at 12 + 96 = 108.
                const int left = kMargin + int(x * kPitch);
                k->setGeometry(left, y, int(place.units * kPitch) - kGap, kPitch - kGap);
                // No system touch keyboard exists here: this keyboard is the one.
                if (place.number == 43)
                    k->setEnabled(false);
                const int n = place.number;
                // The key reports the layout it was built for, so pressKey does not depend on
                // which layout is showing.
                connect(k, &QAbstractButton::clicked, this,
                        [this, layout, n] { pressKey(layout, n); });
                x += place.units;
            }
            y += kPitch;
        }
    }
}

void Kvkeyboard::buildZhuyinPanel()
{
    QWidget* c = containers_[Zhuyin - 1];
    // x runs along the strip from the right end of the narrowed edit box; each part placed below
    // moves it on, so the order of these blocks is the order on screen.
    int x = kMargin + kEditWidthZhuyin + 8;
    compositionBox_ = readOnlyBox(QStringLiteral("Stextbox1"), c);
    QFont big = compositionBox_->font();
    big.setPixelSize(22);
    compositionBox_->setFont(big);
    compositionBox_->setGeometry(x, kStripTop, 110, kStripHeight);
    x += 110 + 8;
    // Box k gets key 63 + k. pressKey handles 63 to 67 as candidates and 68 as the list key, so a
    // sixth box would collide with that one.
    for (int k = 0; k < kCandidates; ++k) {
        QLineEdit* box = readOnlyBox(QStringLiteral("txWord%1").arg(k + 1), c);
        box->setFont(big);
        box->setAlignment(Qt::AlignCenter);
        box->setGeometry(x, kStripTop, 56, kStripHeight);
        candidateBoxes_[std::size_t(k)] = box;
        // The key over the box chooses its word.
        auto* zone = new KeyZone(63 + k, QString(), KeyKind::Zone, c);
        // Created after the box and on the same rectangle, so it lies on top and takes the tap.
        zone->setGeometry(box->geometry());
        const int n = 63 + k;
        connect(zone, &QAbstractButton::clicked, this, [this, n] { pressKey(Zhuyin, n); });
        x += 56 + 4;
    }
    marker_ = new QLabel(c);
    marker_->setObjectName(QStringLiteral("Image1"));
    const QString arrow = picturePath(QStringLiteral("chardown.jpg"));
    if (arrow.isEmpty()) {
        marker_->setText(QStringLiteral("▼"));
        QPalette pal = marker_->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        marker_->setPalette(pal);
    } else {
        marker_->setPixmap(QPixmap(arrow));
        marker_->setScaledContents(true);
    }
    marker_->setAlignment(Qt::AlignCenter);
    marker_->setGeometry(x, kStripTop, 18, kStripHeight);
    x += 22;
    auto* expand = new KeyZone(68, core::text(msg::keyMore), KeyKind::Layout, c);
    expand->setGeometry(x, kStripTop, kPanelWidth - kMargin - x, kStripHeight);
    connect(expand, &QAbstractButton::clicked, this, [this] { pressKey(Zhuyin, 68); });

    // The candidate list lies over the upper four key rows, its paging buttons at its right.
    listPanel_ = new QFrame(c);
    listPanel_->setObjectName(QStringLiteral("Showgrid1"));
    listPanel_->setAutoFillBackground(true);
    const int listWidth = kPanelWidth - 2 * kMargin;
    // Covers 4 * 64 - 4 = 252 pixels, leaving the bottom row with the close, space and arrow keys
    // within reach while the list is open.
    const int listHeight = 4 * kPitch - kGap;
    listPanel_->setGeometry(kMargin, kRowsTop, listWidth, listHeight);
    grid_ = new QTableView(listPanel_);
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->setGeometry(0, 0, listWidth - 72, listHeight);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide(); // no record marker
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(40);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The highlight comes from the model's active row, so the grid's own selection would only
    // paint a second one over it.
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont listFont = grid_->font();
    listFont.setPixelSize(22);
    grid_->setFont(listFont);
    connect(grid_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { chooseFromList(index.row(), index.column()); });

    struct Paging {
        const char* picture;
        QString caption;
    };
    const Paging paging[] = {
        {"cpageup.jpg", core::text(msg::keyFirstPage)},
        {"cpageback.jpg", core::text(msg::keyPageUp)},
        {"cpagenext.jpg", core::text(msg::keyPageDown)},
        {"cpagedown.jpg", core::text(msg::keyLastPage)},
    };
    // Four buttons and three gaps fill the height of the list: (252 - 12) / 4 = 60 pixels, as tall
    // as a key.
    const int buttonHeight = (listHeight - 3 * kGap) / 4;
    for (int i = 0; i < 4; ++i) {
        const QString picture = QLatin1String(paging[i].picture);
        auto* b = new KeyZone(0, paging[i].caption, KeyKind::Function, listPanel_);
        // Replaces the name built from the number 0; pagingButton finds the button by this picture
        // name, and the click handler tells the four apart by it.
        b->setObjectName(picture);
        const QString path = picturePath(picture);
        if (!path.isEmpty()) {
            b->setIcon(QIcon(path));
            b->setText(QString());
        }
        b->setGeometry(listWidth - 68, i * (buttonHeight + kGap), 68, buttonHeight);
        connect(b, &QAbstractButton::clicked, this, [this, picture] {
            grid_->setFocus(Qt::OtherFocusReason);
            const int rows = model_->rowCount();
            if (rows == 0)
                return;
            // Paging to either end keeps the current column, or starts in the first one when no
            // cell is current.
            const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0;
            if (picture == QLatin1String("cpageup.jpg")) {
                grid_->setCurrentIndex(model_->index(0, column));
                grid_->scrollToTop();
            } else if (picture == QLatin1String("cpagedown.jpg")) {
                grid_->setCurrentIndex(model_->index(rows - 1, column));
                grid_->scrollToBottom();
            } else {
                // The grid gets a real page key, so it works out itself how many rows make a page.
                QKeyEvent press(QEvent::KeyPress,
                                picture == QLatin1String("cpageback.jpg") ? Qt::Key_PageUp
                                                                          : Qt::Key_PageDown,
                                Qt::NoModifier);
                QApplication::sendEvent(grid_, &press);
            }
        });
    }
    listPanel_->raise();
}

// Works in three stages: keys that act alike in every layout, keys that switch or belong to one
// layout, and finally keys that type. A case that breaks out of the second stage goes on to
// typing.
void Kvkeyboard::pressKey(Layout layout, int n)
{
    // Keys of every layout.
    switch (n) {
    case 2:
        // Cleared before the form closes, so that kvkeyboard answers no value rather than an empty
        // one.
        retvalue_.reset();
        pshowmark = false;
        reject();
        return;
    case 3:
        typeKey(Qt::Key_Backspace);
        return;
    case 30:
        edit_->setFocus(Qt::OtherFocusReason);
        // Empties the edit box only; a Zhuyin composition in progress stays and is cleared by key
        // 62.
        edit_->clear();
        return;
    case 42:
        confirm();
        return;
    case 60:
        typeKey(Qt::Key_Left);
        return;
    case 61:
        typeKey(Qt::Key_Right);
        return;
    default:
        break;
    }

    // Layout keys.
    const bool letters = layout == UpperCase || layout == LowerCase;
    switch (n) {
    case 54:
    case 58:
        // From the letter and Zhuyin layouts both keys lead to the symbols. From the symbols they
        // part: 54 goes to upper case, 58 to Zhuyin.
        if (letters || layout == Zhuyin)
            showLayout(Symbols, true);
        else
            showLayout(n == 54 ? UpperCase : Zhuyin, false);
        return;
    case 55:
        if (layout == Symbols)
            showLayout(Zhuyin, false);
        else
            showLayout(layout == Zhuyin ? UpperCase : Zhuyin, true);
        return;
    case 57:
        if (layout != Symbols)
            showLayout(layout == Zhuyin ? UpperCase : Zhuyin, true);
        return;
    case 59:
        if (layout == Symbols) {
            showLayout(UpperCase, false);
            return;
        }
        // In the other layouts this key types its full stop in the last stage.
        break;
    case 62:
        if (layout == UpperCase) {
            showLayout(LowerCase, false);
            return;
        }
        if (layout == LowerCase) {
            showLayout(UpperCase, false);
            return;
        }
        if (layout == Zhuyin) {
            clearComposition();
            return;
        }
        // Reached from the symbol layout, where the key types ".tw".
        break;
    case 63:
    case 64:
    case 65:
    case 66:
    case 67:
        if (layout == Zhuyin)
            chooseCandidate(n - 62);
        return;
    case 68:
        if (layout == Zhuyin)
            toggleList();
        return;
    default:
        break;
    }

    // A symbol goes to the composition and not to the edit box. Keys without one, such as 27 with
    // its "8", fall through and type directly.
    if (layout == Zhuyin) {
        const QString symbol = zhuyinSymbol(n);
        if (!symbol.isEmpty()) {
            edit_->setFocus(Qt::OtherFocusReason);
            sendchar(symbol);
            return;
        }
    }
    const QString typed = typedCharacter(layout, n);
    if (!typed.isEmpty())
        typeText(typed);
}

// Switching leaves the composition and the candidate boxes as they are, so a half-entered word is
// still there on return to Zhuyin.
void Kvkeyboard::showLayout(Layout layout, bool caretToEnd)
{
    layout_ = layout;
    for (int l = 0; l < 4; ++l)
        containers_[std::size_t(l)]->setVisible(l == layout - 1);
    // In the Zhuyin layout the box gives up part of its width to the composition and candidate
    // boxes beside it.
    edit_->resize(layout == Zhuyin ? kEditWidthZhuyin : kEditWidth, kStripHeight);
    edit_->raise();
    // Moving the caret to the end also drops the selection, so the next key appends. Without the
    // flag the selection stays: after going from upper to lower case on a fresh opening, the next
    // letter still replaces the whole value.
    if (caretToEnd) {
        edit_->setFocus(Qt::OtherFocusReason);
        edit_->end(false);
    }
}

void Kvkeyboard::typeText(const QString& text)
{
    // As a keystroke, so the box inserts at the caret and replaces a selection just as
    // with a hardware keyboard. A word or ".tw" that does not fit whole is refused with a
    // bell: the box would keep only its first characters, a word nobody typed.
    edit_->setFocus(Qt::OtherFocusReason);
    // Selected characters will be replaced and do not count. With a limit of 10 and 9 characters
    // in the box, 2 of them selected, a text of 3 fits (9 - 2 + 3 = 10) and one of 4 is refused.
    if (edit_->text().size() - edit_->selectedText().size() + text.size() > edit_->maxLength()) {
        QApplication::beep();
        return;
    }
    // The box inserts the event's text; the unknown key code keeps it from being taken for an
    // editing command.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit_, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit_, &release);
}

// For keys without text. The box applies its own rules, so Backspace removes a selection if there
// is one and otherwise the character before the caret.
void Kvkeyboard::typeKey(int qtKey)
{
    edit_->setFocus(Qt::OtherFocusReason);
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(edit_, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    QApplication::sendEvent(edit_, &release);
}

// The answer must be stored before accept, because the caller reads it as soon as exec returns.
// pkeyvalue is rebuilt from the answer and not from the typed text, so it shows what was
// understood.
void Kvkeyboard::confirm()
{
    retvalue_ = keyboardAnswer(edit_->text(), pvaluetype_);
    pkeyvalue = keyboardValueText(*retvalue_);
    pshowmark = true;
    accept();
}

// --- Zhuyin ------------------------------------------------------------------------------------

QStringList Kvkeyboard::lookup(int limit)
{
    try {
        // session() is called inside the try as well, so a failure to reach the store ends as an
        // empty list and composing goes on.
        return lookupWords(session().connection(), composition_.lookupSlots(), limit);
    } catch (const std::exception&) {
        // No store or no word table: no word matches.
        return {};
    }
}

// Each symbol starts a new lookup over the whole composition. The box shows the text of the
// composition, which need not be the symbols in the order they were tapped.
void Kvkeyboard::sendchar(const QString& symbol)
{
    composition_.add(symbol);
    compositionBox_->setText(composition_.text());
    const QStringList words = lookup(kCandidates);
    // Boxes beyond the words found are emptied; chooseCandidate types what a box shows, so a word
    // left over from the last lookup could otherwise be chosen.
    for (int k = 0; k < kCandidates; ++k)
        candidateBoxes_[std::size_t(k)]->setText(k < words.size() ? words.at(k) : QString());
}

// The composition and the boxes have to be emptied together, since the boxes are the only place
// the candidates are kept.
void Kvkeyboard::clearComposition()
{
    composition_.clear();
    compositionBox_->clear();
    for (QLineEdit* box : candidateBoxes_)
        box->clear();
}

// k counts from 1. The composition is cleared even when the box was empty or typeText refused the
// word, so the next symbol starts a new one.
void Kvkeyboard::chooseCandidate(int k)
{
    const QString word = candidateBoxes_[std::size_t(k - 1)]->text().trimmed();
    edit_->setFocus(Qt::OtherFocusReason);
    if (!word.isEmpty())
        typeText(word);
    clearComposition();
}

void Kvkeyboard::toggleList()
{
    // Tested before the composition, so an open list can be closed even when nothing is being
    // composed.
    if (listPanel_->isVisible()) {
        closeList();
        return;
    }
    if (composition_.isEmpty())
        return;
    const QStringList words = lookup(0);
    if (scratch_) {
        try {
            scratch_->requery();
            scratch_->rowCount();
            // The rows of the last lookup are removed first; otherwise its words would stand in
            // the list beside the new ones.
            scratch_->first();
            while (scratch_->hasRow())
                scratch_->remove();
            // Each row must hold kListColumns entries, blank ones included, because the loop below
            // reads every column.
            const auto rows = layOutRows(words, kListColumns);
            for (std::size_t r = 0; r < rows.size(); ++r) {
                scratch_->append();
                for (int c = 0; c < kListColumns; ++c)
                    scratch_->setValue("wdname" + std::to_string(c + 1),
                                       rows[r].at(c).toStdString(), db::Fit::Cut);
                scratch_->setValue("line_no", std::int64_t(r + 1));
            }
            scratch_->first();
        } catch (const std::exception&) {
            // The list then shows what the scratch view could take.
        }
    }
    // The order matters: the model is reset once the view is filled, and the current cell is set
    // after that, since a reset discards it. Setting it signals a change, which highlights the
    // first row.
    model_->reload();
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(0, 0));
    grid_->scrollToTop();
    marker_->show();
    listPanel_->show();
    listPanel_->raise();
}

void Kvkeyboard::chooseFromList(int row, int column)
{
    // Moves the highlight to the tapped row; the word is read from the model before the list is
    // closed.
    grid_->setCurrentIndex(model_->index(row, column));
    const QString word = model_->word(row, column);
    // Paging may have left the focus on the grid, so it goes back to the edit box even when a
    // blank cell was tapped.
    edit_->setFocus(Qt::OtherFocusReason);
    if (!word.isEmpty())
        typeText(word);
    clearComposition();
    closeList();
}

void Kvkeyboard::closeList()
{
    listPanel_->hide();
    marker_->hide();
}

// --- callers -----------------------------------------------------------------------------------

std::optional<QVariant> kvkeyboard(const QVariant& value, bool password, QWidget* parent)
{
    // The form runs its own event loop, during which the parent may be destroyed and take the form
    // with it. The pointer then turns null, the answer is empty and the delete below does nothing.
    QPointer<Kvkeyboard> form = new Kvkeyboard(value, password, parent);
    form->exec();
    // Copied out before the form is deleted.
    std::optional<QVariant> answer = form ? form->retvalue() : std::nullopt;
    delete form.data();
    return answer;
}

// Edits a caller's field in place and answers true when the keyboard was confirmed, even if the
// text did not change. After a cancel the field keeps its exact text: "12.50" stays so, although
// the keyboard opened with 13.
bool keyboardInto(QLineEdit* input, QChar valueType)
{
    if (!input)
        return false;
    const QString shown = input->text();
    QVariant value;
    switch (valueType.unicode()) {
    case 'D':
        value = QVariant(text::parseDate(text::trimBlanks(shown), dateType()).value_or(QDate()));
        break;
    case 'N':
        value = QVariant::fromValue(leadingNumber(shown));
        break;
    default:
        value = QVariant(shown);
        break;
    }
    QPointer<QLineEdit> target(input);
    // Every echo mode other than Normal opens the keyboard masked, so a hidden field is not shown
    // in clear on the larger box.
    const std::optional<QVariant> answer =
        kvkeyboard(value, input->echoMode() != QLineEdit::Normal, input->window());
    // The field may have been destroyed while the keyboard was open; nothing is written then, even
    // after a confirm.
    if (!target)
        return false;
    if (answer)
        target->setText(keyboardValueText(*answer));
    target->setFocus(Qt::OtherFocusReason);
    return answer.has_value();
}

void registerKvkeyboard()
{
    framework::registerForm(QStringLiteral("kvkeyboard"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                // The arguments are the value and then the password flag. Missing
                                // ones read as an invalid QVariant and false, which opens an
                                // empty, unmasked text keyboard.
                                return new Kvkeyboard(args.value(0), args.value(1).toBool(),
                                                      parent);
                            });
}

} // namespace memberpos::input
