/*
 * Builds and runs a query dialog for one kind of note, described by a Layout, and leaves the
 * answer in pkeyvalue. The constructor makes, places and connects the controls, and each later
 * step reads the same layout_ copy. A note number steers the rest: while one stands in its box the
 * card and date criteria are shut, and once it is checked they are filled from that note's row.
 * The OK picture takes a typed number first and otherwise turns to the subclass, whose found()
 * does the searching and whose chooseAmong() settles several hits.
 */
#include "members/note_query.h"

#include "core/msgbox.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "input/touchwidgets.h"
#include "masters/photopath.h"
#include "members/form_common.h"
#include "members/lookups.h"
#include "members/messages.h"
#include "touchkit/dialog_foot.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QLabel>
#include <QLineEdit>

namespace memberpos::members::parts {

// The layout_ copy duplicates the QString captions but just the pointers of the char texts, so
// table, seekForm and the like must outlive the form; the picker and search code reads them long
// after the constructor has ended.
NoteQueryForm::NoteQueryForm(QWidget* parent, const QVariantList& args, const Layout& layout)
    : Stdforms(QString::fromLatin1(layout.formName), parent), layout_(layout)
{
    setWindowTitle(core::text(layout.title));
    // An empty argument list gives an empty text here. This is also the answer a search without
    // hits leaves standing when noneClears is off.
    pkeyvalue = args.value(0).toString();
    pxytype = 5;
    setPcondflag(framework::kEditing);
    const int width = layout.width;
    touchkit::touchDialogTitle(this, core::text(layout.title), width - 32);

    // The order the fields are made in is their tab order.
    const auto makeNumber = [&] {
        tradeno = touchkit::keyField(this, "fgetkey1", layout.numberCaption, layout.table,
                                     "tradeno", layout.tag, layout.seekForm, layout.numberWidth);
    };
    const auto makeCard = [&] {
        vipno = touchkit::keyField(this, "vipno", QStringLiteral("卡　　號"), "vipcnast", "vipno",
                                   "vipcnastn", "seekvipcnast", kVipnoWidth);
    };
    // The same choice is made three times, for the fields, their pictures and their places; all
    // three must agree, or the tab order no longer follows the rows on the screen.
    if (layout.cardFirst) {
        makeCard();
        makeNumber();
    } else {
        makeNumber();
        makeCard();
    }
    auto* range = new QLabel(QStringLiteral("查詢建檔日期範圍"), this);
    fromDate = touchkit::queryBox(this, "fromdate", QStringLiteral("從:"), 10, false);
    toDate = touchkit::queryBox(this, "todate", QStringLiteral("至:"), 10, false);
    for (framework::Getkey* d : {fromDate, toDate}) {
        d->text1()->setValueKind(framework::ValueKind::Date);
        d->label1()->setFixedWidth(36);
    }
    // The end of the range is preset to today while its start stays empty until an entry, the
    // calendar or a note fills it.
    toDate->setText(today().toString(Qt::ISODate));

    const auto numberPicture = [&] {
        tradenoSearch = touchkit::image(this, "tradenosearch", "seekbtn.jpg", msg::search);
    };
    const auto cardPicture = [&] {
        vipnoSearch = touchkit::image(this, "vipnosearch", "seekbtn.jpg", msg::search);
    };
    if (layout.cardFirst) {
        cardPicture();
        numberPicture();
    } else {
        numberPicture();
        cardPicture();
    }
    fromCalendar = touchkit::image(this, "fromcalendar", "calendar.png", msg::calendar);
    toCalendar = touchkit::image(this, "tocalendar", "calendar.png", msg::calendar);
    okImage = touchkit::image(this, "Image2", "okbtn.jpg", msg::ok);
    cancelImage = touchkit::image(this, "Image3", "exitbtn.jpg", msg::cancel);

    // With two key rows y runs 60, 110, then 160 for the range caption, 190 for the dates and 254
    // for the OK and cancel pictures.
    constexpr int x = 16;
    constexpr int label = 96 + 6;
    constexpr int rowH = 44;
    int y = 60;
    const auto placeNumber = [&] {
        tradeno->setGeometry(x, y, label + layout.numberBoxWidth, rowH);
        tradenoSearch->setGeometry(x + label + layout.numberBoxWidth + 6, y, 64, rowH);
        y += 50;
    };
    // The 70 is the 64 wide picture and a gap of 6: in a dialog 500 wide the box runs from 16 to
    // 414 and the picture from 420 to 484.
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
    // This comes to 256, so the end date's calendar reaches 480; a layout narrower than 496 would
    // lose the right margin of 16.
    const int toX = x + 42 + 130 + 4 + 48 + 16;
    toDate->setGeometry(toX, y, 42 + 130, rowH);
    toCalendar->setGeometry(toX + 42 + 130 + 4, y, 48, rowH);
    y += 64;
    const int height = touchkit::placeOkCancel(okImage, cancelImage, width, y);

    // The picker is opened with w blanks as its key. An empty answer means nothing was chosen and
    // the field keeps its text; the note's card and dates are then still read again for the number
    // standing there.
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
    connect(tradenoSearch, &QToolButton::clicked, this,
            [=, this] { pick(tradeno, QString::fromLatin1(layout_.seekForm), layout_.seekWidth); });
    connect(vipnoSearch, &QToolButton::clicked, this,
            [=, this] { pick(vipno, QStringLiteral("seekvipcnast"), kVipnoWidth); });
    connect(fromCalendar, &QToolButton::clicked, this,
            [this] { masters::pickDateInto(fromDate, this); });
    connect(toCalendar, &QToolButton::clicked, this,
            [this] { masters::pickDateInto(toDate, this); });
    // Every change of the text opens or shuts the criteria at once, while the database is read
    // just when the box reports the number as checked.
    connect(tradeno->text1(), &QLineEdit::textChanged, this, [this] { followNumber(); });
    connect(tradeno->text1(), &framework::LookupBox::checked, this, [this] { fillFromNote(); });
    connect(okImage, &QToolButton::clicked, this, &NoteQueryForm::search);
    connect(cancelImage, &QToolButton::clicked, this, &QDialog::reject);
    setFixedSize(width, height);
    start();
    // The signal above reports later changes, so the state for the opening text is set here.
    followNumber();
}

// Shutting the criteria leaves their contents alone: the card and dates a note filled in stay
// visible, and become usable criteria when the number is deleted.
void NoteQueryForm::followNumber()
{
    // A note number needs no other criterion.
    const bool open = blank(tradeno->text());
    for (QWidget* w : std::initializer_list<QWidget*>{vipno, vipnoSearch, fromDate, toDate,
                                                      fromCalendar, toCalendar})
        w->setEnabled(open);
}

void NoteQueryForm::fillFromNote()
{
    const QString number = rightTrimmed(tradeno->text());
    if (blank(number))
        return;
    // A table name cannot be bound, so it is joined into the statement; layout_.table must
    // therefore be a fixed name from the program, never an entry. The number itself is bound.
    auto rows =
        session().connection().query("SELECT vipno, datadate FROM " + std::string(layout_.table) +
                                         " WHERE tradeno = ? ORDER BY tradeno",
                                     {number.toStdString()});
    if (!rows->next()) {
        // Clearing also empties the end date preset to today. Without the flag, whatever was
        // entered before stays.
        if (layout_.unknownClears) {
            vipno->setText(QString());
            fromDate->setText(QString());
            toDate->setText(QString());
        }
        return;
    }
    vipno->setText(rightTrimmed(QString::fromStdString(db::asText(rows->value(0)))));
    const QString made = QString::fromStdString(db::asText(rows->value(1))).trimmed();
    // Both ends get the note's own date, so a note of 2024-05-03 narrows the range to that one
    // day.
    fromDate->setText(made);
    toDate->setText(made);
}

void NoteQueryForm::search()
{
    // When the typed number has answered the dialog, found() is never asked. Trailing blanks go
    // before the padding, so a number of four characters is brought to numberWidth from its bare
    // text.
    if (touchkit::answeredByKey(this, tradeno, [this](const QString& number) {
            return layout_.padTyped ? paddedTo(rightTrimmed(number), layout_.numberWidth) : number;
        }))
        return;
    const QStringList notes = found();
    if (notes.isEmpty()) {
        core::msgbox(core::text(msg::noData));
        if (layout_.noneClears)
            pkeyvalue = QString();
    } else if (notes.size() == 1) {
        pkeyvalue = paddedTo(notes.first(), layout_.numberWidth);
    } else {
        // Leaving the picker without a choice answers the empty text, whatever noneClears says,
        // and the caller's number is lost.
        const QString answer = answerOf(chooseAmong());
        pkeyvalue = answer.isEmpty() ? QString() : paddedTo(answer, layout_.numberWidth);
    }
    // This is also reached after the no-data message and an abandoned picker, so the outcome lies
    // in pkeyvalue and not in the dialog's result.
    accept();
}

} // namespace memberpos::members::parts
