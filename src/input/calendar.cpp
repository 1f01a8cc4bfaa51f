/*
 * Shows one month as a grid of day cells and hands back the date tapped there. Two dates are kept
 * apart: year_ and month_ say which month is shown, while poldyear, poldmonth and poldday hold the
 * selected day, which paging leaves alone. The arrows, month buttons and year list all go through
 * moveMonths, which redraws the cells; a tap on a day changes only the looks of the cells
 * concerned. The answer travels as ISO text in pkeyvalue, set by ok or put back by cancel, and
 * resultDate turns it into a date again.
 */
#include "input/calendar.h"

#include "framework/fieldbinder.h"

#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/runtime_options.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/layouts.h"
#include "input/messages.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"
#include "platform/text/rocdate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace memberpos::input {

using core::globals;

namespace {

const QColor kTodayFill(173, 216, 255);    // light blue
const QColor kSelectedFill(214, 188, 255); // light violet
// The year list runs from this year to kYearsAhead years past the current one.
constexpr int kFirstListedYear = 1900;
constexpr int kYearsAhead = 100;

// A labelled box of the form (label Label1, box Text1) in a container of the given name.
QWidget* labelledBox(QWidget* parent, const QString& name, const QString& caption, QLineEdit* box)
{
    // The box arrives without a parent and is taken over by the container, which then frees it.
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, w);
    label->setObjectName(QStringLiteral("Label1"));
    box->setParent(w);
    box->setObjectName(QStringLiteral("Text1"));
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(64);
    l->addWidget(label);
    l->addWidget(box);
    return w;
}

} // namespace

// --- day cells -------------------------------------------------------------------------

DayCell::DayCell(int number, QWidget* parent) : QWidget(parent), number_(number)
{
    // Calendar stores this name in pobjname and finds the marked cell again by it, so it must stay
    // unique within the calendar.
    setObjectName(QStringLiteral("Container%1").arg(number));
    shape_ = new QWidget(this);
    shape_->setObjectName(QStringLiteral("Shape1"));
    shape_->setAutoFillBackground(false);
    // The coloured area is a plain widget whose painting and taps are both handled in eventFilter.
    shape_->installEventFilter(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("Slabel1"));
    label_->setAlignment(Qt::AlignCenter);
    // The label lies over the shape, so it has to let the mouse through or taps on the number
    // would not reach it.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = label_->font();
    f.setPointSize(16);
    f.setBold(true);
    label_->setFont(f);
    setCursor(Qt::PointingHandCursor);
}

void DayCell::setLook(Calendar::Look look)
{
    look_ = look;
    shape_->update();
}

QString DayCell::text() const
{
    return label_->text();
}

void DayCell::setText(const QString& text)
{
    label_->setText(text);
}

void DayCell::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The shape keeps a 2 pixel margin, which leaves a gap between the colours of neighbouring
    // cells; the label takes the whole cell.
    shape_->setGeometry(rect().adjusted(2, 2, -2, -2));
    label_->setGeometry(rect());
}

