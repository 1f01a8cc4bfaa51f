/*
 * Formats numbers and dates as text, checks identity numbers, finds forms, controls and rights,
 * and writes chart data. The functions keep no state of their own; what does not come in as an
 * argument is read from the settings, the globals or Qt's list of windows. Several have a short
 * form that fills in the current setting, window or rights, or an empty date, and passes on to the
 * full form, where the rule stands. Counts given as text are read by leadingNumber, which gives 0
 * where there is no number.
 */
#include "core/utils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QWidget>

#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "platform/db/connection.h"
#include "platform/text/rocdate.h"

namespace memberpos::core {

using text::Decimal;

namespace {

// The whole number a text begins with (leading blanks skipped, a sign allowed), 0
// when it begins with none: how counts and decimals given as text are read.
int leadingNumber(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    long long v = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        v = v * 10 + (s[i].unicode() - u'0');
        if (v > 1'000'000'000)
            break;
    }
    return static_cast<int>(negative ? -v : v);
}

// Expects bare digits, since a sign would be counted as one. For "1234567" the commas go before
// positions 1 and 4, where 6 and 3 digits remain: "1,234,567".
QString withThousands(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

bool hasNonZeroDigit(const QString& s)
{
    for (QChar c : s)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

// Direct children are tried before the search goes deeper, so a control on the level the path
// names wins over one of the same name inside a frame.
QObject* childNamed(QObject* parent, QStringView name)
{
    const QObjectList& direct = parent->children();
    for (QObject* c : direct)
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    // Controls laid out inside frames and boxes that the path does not name.
    for (QObject* c : direct)
        if (QObject* found = childNamed(c, name))
            return found;
    return nullptr;
}

// Declared properties come before dynamic ones of the same name. An empty result means there is no
// such property, which differs from a property that holds an invalid value.
std::optional<QVariant> propertyNamed(const QObject* object, QStringView name)
{
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (QLatin1StringView(p.name()).compare(name, Qt::CaseInsensitive) == 0)
            return p.read(object);
    }
    for (const QByteArray& dyn : object->dynamicPropertyNames())
        if (QLatin1StringView(dyn).compare(name, Qt::CaseInsensitive) == 0)
            return object->property(dyn.constData());
    return std::nullopt;
}

QString valueText(const db::Value& v)
{
    if (const auto* s = std::get_if<std::string>(&v))
        return QString::fromStdString(*s);
    if (const auto* d = std::get_if<Decimal>(&v))
        return QString::fromStdString(d->toString());
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QString::number(*i);
    return QString();
}

} // namespace

// Gives up decimals one at a time until the text fits, each time starting from the full value so
// that no rounding builds on another. 123.456 with width 5 and 2 decimals fails as "123.46" and
// fits as "123.5"; width 2 cannot hold even "123" and gives "**".
QString strn(Decimal value, int width, int decimals)
{
    if (width < 1)
        return QString();
    for (int d = std::max(decimals, 0); d >= 0; --d) {
        QString s = QString::fromStdString(value.toString(d));
        if (s.size() <= width)
            return s.rightJustified(width, u' ');
    }
    return QString(width, u'*');
}

QString getpiccomma(int width, int decimals)
{
    QString pic = QStringLiteral("9,999,999,999,999,999,999");
    if (decimals > 0)
        pic += u'.' + QString(std::min(decimals, 7), u'9');
    // The picture is cut from the right, so the decimals survive and the leading digits go. Width
    // 6 with 2 decimals gives "999.99".
    if (width >= 0)
        pic = pic.right(width);
    // A cut that lands on a comma gets one more digit, so the picture is then one character longer
    // than `width`: width 7 with 2 decimals gives "9,999.99".
    if (pic.startsWith(u','))
        pic.prepend(u'9');
    return pic;
}

// Groups the whole part and takes the decimals from strn. -1234.5 with width 10 and 2 decimals
// becomes "1,234", then "1,234.50", then "-1,234.50", set right in 12 characters.
QString getcomma(Decimal value, int width, int decimals)
{
    decimals = std::max(decimals, 0);
    const Decimal rounded = value.round(decimals);
    const Decimal magnitude = rounded.abs();
    QString result = withThousands(QString::fromStdString(magnitude.truncate(0).toString(0)));
    if (decimals > 0) {
        // strn may have dropped some decimals to fit `width`, and the result then shows only those
        // left: 1234.56 with width 6 and 2 decimals gives "1,234.6".
        const QString fixed = strn(magnitude, width, decimals);
        const qsizetype point = fixed.indexOf(u'.');
        if (point >= 0)
            result += u'.' + fixed.mid(point + 1);
        else // too wide for its decimals: the whole number, without separators
            result = QString::fromStdString(magnitude.round(0).toString(0));
    }
    // The minus goes on after the commas are placed, and only when a digit other than 0 is left,
    // so no negative zero appears.
    if (rounded.sign() < 0 && hasNonZeroDigit(result))
        result.prepend(u'-');
    // The field grows by room for the commas: width 10 with 2 decimals adds (10 - 2 - 2) / 3 = 2.
    // A longer result is not cut.
    const int fieldWidth = width + (width - decimals - 2) / 3;
    return result.rightJustified(fieldWidth, u' ');
}

// The point counts towards `length`: 8 with "2" gives "99999.99". When the decimals take up the
// whole length, no nines stand before the point and the mask comes out longer than `length`.
QString getimk(int length, QStringView decimals)
{
    const int d = std::max(leadingNumber(decimals), 0);
    if (d == 0)
        return QString(std::max(length, 0), u'9');
    return QString(std::max(length - d - 1, 0), u'9') + u'.' + QString(d, u'9');
}

// Finds the first day of the following month and steps back one day, which leaves leap years to
// the calendar: February 2024 goes to 1 March 2024 and back to the 29th.
int GetMmaxday(QChar dateType, QStringView year, QStringView month)
{
    const int m = leadingNumber(month);
    QString nextYear = year.trimmed().toString();
    QString nextMonth;
    // December has its next month in the following year, so the year text is counted up and the
    // month starts again at "01".
    if (m >= 12) {
        nextYear = QString::number(leadingNumber(year) + 1);
        nextMonth = QStringLiteral("01");
    } else {
        nextMonth = QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0'));
    }
    const text::DateLayout layout = text::dateLayout(dateType);
    const QChar s = layout.separator;
    const QString first = QStringLiteral("01");
    QString written;
    switch (layout.order) {
    case text::DateOrder::YearMonthDay:
        written = nextYear + s + nextMonth + s + first;
        break;
    case text::DateOrder::MonthDayYear:
        written = nextMonth + s + first + s + nextYear;
        break;
    case text::DateOrder::DayMonthYear:
        written = first + s + nextMonth + s + nextYear;
        break;
    }
    // The text must be written in the same layout that parseDate is given, since `dateType`
    // decides how it is read. A date that cannot be read gives 0.
    const auto date = text::parseDate(written, dateType);
    if (!date || !date->isValid())
        return 0;
    return date->addDays(-1).day();
}

int GetMmaxday(QStringView year, QStringView month)
{
    return GetMmaxday(markChar(marks::date_type), year, month);
}

// 5 March 2024 becomes "MAR. 5 ,2024"; an invalid date keeps only the blanks and the comma.
QString capdate(const QDate& date)
{
    static const char* const months[] = {"JAN.", "FEB.", "MAR.", "APR.", "MAY",  "JUN.",
                                         "JUL.", "AUG.", "SEP.", "OCT.", "NOV.", "DEC."};
    if (!date.isValid())
        return QStringLiteral("  ,");
    return QString::fromLatin1(months[date.month() - 1]) + u' ' + QString::number(date.day()) +
           QStringLiteral(" ,") + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

// True when the object exists. Only the name before the first dot is resolved, so
// "form1.grid.value" asks for form1 alone.
bool isnullobj(QStringView path, const std::function<QObject*(QStringView name)>& resolve)
{
    const qsizetype dot = path.indexOf(u'.');
    const QStringView name = (dot < 0 ? path : path.left(dot)).trimmed();
    if (name.isEmpty() || !resolve)
        return false;
    return resolve(name) != nullptr;
}

bool isnullobj(QStringView path)
{
    return isnullobj(path, [](QStringView name) -> QObject* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return w;
        return nullptr;
    });
}

// True only when the check is on and the cell starts with '0'; an empty cell gives false. The
// column comes first in the arguments, but the rights array is addressed by row first.
bool isgetright(int col, int row, QStringView rightsCheck, const RightsArray& rights)
{
    if (rightsCheck != u"1")
        return false;
    const auto& cell = rights.at(row, col);
    return cell.has_value() && cell->startsWith(u'0');
}

bool isgetright(int col, int row)
{
    return isgetright(col, row, mark(marks::rights_check), globals()._xur);
}

QVariant isSenabled(QWidget* form, QStringView path)
{
    if (!form)
        return false;
    // The last name is the property and those before it lead to the control, so "page1.ok.enabled"
    // walks two levels down. A path without a dot reads a property of the form itself.
    const QList<QStringView> parts = path.trimmed().split(u'.');
    QObject* object = form;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        object = childNamed(object, parts[i].trimmed());
        if (!object)
            return false;
    }
    auto value = propertyNamed(object, parts.back().trimmed());
    return value ? *value : QVariant(false);
}

QVariant isSenabled(QStringView path)
{
    // An open modal window takes precedence over the active one. With neither, the null form gives
    // false.
    QWidget* form = QApplication::activeModalWidget();
    if (!form)
        form = QApplication::activeWindow();
    return isSenabled(form, path);
}

bool chkBusinessNo(QStringView number, const QDate& onDate)
{
    number = number.trimmed();
    if (number.size() != 8)
        return false;
    static constexpr int weights[8] = {1, 2, 1, 2, 1, 2, 4, 1};
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        const QChar c = number[i];
        if (c < u'0' || c > u'9')
            return false;
        // The digits of each product are added, not the product itself. 12345675 gives
        // 1+4+3+8+5+3+10+5 = 39, which passes under both rules because its seventh digit is 7 and
        // 40 is divisible by 10.
        const int product = (c.unicode() - u'0') * weights[i];
        sum += product / 10 + product % 10;
    }
    // Eight zeros stand for "no buyer" (the consumer) in the e-invoice messages: its sum
    // passes, but it is never a business.
    if (number == u"00000000")
        return false;
    // The sum must be divisible by 10 on a date before April 2023 and by 5 from then on,
    // when the numbers ran short. A seventh digit 7 gives 28, whose digit sum 10 may also
    // be read as 1, so one more is allowed under either rule.
    const int divisor = onDate.isValid() && onDate < QDate(2023, 4, 1) ? 10 : 5;
    if (sum % divisor == 0)
        return true;
    return number[6] == u'7' && (sum + 1) % divisor == 0;
}

