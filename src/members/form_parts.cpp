/*
 * Builds the pieces of the member dialogs, and the query dialog that answers with a note number.
 * In NoteQueryForm a number that is typed or picked runs through fillFromNote, which copies the
 * note's card and date into the other criteria, and followNumber, which locks those criteria while
 * a number stands. search tries the number first and otherwise takes what found lists, leaving
 * several hits to chooseAmong. The result leaves in pkeyvalue. Around the form stand helpers for
 * fields, settings marks, key widths and scratch lists.
 */
#include "members/form_parts.h"
#include "masters/dialog_foot.h"
#include "members/settings_positions.h"

#include <QRegularExpressionValidator>

#include <QLineEdit>

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/showgrid.h"
#include "input/touchwidgets.h"
#include "masters/photopath.h"
#include "masters/small_pickers.h"
#include "masters/touchform.h"
#include "members/lookups.h"
#include "members/messages.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"

#include <QDate>
#include <QLabel>

#include <algorithm>

namespace memberpos::members::parts {

std::string trimmed(const QString& s)
{
    return core::storedText(s);
}

// A working day that was never set is an invalid date, and the clock's day takes its place.
QDate today()
{
    return core::globals()._xtoday.isValid() ? core::globals()._xtoday : QDate::currentDate();
}

bool markIs(const core::MarkPos& pos, char value)
{
    return core::markChar(pos) == QLatin1Char(value);
}

// The integer part shrinks as the decimals grow, so the whole stays within 13 positions: 3
// decimals leave 13 - 3 - 1 = 9 digits before the point. The minus sign is not counted, and an
// empty box is accepted.
void applyQuantityPicture(QLineEdit* box)
{
    const QChar q = core::markChar(core::marks::qty_decimals);
    const int d = q.isDigit() ? q.digitValue() : 0;
    const QString pattern =
        d == 0 ? QStringLiteral("^-?\\d{0,13}(\\.0*)?$")
               : QStringLiteral("^-?\\d{0,%1}(\\.\\d{0,%2})?$").arg(13 - d - 1).arg(d);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
}

// Both marks must agree; one alone does not start a copy.
bool cloudCopiesAfterSave()
{
    return markIs(core::marks::cloud_member_wizard, '1') &&
           markIs(core::marks::cloud_member_send, '2');
}

// The query must put its count in the first column. An answer without rows is false.
bool any(db::Connection& c, const std::string& sql, const std::vector<db::Value>& params)
{
    auto rows = c.query(sql, params);
    return rows->next() && db::asInt(rows->value(0)) > 0;
}

// Stacks the rows 50 pixels apart, 44 high with a gap of 6, and answers the y below the last:
// three rows from 60 answer 210. The two pick buttons are placed from the right edge, so the row
// field takes up the change when the dialog is wider.
int placeRangeRows(std::initializer_list<RangeRow> rows, int x, int y, int width)
{
    for (const RangeRow& r : rows) {
        r.row->setGeometry(x, y, width - 32 - 140, 44);
        r.fromPick->setGeometry(width - 16 - 136, y, 64, 44);
        r.toPick->setGeometry(width - 16 - 68, y, 64, 44);
        y += 50;
    }
    return y;
}

// `width` is the number of characters that can be typed, while `labelWidth` is in pixels. table,
// key, tag and form together set the field's lookup and the picker it opens.
framework::Fgetkey* keyField(QWidget* parent, const char* name, const QString& caption,
                             const char* table, const char* key, const char* tag, const char* form,
                             int width, int labelWidth)
{
    auto* f = new framework::Fgetkey(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setCaption(caption);
    f->setLookup(QString::fromLatin1(table), QString::fromLatin1(key), QString::fromLatin1(tag),
                 QString::fromLatin1(form));
    f->text1()->setMaxLength(width);
    f->label1()->setFixedWidth(labelWidth);
    return f;
}

// For values the program fills in, such as the name belonging to a key; the user cannot type here.
framework::Getkey* shownBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* g = masters::queryBox(parent, name, caption, 60, false);
    g->text1()->setKeepReadOnly(true);
    return g;
}

// The cut comes first, so the result fills the width exactly. Positions are counted in Big5, where
// a Chinese character takes two: one such character padded to 10 gets 8 blanks.
QString paddedTo(const QString& text, int width)
{
    return QString::fromStdString(
        text::big5Pad(text::big5Cut(text.toStdString(), std::size_t(width)), std::size_t(width)));
}

// Duplicates are kept, and a query without rows gives an empty list.
QStringList firstColumn(db::Connection& c, const std::string& sql,
                        const std::vector<db::Value>& params)
{
    QStringList out;
    auto rows = c.query(sql, params);
    while (rows->next())
        out.append(QString::fromStdString(db::asText(rows->value(0))));
    return out;
}

std::optional<QString> chooseFound(framework::Stdforms* form, const char* table, const char* alias,
                                   const std::vector<JoinedColumn>& joined, const std::string& from,
                                   const std::vector<db::Value>& params, const QString& lookForm,
                                   int limit)
{
    db::Session& s = form->session();
    db::Connection& c = s.connection();
    const db::TableDef* def = c.table(table);
    // The joined fields keep the order of their own tables, each table once.
    std::vector<db::FieldDef> fields = def->fields;
    std::vector<std::string> tables;
    // Handles a table at its first mention and skips it afterwards. Columns listed as A, B, A
    // therefore give all the wanted fields of A, then those of B.
    for (const JoinedColumn& j : joined) {
        if (std::find(tables.begin(), tables.end(), j.table) != tables.end())
            continue;
        tables.emplace_back(j.table);
        for (const db::FieldDef& f : c.table(j.table)->fields)
            for (const JoinedColumn& k : joined)
                if (tables.back() == k.table && f.name == k.field) {
                    fields.push_back(f);
                    break;
                }
    }
    const std::string list =
        s.createTempCursor(core::tempfile(QStringLiteral("T")).toStdString(), fields);
    const db::Dialect& d = c.dialect();
    const std::string a = alias;
    std::string columns, selected;
    // Both lists grow in the same loop, so each target column meets its own source. The alias
    // prefix keeps a name that also exists in a joined table unambiguous.
    for (const db::FieldDef& f : def->fields) {
        columns += (columns.empty() ? "" : ", ") + d.quoteIdent(f.name);
        selected += (selected.empty() ? a + "." : ", " + a + ".") + d.quoteIdent(f.name);
    }
    for (const JoinedColumn& j : joined) {
        columns += std::string(", ") + j.field;
        selected += std::string(", ") + j.expression;
    }
    // The table needs a tradeno column for the order. The limit applies after sorting, so the
    // lowest numbers are the ones kept.
    c.exec("INSERT INTO " + d.quoteIdent(list) + " (" + columns + ") SELECT " + selected + from +
               " ORDER BY " + a + ".tradeno" +
               (limit > 0 ? " LIMIT " + std::to_string(limit) : std::string()),
           params);
    std::optional<QString> chosen =
        framework::openForm(lookForm, {QString::fromStdString(list)}, form);
    // The picker has answered by now, so the list is no longer needed. An error on closing is
    // ignored, as it must not cost the user the choice.
    try {
        s.close(list);
    } catch (...) {
    }
    return chosen;
}

NoteQueryForm::NoteQueryForm(QWidget* parent, const QVariantList& args, const Layout& layout)
    : Stdforms(QString::fromLatin1(layout.formName), parent), layout_(layout)
{
    setWindowTitle(core::text(layout.title));
    // The caller's argument stands as the answer until a search replaces it; without an argument
    // it is empty.
    pkeyvalue = args.value(0).toString();
    pxytype = 5;
    setPcondflag(framework::kEditing);
    const int width = layout.width;
    masters::touchDialogTitle(this, core::text(layout.title), width - 32);

    // The order the fields are made in is their tab order.
    const auto makeNumber = [&] {
        tradeno = keyField(this, "fgetkey1", layout.numberCaption, layout.table, "tradeno",
                           layout.tag, layout.seekForm, layout.numberWidth);
    };
    const auto makeCard = [&] {
        vipno = keyField(this, "vipno", QStringLiteral("卡　　號"), "vipcnast", "vipno",
                         "vipcnastn", "seekvipcnast", kVipnoWidth);
    };
    // The layout decides which field comes first. The search pictures and the placing below test
    // the same switch, so tab order and screen order agree.
    if (layout.cardFirst) {
        makeCard();
        makeNumber();
    } else {
        makeNumber();
        makeCard();
    }
    auto* range = new QLabel(QStringLiteral("查詢建檔日期範圍"), this);
    fromDate = masters::queryBox(this, "fromdate", QStringLiteral("從:"), 10, false);
    toDate = masters::queryBox(this, "todate", QStringLiteral("至:"), 10, false);
    for (framework::Getkey* d : {fromDate, toDate}) {
        d->text1()->setValueKind(framework::ValueKind::Date);
        d->label1()->setFixedWidth(36);
    }
    // The range opens ending on the working day, with its start left empty.
    toDate->setText(today().toString(Qt::ISODate));

    const auto numberPicture = [&] {
        tradenoSearch = image(this, "tradenosearch", "seekbtn.jpg", msg::search);
    };
    const auto cardPicture = [&] {
        vipnoSearch = image(this, "vipnosearch", "seekbtn.jpg", msg::search);
    };
    if (layout.cardFirst) {
        cardPicture();
        numberPicture();
    } else {
        numberPicture();
        cardPicture();
    }
    fromCalendar = image(this, "fromcalendar", "calendar.png", msg::calendar);
    toCalendar = image(this, "tocalendar", "calendar.png", msg::calendar);
    okImage = image(this, "Image2", "okbtn.jpg", msg::ok);
    cancelImage = image(this, "Image3", "exitbtn.jpg", msg::cancel);

    // y runs down the form as the parts are placed: the two key rows at 60 and 110, the range
    // caption at 160, the dates at 190 and the OK and cancel pictures from 254. The order of the
    // placing calls therefore sets the layout.
    constexpr int x = 16;
    constexpr int label = 96 + 6;
    constexpr int rowH = 44;
    int y = 60;
    const auto placeNumber = [&] {
        tradeno->setGeometry(x, y, label + layout.numberBoxWidth, rowH);
        tradenoSearch->setGeometry(x + label + layout.numberBoxWidth + 6, y, 64, rowH);
        y += 50;
    };
    const auto placeCard = [&] {
        vipno->setGeometry(x, y, width - 32 - 70, rowH);
        vipnoSearch->setGeometry(width - 16 - 64, y, 64, rowH);
        y += 50;
    };
    if (layout.cardFirst) {
        placeCard();
        placeNumber();
    } else {
        placeNumber();
        placeCard();
    }
    range->setGeometry(x, y, width - 32, 28);
    y += 30;
    fromDate->setGeometry(x, y, 42 + 130, rowH);
    fromCalendar->setGeometry(x + 42 + 130 + 4, y, 48, rowH);
    // Start of the second date: 16 + 42 + 130 + 4 + 48 + 16 = 256. Its calendar ends at 480, so a
    // layout needs a width of 496 to keep the right margin of 16.
    const int toX = x + 42 + 130 + 4 + 48 + 16;
    toDate->setGeometry(toX, y, 42 + 130, rowH);
    toCalendar->setGeometry(toX + 42 + 130 + 4, y, 48, rowH);
    y += 64;
    const int height = masters::placeOkCancel(okImage, cancelImage, width, y);

    // Opens a picker with a key of `w` blanks. An empty answer leaves the field as it was, yet the
    // focus still returns to it. After a number is picked the criteria are filled first and locked
    // second.
    const auto pick = [this](framework::Fgetkey* field, const QString& form, int w) {
        const QString answer =
            answerOf(framework::openForm(form, {QString(w, QLatin1Char(' '))}, this));
        if (!answer.isEmpty())
            field->setText(answer);
        field->text1()->setFocus(Qt::OtherFocusReason);
        if (field == tradeno)
            fillFromNote();
        followNumber();
    };
    // Captures by value, since `pick` is a local of the constructor and the click comes long after
    // it has ended.
    connect(tradenoSearch, &QToolButton::clicked, this,
            [=, this] { pick(tradeno, QString::fromLatin1(layout_.seekForm), layout_.seekWidth); });
    connect(vipnoSearch, &QToolButton::clicked, this,
            [=, this] { pick(vipno, QStringLiteral("seekvipcnast"), kVipnoWidth); });
    connect(fromCalendar, &QToolButton::clicked, this,
            [this] { masters::pickDateInto(fromDate, this); });
    connect(toCalendar, &QToolButton::clicked, this,
            [this] { masters::pickDateInto(toDate, this); });
    // Locking follows each change of the text, but the note is looked up only when the box reports
    // its check, which spares a query per keystroke.
    connect(tradeno->text1(), &QLineEdit::textChanged, this, [this] { followNumber(); });
    connect(tradeno->text1(), &framework::LookupBox::checked, this, [this] { fillFromNote(); });
    connect(okImage, &QToolButton::clicked, this, &NoteQueryForm::search);
    connect(cancelImage, &QToolButton::clicked, this, &QDialog::reject);
    setFixedSize(width, height);
    start();
    // Sets the opening state directly, so that it does not depend on a change of the number text
    // having been signalled.
    followNumber();
}

// Disabling leaves the texts in place, so clearing the number gives the user back the card and
// dates that stood there.
void NoteQueryForm::followNumber()
{
    // A note number needs no other criterion.
    const bool open = blank(tradeno->text());
    for (QWidget* w : std::initializer_list<QWidget*>{vipno, vipnoSearch, fromDate, toDate,
                                                      fromCalendar, toCalendar})
        w->setEnabled(open);
}

// Copies the card and date of the entered note into the criteria. A blank number changes nothing;
// for an unknown one the layout decides whether the criteria are emptied or stay.
void NoteQueryForm::fillFromNote()
{
    const QString number = rightTrimmed(tradeno->text());
    if (blank(number))
        return;
    // The table name comes from the layout and is joined into the statement, while the typed
    // number is passed as a parameter.
    auto rows =
        session().connection().query("SELECT vipno, datadate FROM " + std::string(layout_.table) +
                                         " WHERE tradeno = ? ORDER BY tradeno",
                                     {number.toStdString()});
    if (!rows->next()) {
        if (layout_.unknownClears) {
            vipno->setText(QString());
            fromDate->setText(QString());
            toDate->setText(QString());
        }
        return;
    }
    vipno->setText(rightTrimmed(QString::fromStdString(db::asText(rows->value(0)))));
    const QString made = QString::fromStdString(db::asText(rows->value(1))).trimmed();
    // Both ends get the note's own day, which makes the range a single day.
    fromDate->setText(made);
    toDate->setText(made);
}

// Ends in accept in all three cases below, also when nothing was found, so a caller has to look at
// pkeyvalue and not just at how the dialog closed.
void NoteQueryForm::search()
{
    // A number settled here ends the search, and card and dates are not consulted. With padTyped
    // it is first brought to the stored width: a 4-character number in a width of 10 gets 6
    // blanks.
    if (masters::answeredByKey(this, tradeno, [this](const QString& number) {
            return layout_.padTyped ? paddedTo(rightTrimmed(number), layout_.numberWidth) : number;
        }))
        return;
    const QStringList notes = found();
    if (notes.isEmpty()) {
        core::msgbox(core::text(msg::noData));
        // Without noneClears the key the dialog was opened with survives an empty search.
        if (layout_.noneClears)
            pkeyvalue = QString();
    } else if (notes.size() == 1) {
        pkeyvalue = paddedTo(notes.first(), layout_.numberWidth);
    } else {
        // Leaving the picker without a choice empties the key, whatever the caller passed in. A
        // choice is padded like a single hit, so both reach the caller in the same form.
        const QString answer = answerOf(chooseAmong());
        pkeyvalue = answer.isEmpty() ? QString() : paddedTo(answer, layout_.numberWidth);
    }
    accept();
}

// Gives a card dialog the same head and editing state that NoteQueryForm sets up for itself. The
// title gets 32 pixels less than the dialog, 568 of 600.
void cardDialogHead(framework::Stdforms* dialog, const core::Message& title, int width)
{
    dialog->setWindowTitle(core::text(title));
    dialog->pxytype = 5;
    dialog->setPcondflag(framework::kEditing);
    masters::touchDialogTitle(dialog, core::text(title), width - 32);
}

// A generated number is shown and the focus moves on to `next`; otherwise the user starts in the
// number field, whose text is left alone. `peek` and `next` are used in the generated case only.
void startNewNumber(framework::Fgetkey* number, bool generated,
                    const std::function<QString()>& peek, framework::Fgetkey* next)
{
    if (!generated) {
        number->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    number->setText(peek());
    next->text1()->setFocus(Qt::OtherFocusReason);
}

// `width` limits the characters, not the size on screen. The box expands both ways, so the layout
// around it decides how large it gets.
framework::Getkey* formBox(QWidget* parent, const char* name, const QString& caption, int width)
{
    auto* g = new framework::Getkey(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setCaption(caption);
    g->setLabelWidth(84);
    g->text1()->setMaxLength(width);
    g->text1()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return g;
}

// The parent owns the label and deletes it. The object name is fixed, so a second title under one
// parent could not be told apart by name.
QLabel* formTitle(QWidget* parent, const QString& text)
{
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("lbltitle"));
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #1b4f8a;"));
    return title;
}

} // namespace memberpos::members::parts