// Answers the shape's paint and mouse release events itself and passes on the rest. A plain cell
// paints nothing, so the calendar's background shows through.
bool DayCell::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == shape_) {
        if (e->type() == QEvent::Paint) {
            if (look_ != Calendar::Look::Plain) {
                QPainter p(shape_);
                p.fillRect(shape_->rect(),
                           look_ == Calendar::Look::Selected ? kSelectedFill : kTodayFill);
            }
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            const auto* m = static_cast<QMouseEvent*>(e);
            // A tap counts on release and only inside the shape, so a finger that slides off
            // before lifting selects nothing.
            if (m->button() == Qt::LeftButton && shape_->rect().contains(m->position().toPoint()))
                emit tapped(number_);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// --- the calendar ----------------------------------------------------------------------

Calendar::Calendar(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("calendar"), parent), WorkAreaOwner(static_cast<Stdforms&>(*this))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(core::text(msg::calendarTitle));

    // The calendar keeps its own opening: the date options of the set it works in (the
    // business date chosen at login stays its today); no rights, no entry log, no adjust
    // program.
    core::RuntimeOptions options = core::runtimeOptions();
    core::init(2, &options);
    // Decides whether years are displayed in the ROC or the Gregorian count; see displayYear.
    dateType_ = core::markChar(core::marks::date_type);
    setPcondflag(framework::kEditing);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 14, 18, 14);
    outer->setSpacing(8);

    // Year and month with their arrows.
    auto* top = new QHBoxLayout;
    auto arrow = [this](const char* name, bool left, const QString& fallback) {
        auto* b = new PictureButton(QString::fromLatin1(name),
                                    left ? QStringLiteral("left.png") : QStringLiteral("right.png"),
                                    fallback, this);
        b->setHoverPicture(left ? QStringLiteral("left2.png") : QStringLiteral("right2.png"));
        b->setFixedSize(46, 44);
        return b;
    };
    auto* image5 = arrow("Image5", true, QStringLiteral("◀◀"));
    auto* image6 = arrow("Image6", false, QStringLiteral("▶▶"));
    auto* image1 = arrow("Image1", true, QStringLiteral("◀"));
    auto* image2 = arrow("Image2", false, QStringLiteral("▶"));
    yearText_ = new TapBox;
    // The month box only displays; the month changes through the buttons and arrows.
    monthText_ = new QLineEdit;
    monthText_->setEnabled(false);
    getkey3_ =
        labelledBox(this, QStringLiteral("Getkey3"), core::text(msg::calendarYear), yearText_);
    getkey4_ =
        labelledBox(this, QStringLiteral("Getkey4"), core::text(msg::calendarMonth), monthText_);
    QFont big = font();
    big.setPointSize(15);
    // The fonts can be set here because labelledBox has already made label and box children of
    // these containers.
    for (QWidget* w : {getkey3_, getkey4_}) {
        for (QWidget* c : w->findChildren<QWidget*>())
            c->setFont(big);
    }
    yearText_->setMinimumHeight(40);
    monthText_->setMinimumHeight(40);
    top->addWidget(image5);
    top->addWidget(getkey3_);
    top->addWidget(image6);
    top->addStretch(1);
    top->addWidget(image1);
    top->addWidget(getkey4_);
    top->addWidget(image2);
    outer->addLayout(top);

    // Weekday headings and the six weeks.
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int c = 0; c < 7; ++c) {
        auto* h = new QLabel(core::text(msg::weekdays[c]), this);
        h->setAlignment(Qt::AlignCenter);
        QFont hf = h->font();
        hf.setPointSize(13);
        hf.setBold(true);
        h->setFont(hf);
        // Columns 0 and 6 are Sunday and Saturday.
        if (c == 0 || c == 6)
            h->setStyleSheet(QStringLiteral("color: #c00000;"));
        headings_[size_t(c)] = h;
        grid->addWidget(h, 0, c);
    }
    // Cells are numbered from 1, row by row, below the headings in row 0: cell 8 goes to row 2,
    // column 0. The number reaches tapCell through the tapped signal.
    for (int n = 1; n <= kCells; ++n) {
        auto* cell = new DayCell(n, this);
        cells_[size_t(n - 1)] = cell;
        grid->addWidget(cell, (n - 1) / 7 + 1, (n - 1) % 7);
        connect(cell, &DayCell::tapped, this, &Calendar::tapCell);
    }
    for (int r = 1; r <= 6; ++r)
        grid->setRowStretch(r, 1);
    outer->addLayout(grid, 1);

    // Month buttons, OK and cancel.
    auto* bottom = new QHBoxLayout;
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Neither the Enter key nor the focus reaches these buttons, so they react to taps and
        // clicks alone.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(88, 48);
        QFont bf = b->font();
        bf.setPointSize(14);
        b->setFont(bf);
        return b;
    };
    auto* scmdbtn6 = button("Scmdbtn6", core::text(msg::previousMonth));
    auto* scmdbtn7 = button("Scmdbtn7", core::text(msg::nextMonth));
    auto* scmdbtn5 = button("Scmdbtn5", core::text(core::msg::buttonOk));
    auto* scmdbtn3 = button("Scmdbtn3", core::text(msg::redraw));
    scmdbtn3->hide();
    auto* image4 = new PictureButton(QStringLiteral("Image4"), QStringLiteral("check.png"),
                                     QStringLiteral("○"), this);
    auto* image3 = new PictureButton(QStringLiteral("Image3"), QStringLiteral("刪除_2.png"),
                                     QStringLiteral("×"), this);
    for (PictureButton* b : {image4, image3})
        b->setFixedSize(56, 48);
    bottom->addWidget(scmdbtn6);
    bottom->addWidget(scmdbtn7);
    bottom->addStretch(1);
    bottom->addWidget(scmdbtn5);
    bottom->addWidget(image4);
    bottom->addSpacing(12);
    bottom->addWidget(image3);
    outer->addLayout(bottom);

    connect(scmdbtn6, &QPushButton::clicked, this, [this] { moveMonths(-1); });
    connect(image1, &QToolButton::clicked, this, [this] { moveMonths(-1); });
    connect(scmdbtn7, &QPushButton::clicked, this, [this] { moveMonths(1); });
    connect(image2, &QToolButton::clicked, this, [this] { moveMonths(1); });
    connect(image5, &QToolButton::clicked, this, [this] { moveMonths(-12); });
    connect(image6, &QToolButton::clicked, this, [this] { moveMonths(12); });
    connect(scmdbtn5, &QPushButton::clicked, this, &Calendar::ok);
    connect(image4, &QToolButton::clicked, this, &Calendar::ok);
    connect(image3, &QToolButton::clicked, this, &Calendar::cancel);
    connect(scmdbtn3, &QPushButton::clicked, this, &Calendar::redraw);
    connect(yearText_, &TapBox::tapped, this, &Calendar::openYearList);

    // Opening: the argument, or the business date for the blank date.
    const QVariant arg = args.value(0);
    // A missing argument, or text that is no date, ends up as the null date. polddate then stays
    // null even though the calendar opens on the business date, and that is how cancel can still
    // answer blank.
    polddate = arg.canConvert<QDate>() ? arg.toDate() : QDate();
    if (!polddate.isValid())
        polddate = QDate();
    const QDate start = polddate.isValid() ? polddate : globals()._xtoday;
    poldyear = start.year();
    poldmonth = start.month();
    poldday = start.day();
    // The answer starts out as the date passed in, so resultDate is already meaningful before a
    // button is pressed.
    pkeyvalue = polddate.isValid() ? polddate.toString(Qt::ISODate) : QString();
    // Sets year_ and month_, which redraw needs to build its dates.
    setShown(QDate(start.year(), start.month(), 1));

    const framework::TouchLayout screen = framework::currentLayout();
    applyLayout(screen.width, screen.height);
    redraw();
}