// The empty date selects the divisor 5. Numbers that meet the older rule pass as well, since a sum
// divisible by 10 is also divisible by 5.
bool chkBusinessNo(QStringView number)
{
    return chkBusinessNo(number, QDate());
}

bool chkPersonalId(QStringView number)
{
    number = number.trimmed();
    if (number.size() != 10)
        return false;
    static constexpr int letterValues[26] = {10, 11, 12, 13, 14, 15, 16, 17, 34, 18, 19, 20, 21,
                                             22, 35, 23, 24, 25, 26, 27, 28, 29, 32, 30, 31, 33};
    const QChar first = number[0].toUpper();
    if (first < u'A' || first > u'Z')
        return false;
    for (qsizetype i = 1; i < 10; ++i)
        if (number[i] < u'0' || number[i] > u'9')
            return false;
    // The second digit tells the holder's sex; no other value is issued.
    if (number[1] != u'1' && number[1] != u'2')
        return false;
    const int letter = letterValues[first.unicode() - u'A'];
    // The letter counts as two digits with weights 1 and 9, the next eight digits weigh 8 down to
    // 1, and the last weighs 1. A123456789 gives 1 + 120 + 9 = 130 and passes.
    int sum = letter / 10 + 9 * (letter % 10);
    for (int i = 1; i <= 8; ++i)
        sum += (number[i].unicode() - u'0') * (9 - i);
    sum += number[9].unicode() - u'0';
    return sum % 10 == 0;
}

bool chkid(QStringView kind, QStringView number)
{
    return chkid(kind, number, QDate());
}

// The kind must match exactly, capital letter included; any other kind is false. The date matters
// only for "C".
bool chkid(QStringView kind, QStringView number, const QDate& onDate)
{
    if (kind == u"C")
        return chkBusinessNo(number, onDate);
    if (kind == u"P")
        return chkPersonalId(number);
    return false;
}

// The 13 characters of `code` stand for 0 to 9, point, plus and minus in that order, and a shorter
// code is filled with blanks. With "ABCDEFGHIJ" and one decimal, 120.5 becomes "BCA F", the point
// turning into a blank.
QString ntop(Decimal value, QStringView code, QStringView decimals)
{
    QString key = code.left(13).toString();
    key = key.leftJustified(13, u' ');
    const int d = std::clamp(leadingNumber(decimals), 0, 18);
    QString s = strn(value, 19, d).trimmed();
    static constexpr char16_t replaced[13] = {u'0', u'1', u'2', u'3', u'4', u'5', u'6',
                                              u'7', u'8', u'9', u'.', u'+', u'-'};
    // Each replacement works on the text the previous one left, so a code that uses
    // digits is applied as written, step by step.
    for (int i = 0; i < 13; ++i)
        s.replace(QChar(replaced[i]), key[i]);
    return s;
}