Calendar::~Calendar() = default;

// Only the display changes, for instance 113 for 2024 in the ROC count; year_ and the calculations
// stay Gregorian.
int Calendar::displayYear(int adYear) const
{
    return dateType_ == QLatin1Char('0') ? text::rocYear(adYear) : adYear;
}

QLineEdit* Calendar::yearBox() const
{
    return yearText_;
}

QLineEdit* Calendar::monthBox() const
{
    return monthText_;
}

Calendar::Look Calendar::cellLook(int n) const
{
    return cell(n)->look();
}

QString Calendar::cellText(int n) const
{
    return cell(n)->text();
}

// Empty text stands for the blank date and gives a null QDate.
QDate Calendar::resultDate() const
{
    return pkeyvalue.isEmpty() ? QDate() : QDate::fromString(pkeyvalue, Qt::ISODate);
}

void Calendar::applyLayout(int width, int height)
{
    // The 1024 x 768 screen gets a narrower calendar; the cells stay large enough for a
    // fingertip on every layout.
    const bool small = width > 0 && width < 1280;
    // On 1024 x 768 this gives 540 x 580: 768 - 60 = 708 is cut to 580. On a screen 600 high the
    // height is 540, and it does not go below 480. A width of 0 or less counts as a large screen.
    setFixedSize(small ? 540 : 600, std::min(small ? 580 : 620, std::max(height - 60, 480)));
}

// Only the year and month of the date are used. The boxes are updated together with the fields,
// but the cells are not, so a redraw has to follow.
void Calendar::setShown(const QDate& first)
{
    year_ = first.year();
    month_ = first.month();
    yearText_->setText(QString::number(displayYear(year_)));
    monthText_->setText(QString::number(month_));
}

// Tells whether the selected day lies in the month on screen; the day itself plays no part.
bool Calendar::selectedShown() const
{
    return poldyear == year_ && poldmonth == month_;
}

// Clears the cells first, because the new month may fill fewer of them or start in another column,
// then numbers the days and marks today and the selection.
void Calendar::redraw()
{
    for (DayCell* c : cells_) {
        c->setLook(Look::Plain);
        c->setText(QString());
    }
    const QDate first(year_, month_, 1);
    const int days = first.daysInMonth();
    // Qt counts Monday as 1 and Sunday as 7, so the remainder turns Sunday into 0. A month that
    // begins on a Saturday starts in cell 6 + 1 = 7, and its 31st falls in cell 37, inside the six
    // weeks.
    const int firstCell = first.dayOfWeek() % 7 + 1; // Sunday 1 .. Saturday 7
    const QDate today = globals()._xtoday;
    const QDate selected = selectedDate();
    for (int d = 1; d <= days; ++d) {
        DayCell* c = cell(firstCell + d - 1);
        const QDate date(year_, month_, d);
        if (date == today)
            c->setLook(Look::Today);
        // Tested after today, so the selected look wins when both fall on the same day. If the
        // selection is in another month, pobjname keeps its earlier name, which tapCell allows
        // for.
        if (date == selected) {
            c->setLook(Look::Selected);
            pobjname = c->objectName();
        }
        c->setText(QString::number(d));
    }
    update();
}

void Calendar::moveMonths(int months)
{
    // Counting from the first of the month means that a short month cannot shift the result.
    setShown(QDate(year_, month_, 1).addMonths(months));
    redraw();
}

// Moves the selection to the tapped day without a full redraw. Cells without a number lie outside
// the month and are ignored, as is the day already selected.
void Calendar::tapCell(int n)
{
    DayCell* tapped = cell(n);
    if (tapped->text().isEmpty() || tapped->look() == Look::Selected)
        return;
    // The old mark is removed before poldyear and poldmonth change, since selectedShown compares
    // them with the shown month. If the old selection is in another month, the cell named by
    // pobjname now shows a different day and must be left alone.
    if (!pobjname.isEmpty() && selectedShown()) {
        if (auto* marked = findChild<DayCell*>(pobjname))
            marked->setLook(selectedDate() == globals()._xtoday ? Look::Today : Look::Plain);
    }
    pobjname = tapped->objectName();
    poldyear = year_;
    poldmonth = month_;
    poldday = tapped->text().toInt();
    tapped->setLook(Look::Selected);
}

// Offers the years as a list and jumps to the chosen one, keeping the month. A database error is
// reported and leaves the shown month as it is.
void Calendar::openYearList()
{
    int chosen = 0;
    try {
        WorkTableRows rows;
        rows.fieldDefinition = "yearno N(5,0)";
        // The end of the list follows the computer's clock and not the business date.
        const int last = QDate::currentDate().year() + kYearsAhead;
        for (int y = kFirstListedYear; y <= last; ++y)
            rows.values.emplace_back(db::Decimal(y));
        rows.current = db::Decimal(year_);
        withWorkTable(workAreas(), rows, [&] {
            const std::optional<QString> answer =
                framework::openForm(QStringLiteral("lookyear"), {}, this);
            // Closing the list without an answer, or an answer that is no number, gives 0, which
            // means no move.
            chosen = answer ? answer->trimmed().toInt() : 0;
        });
    } catch (const db::DbError& e) {
        core::msgbox(core::text(msg::yearListUnreadable).arg(QString::fromStdString(e.what())));
    }
    // Going from 2024 to 2020 is -4 * 12 = -48 months.
    if (chosen != 0)
        moveMonths((chosen - year_) * 12);
}

// Takes the selected day, not the month on screen: paging ahead without a tap still returns the
// earlier selection. For a calendar opened on a blank date and left untouched, that is the
// business date.
void Calendar::ok()
{
    pkeyvalue = selectedDate().toString(Qt::ISODate);
    accept();
}

// Puts back the date the calendar was opened with, blank included, whatever was tapped since.
void Calendar::cancel()
{
    pkeyvalue = polddate.isValid() ? polddate.toString(Qt::ISODate) : QString();
    reject();
}

void Calendar::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QString background = pictureFile(QStringLiteral("calendar_new.jpg"));
    if (!background.isEmpty())
        p.drawPixmap(rect(), QPixmap(background));
    else {
        p.fillRect(rect(), QColor(250, 248, 240));
        p.setPen(QColor(160, 150, 130));
        // A one pixel outline is drawn just past the right and bottom edges of its rectangle, so
        // the rectangle is made one pixel smaller to keep all four sides visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // The base class paints last, so that its drawing is not covered by the background.
    Stdforms::paintEvent(e);
}

void Calendar::showEvent(QShowEvent* e)
{
    centreOverCaller();
    Stdforms::showEvent(e);
}

QDate pickDate(const QDate& date, QWidget* parent)
{
    return framework::pickDate(date, parent);
}

} // namespace memberpos::input