// Line breaks are removed without a blank in their place, so two lines "a" and "b" become "ab".
QString getmemotrim(QStringView text)
{
    QString s = text.trimmed().toString();
    s.remove(u'\r');
    s.remove(u'\n');
    return s;
}

// Writes tab-separated lines: a heading with a blank cell and the title, then for each row the
// category and its series values rounded to whole numbers. Series fields beyond `seriesCount` are
// ignored, and the cursor is read to its end.
QString gengraphData(db::Cursor& rows, int seriesCount, const QString& categoryTitle,
                     const QString& categoryField, const QString& seriesFields)
{
    QStringList series;
    for (const QString& f : seriesFields.split(u',', Qt::SkipEmptyParts)) {
        if (series.size() >= seriesCount)
            break;
        series << f.trimmed();
    }
    const QString eol = QStringLiteral("\r\n");
    QString out = u' ' + QString(u'\t') + categoryTitle + eol;
    const std::string category = categoryField.trimmed().toStdString();
    std::vector<std::string> seriesNames;
    for (const QString& s : series)
        seriesNames.push_back(s.toStdString());
    while (rows.next()) {
        out += valueText(rows.value(category));
        for (const auto& name : seriesNames)
            out += u'\t' + QString::number(db::asDecimal(rows.value(name)).round(0).toInt());
        out += eol;
    }
    return out;
}

// Turns Enter (13) into a Down key for the focused widget, in form states 1 and 3 only.
void appendkey(int keyCode, int formState)
{
    if (keyCode != 13 || (formState != 1 && formState != 3))
        return;
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return;
    // Posted events are handled after the current one has finished. The event queue takes
    // ownership and deletes them, so they must be made with `new` and not freed here.
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
}

} // namespace memberpos::core
