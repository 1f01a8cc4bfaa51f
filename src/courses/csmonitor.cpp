/*
 * Runs a full-screen kiosk on which members book lessons themselves and pay for them in points. A
 * card read by readCard and lessons picked from the tabs gather in bill_, which deduct checks,
 * dates and hands to saveAttendance; a stored bill is followed by a short popup with the points
 * left, and newBill empties the screen for the next member. bill_, lessons_, kinds_ and cardKind_
 * carry the state between the keys, so the lists on the screen must be rebuilt whenever these
 * change. Keys that depend on the card call leaveCardBox first, and only leave, after a login,
 * ends the kiosk.
 */
#include "courses/csmonitor.h"

#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "courses/messages.h"
#include "courses/settings_positions.h"
#include "courses/touch_parts.h"
#include "framework/errorboundary.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/sidepanels.h"
#include "members/desk_card_pickers.h"
#include "members/lookups.h"
#include "platform/db/ddl.h"
#include "platform/db/session.h"
#include "platform/odbc/link.h"
#include "platform/text/big5.h"
#include "sale/settings_positions.h"
#include "sync/balances.h"
#include "sync/messages.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <tuple>

namespace memberpos::courses {

namespace marks = core::marks;
using text::Decimal;

namespace {

// Besides sizing the keys, this is the fixed row height of both lists, and pageRows divides by it.
// A list with another row height would page by the wrong number of rows.
constexpr int kTouch = 48; // rows and keys for fingers

// Only the character '1' counts as on. Settings with further values, such as the '2' of
// point_short_check, are compared by their character where they are used.
bool on(core::MarkPos at)
{
    return core::markChar(at) == u'1';
}

bool cloudPoints()
{
    return on(marks::cloud_point_wizard);
}

// The points left on a stored bill's card, read as the remaining-points popup tells them:
// the local card balance, or the central card balance while the link was up (no number
// when that cannot be read).
struct PointsLeft {
    // False when the bill is not found or has no card; the popup then leaves its field blank. With
    // a card but no balance it shows a dash instead.
    bool hasCard = false;
    std::optional<Decimal> balance;
};

// Goes from the bill number to its card in outp, then to one balance source. With the link up the
// central balance is asked, and a failed read leaves balance empty; with the link down a card that
// vipcnast lacks counts as zero points, not as unreadable.
PointsLeft pointsLeft(db::Connection& c, const QString& tradeno, bool linkUp)
{
    PointsLeft left;
    QString card;
    if (const auto v =
            c.scalar("SELECT vipno FROM outp WHERE tradeno = ?", {tradeno.toStdString()}))
        card = core::storedNumber(QString::fromStdString(db::asText(*v)));
    if (card.trimmed().isEmpty())
        return left;
    left.hasCard = true;
    if (linkUp)
        left.balance = sync::getctmcpoint(card);
    else if (const auto v =
                 c.scalar("SELECT pointqty FROM vipcnast WHERE vipno = ?", {card.toStdString()}))
        left.balance = db::asDecimal(*v);
    else
        left.balance = Decimal();
    return left;
}

// Rounds for display only, to the decimals set for quantities. Comparisons in this code use the
// Decimal itself, so a shown 0 need not be exactly zero.
QString qtyText(const Decimal& d)
{
    return QString::fromStdString(d.toString(qtyDecimals()));
}

// Both lists select one whole row at a time and cannot be edited, so currentRow is what the paging
// and delete keys act on. Column widths are left to the callers and to fitSpans.
QTableWidget* touchTable(QWidget* parent, const char* name, const QStringList& headers)
{
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QLatin1String(name));
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(kTouch);
    // Fixed keeps each row at kTouch whatever it contains, which the page arithmetic in pageRows
    // relies on.
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->horizontalHeader()->setMinimumHeight(36);
    t->setFont(pixelFont(t, 16));
    t->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    return t;
}

QLineEdit* shownField(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    // Shown fields never take the focus by touch or Tab, so typed or swiped input is not drawn
    // away from cardBox.
    e->setFocusPolicy(Qt::NoFocus);
    e->setMinimumHeight(40);
    e->setFont(pixelFont(e, 18));
    return e;
}

void setCell(QTableWidget* t, int row, int column, const QString& text)
{
    t->setItem(row, column, new QTableWidgetItem(text));
}

// The rows of a list that one page shows.
int pageRows(const QTableWidget* t)
{
    // A viewport 500 high gives 500 / 48 = 10 rows. The lower bound of 1 keeps the page keys
    // moving even when the list is lower than one row.
    return std::max(1, t->viewport()->height() / kTouch);
}

// Callers may pass any row, as it is clamped here: with 10 rows, page down from row 7 by a page of
// 5 asks for 12 and lands on 9. An empty list is left alone, since clamping needs at least one
// row. With no current row, page up starts from -1 and ends on row 0.
void moveTo(QTableWidget* t, int row)
{
    if (t->rowCount() == 0)
        return;
    row = std::clamp(row, 0, t->rowCount() - 1);
    t->selectRow(row);
    // Column 0 of the lesson list holds a button set as a cell widget, so it has no item to scroll
    // to. Column 1 is tried first for that reason.
    t->scrollToItem(t->item(row, 1) ? t->item(row, 1) : t->item(row, 0));
}

// The 時段 column of a list shows a whole span "hh:mm~hh:mm", and any longer one it holds
// (a lesson without a start shows its remark there) up to a third of the list.
void fitSpans(QTableWidget* t)
{
    constexpr int column = 1;
    const QFontMetrics fm(t->font());
    const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    // The width starts from the wider of a full span and the column's caption, then grows with the
    // cell texts. Header and cells may have different fonts, so each is measured with its own
    // metrics.
    int need = std::max(fm.horizontalAdvance(QStringLiteral("00:00~00:00")),
                        QFontMetrics(t->horizontalHeader()->font())
                            .horizontalAdvance(t->horizontalHeaderItem(column)->text()));
    for (int r = 0; r < t->rowCount(); ++r)
        if (const QTableWidgetItem* it = t->item(r, column))
            need = std::max(need, fm.horizontalAdvance(it->text()));
    // The cap never falls below a full span, even in a narrow list. If a span takes 100 and the
    // margin is 6, the floor is 114: a viewport of 240 keeps 114 rather than 80, while one of 900
    // allows 300, and a remark 400 wide is held to that 300.
    const int cap = std::max(fm.horizontalAdvance(QStringLiteral("00:00~00:00")) + margin + 8,
                             t->viewport()->width() / 3);
    t->setColumnWidth(column, std::min(need + margin + 8, cap));
}

} // namespace

// The order matters. The widgets exist before connectKeys and before takeScreen, whose resize
// reaches fitSpans on both lists. The links are started before the first bill, and showKinds fills
// kinds_ before newBill, which dates the bill and lists the first tab again by that date.
Csmonitor::Csmonitor(QWidget* parent, const QVariantList& /*placement, not used*/)
    : Stdforms(QStringLiteral("csmonitor"), parent)
{
    setWindowTitle(core::text(msg::csmonitorTitle));
    // The kiosk's own window has neither title bar nor border.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setPcondflag(framework::kAdding);
    setFont(pixelFont(this, 16));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 8, 10, 8);
    root->setSpacing(6);
    auto* steps = new QLabel(core::text(msg::csmonitorSteps), this);
    steps->setObjectName(QStringLiteral("lblsteps"));
    steps->setFont(pixelFont(steps, 17, true));
    steps->setWordWrap(true);
    root->addWidget(steps);
    auto* top = new QHBoxLayout;
    root->addLayout(top, 0);
    top->addLayout(placeBillAndMember(), 3);
    top->addLayout(placePhoto(), 1);
    top->addLayout(placeKeys(), 2);
    root->addWidget(makeStatusLine());
    root->addLayout(placeKindTabs());
    auto* lists = new QHBoxLayout;
    lists->addLayout(placeLessons(), 3);
    lists->addLayout(placeLines(), 2);
    root->addLayout(lists, 1);

    connectKeys();
    fitSpans(lessonList);
    fitSpans(lineList);
    takeScreen();

    links_.start(true);
    core::globals()._xpointconnchk = links_.points.isUp();
    showKinds(firstKindPage(courseKinds(session().connection())));
    newBill();
    start();
}

QGridLayout* Csmonitor::placeBillAndMember()
{
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(4);
    int row = 0;
    // Each call takes the next grid row through the shared counter row. A field without a
    // companion spans both columns, so its right edge lines up with the date and time pair.
    const auto labelled = [&](const char* caption, QWidget* w, QWidget* beside = nullptr) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setFont(pixelFont(l, 17));
        fields->addWidget(l, row, 0);
        if (beside) {
            fields->addWidget(w, row, 1);
            fields->addWidget(beside, row, 2);
        } else {
            fields->addWidget(w, row, 1, 1, 2);
        }
        ++row;
    };
    billNo = shownField(this, "tradeno");
    dateBox = shownField(this, "tradedate");
    timeBox = shownField(this, "tradetime");
    vipnoBox = shownField(this, "vipno");
    ctmnoBox = shownField(this, "ctmno");
    nameBox = shownField(this, "ctmname");
    balanceBox = shownField(this, "pointqty");
    balanceBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelled("帳單單號", billNo);
    labelled("交易日期:", dateBox, timeBox);
    labelled("卡　　號:", vipnoBox);
    labelled("會員代號:", ctmnoBox);
    labelled("會員姓名:", nameBox);
    labelled("目前點數:", balanceBox);
    cardBox = new QLineEdit(this);
    cardBox->setObjectName(QStringLiteral("Text1"));
    cardBox->setMaxLength(40);
    cardBox->setMinimumHeight(kTouch);
    cardBox->setFont(pixelFont(cardBox, 20, true));
    cardBox->setPlaceholderText(QStringLiteral("請刷卡或輸入卡號"));
    // After the six labelled rows 0 to 5 the card box lands on row 6, across all three columns. A
    // labelled field added above moves it down by itself.
    fields->addWidget(cardBox, row++, 0, 1, 3);
    return fields;
}

QVBoxLayout* Csmonitor::placePhoto()
{
    auto* side = new QVBoxLayout;
    photo = new QLabel(this);
    photo->setObjectName(QStringLiteral("getimage1"));
    // The fixed size is also the frame that showPhoto scales pictures into, so a large picture
    // cannot push the other columns aside.
    photo->setFixedSize(170, 190);
    photo->setAlignment(Qt::AlignCenter);
    photo->setFrameShape(QFrame::Box);
    side->addWidget(photo, 0, Qt::AlignHCenter);
    return side;
}

QGridLayout* Csmonitor::placeKeys()
{
    auto* keys = new QGridLayout;
    deductButton = touchButton(this, "cmddeduct", core::text(msg::deduct));
    cancelButton = touchButton(this, "cmdcancel", core::text(msg::cancel));
    clearButton = touchButton(this, "cmdclear", core::text(msg::clear));
    balanceButton = touchButton(this, "cmdbalance", core::text(msg::balances));
    leaveButton = touchButton(this, "cmdleave", core::text(msg::leave));
    deductButton->setMinimumHeight(2 * kTouch);
    deductButton->setFont(pixelFont(deductButton, 26, true));
    keys->addWidget(deductButton, 0, 0, 1, 2);
    keys->addWidget(cancelButton, 1, 0);
    keys->addWidget(clearButton, 1, 1);
    keys->addWidget(balanceButton, 2, 0);
    keys->addWidget(leaveButton, 2, 1);
    return keys;
}

QLabel* Csmonitor::makeStatusLine()
{
    statusLine = new QLabel(this);
    statusLine->setObjectName(QStringLiteral("statusline"));
    statusLine->setMinimumHeight(44);
    statusLine->setFont(pixelFont(statusLine, 17, true));
    statusLine->setStyleSheet(QStringLiteral("color: #b00000;"));
    statusLine->setWordWrap(true);
    return statusLine;
}

QHBoxLayout* Csmonitor::placeKindTabs()
{
    auto* tabRow = new QHBoxLayout;
    previousKinds = touchButton(this, "cmdprevkind", core::text(msg::previousKinds));
    tabRow->addWidget(previousKinds);
    for (int i = 0; i < 5; ++i) {
        tabs[std::size_t(i)] =
            touchButton(this, QStringLiteral("tab%1").arg(i + 1).toLatin1().constData(), {});
        // A checkable button toggles itself when pressed. showTab therefore sets the state of all
        // five again, which keeps the current tab checked when it is pressed twice.
        tabs[std::size_t(i)]->setCheckable(true);
        tabRow->addWidget(tabs[std::size_t(i)], 1);
    }
    nextKinds = touchButton(this, "cmdnextkind", core::text(msg::nextKinds));
    tabRow->addWidget(nextKinds);
    return tabRow;
}

QVBoxLayout* Csmonitor::placeLessons()
{
    auto* lessonSide = new QVBoxLayout;
    auto* lessonTitle = new QLabel(core::text(msg::lessonsTitle), this);
    lessonTitle->setFont(pixelFont(lessonTitle, 17, true));
    lessonSide->addWidget(lessonTitle);
    lessonList =
        touchTable(this, "grdlessons",
                   {QStringLiteral("選取"), QStringLiteral("時段"), QStringLiteral("貨品名稱"),
                    QStringLiteral("教師"), QStringLiteral("教室")});
    lessonList->setColumnWidth(0, 76);
    lessonList->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    lessonSide->addWidget(lessonList, 1);
    auto* paging = new QHBoxLayout;
    firstButton = touchButton(this, "cmdtop", core::text(msg::firstRow));
    pageUpButton = touchButton(this, "cmdpgup", core::text(msg::pageUp));
    pageDownButton = touchButton(this, "cmdpgdn", core::text(msg::pageDown));
    lastButton = touchButton(this, "cmdend", core::text(msg::lastRow));
    for (QPushButton* b : {firstButton, pageUpButton, pageDownButton, lastButton})
        paging->addWidget(b);
    lessonSide->addLayout(paging);
    return lessonSide;
}

QVBoxLayout* Csmonitor::placeLines()
{
    auto* lineSide = new QVBoxLayout;
    auto* lineTitle = new QLabel(core::text(msg::billLinesTitle), this);
    lineTitle->setFont(pixelFont(lineTitle, 17, true));
    lineSide->addWidget(lineTitle);
    lineList = touchTable(this, "grdlines",
                          {QStringLiteral("項次"), QStringLiteral("時段"),
                           QStringLiteral("貨品名稱"), QStringLiteral("扣點")});
    lineList->setColumnWidth(0, 52);
    lineList->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    lineSide->addWidget(lineList, 1);
    deleteButton = touchButton(this, "cmddelete", core::text(msg::remove));
    lineSide->addWidget(deleteButton);
    return lineSide;
}

void Csmonitor::connectKeys()
{
    // editingFinished comes with Enter and also when the box loses the focus, so readCard can
    // start merely because another widget or a message box takes over. Its reading_ flag and the
    // checks on empty text exist for these calls.
    connect(cardBox, &QLineEdit::editingFinished, this, &Csmonitor::readCard);
    for (int i = 0; i < 5; ++i)
        connect(tabs[std::size_t(i)], &QPushButton::clicked, this, [this, i] { showTab(i); });
    connect(nextKinds, &QPushButton::clicked, this, [this] { turnKinds(nextKindPage); });
    connect(previousKinds, &QPushButton::clicked, this, [this] { turnKinds(previousKindPage); });
    connect(firstButton, &QPushButton::clicked, this, [this] { moveTo(lessonList, 0); });
    connect(lastButton, &QPushButton::clicked, this,
            [this] { moveTo(lessonList, lessonList->rowCount() - 1); });
    connect(pageUpButton, &QPushButton::clicked, this,
            [this] { moveTo(lessonList, lessonList->currentRow() - pageRows(lessonList)); });
    connect(pageDownButton, &QPushButton::clicked, this,
            [this] { moveTo(lessonList, lessonList->currentRow() + pageRows(lessonList)); });
    connect(deleteButton, &QPushButton::clicked, this, &Csmonitor::deleteLine);
    connect(deductButton, &QPushButton::clicked, this, &Csmonitor::deduct);
    // Cancelling drops the card and the picked lines together and begins a freshly dated bill;
    // nothing of it was stored before deduct.
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        bill_ = {};
        newBill();
    });
    connect(clearButton, &QPushButton::clicked, this, &Csmonitor::clearMember);
    connect(balanceButton, &QPushButton::clicked, this, &Csmonitor::lookBalances);
    connect(leaveButton, &QPushButton::clicked, this, &Csmonitor::leave);
}

void Csmonitor::takeScreen()
{
    // The main window becomes the kiosk's size, without its menu and status bars.
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        if (main->isMaximized())
            main->showNormal();
        main->resize(kKioskWidth, kKioskHeight);
    }
    // The kiosk itself lies over its whole screen, whatever the main window's size and
    // place: members see nothing else, and the window manager gives it the screen.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->geometry());
    setWindowState(windowState() | Qt::WindowFullScreen);
}

// Qt's dialogs call reject for Escape and for a window close request. Doing nothing here keeps
// members from closing the kiosk that way; leave goes through accept instead.
void Csmonitor::reject() {}

// The cap in fitSpans depends on the width of the list, so the span columns are measured again
// after a change of size.
void Csmonitor::resizeEvent(QResizeEvent* e)
{
    Stdforms::resizeEvent(e);
    fitSpans(lessonList);
    fitSpans(lineList);
}

void Csmonitor::showPhoto(const QString& picture)
{
    // The member's picture, or the working folder's placeholder picture; a blank box when
    // neither can be read.
    const QDir work(core::workDir());
    QPixmap pix;
    // The stored path is taken relative to the working folder, while an absolute path stays as it
    // is. Each further attempt runs only while pix is still null, so the member's own picture wins
    // over the placeholder.
    if (!picture.trimmed().isEmpty())
        pix.load(work.absoluteFilePath(picture.trimmed()));
    if (pix.isNull())
        pix.load(work.absoluteFilePath(QStringLiteral("JPG/NOPHOTO.PNG")));
    // The folder is tried in both spellings because file systems may tell upper from lower case.
    if (pix.isNull())
        pix.load(work.absoluteFilePath(QStringLiteral("jpg/NOPHOTO.PNG")));
    photo->clear();
    // The picture keeps its proportions inside the 170 by 190 box: one of 340 by 190 is drawn as
    // 170 by 95.
    if (!pix.isNull())
        photo->setPixmap(pix.scaled(photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Csmonitor::setStatus(const QString& text)
{
    statusLine->setText(text);
}

// Keeps the exact value in shownBalance_ beside the rounded text. In chip card mode deduct takes
// its balance from shownBalance_, so code that changes the balance has to come through here and
// not write to balanceBox alone.
void Csmonitor::showBalance(const Decimal& balance)
{
    shownBalance_ = balance;
    balanceBox->setText(qtyText(balance));
}

// Called first by the keys that need the card, so that a number still in the box counts for them.
// readCard may put the focus back into the box; moving it to the status line afterwards keeps a
// later loss of focus from interrupting the key's own work.
void Csmonitor::leaveCardBox()
{
    // A number typed but not ended by Enter is read before any other key acts.
    if (!cardBox->text().trimmed().isEmpty())
        readCard();
    if (cardBox->hasFocus())
        statusLine->setFocus();
}

// Resets the bill, the member's fields and the lists in one place. The dating is taken before
// showTab, because the lessons offered depend on the bill's date and time. kinds_ survives, so the
// same page of tabs stays in view and its first tab is opened.
void Csmonitor::newBill()
{
    bill_ = {};
    bill_.source = kKioskSource;
    bill_.editDate = true;
    nameBox->clear();
    vipnoBox->clear();
    ctmnoBox->clear();
    showBalance(Decimal());
    cardKind_.clear();
    showPhoto({});
    bill_.dating = billDating();
    dateBox->setText(bill_.dating.date.toString(Qt::ISODate));
    timeBox->setText(bill_.dating.time);
    // The number shown here is a preview, and deduct replaces it with the number of the stored
    // bill. A failure to read it therefore leaves the box blank and does not stop the kiosk.
    try {
        billNo->setText(previewNumber(session().connection(), core::globals()._xtoday.isValid()
                                                                  ? core::globals()._xtoday
                                                                  : bill_.dating.date));
    } catch (const std::exception&) {
        billNo->clear();
    }
    showLines();
    if (!kinds_.value(0).isEmpty())
        showTab(0);
    cardBox->clear();
    cardBox->setFocus();
}

// turn is nextKindPage or previousKindPage. The course kinds are read again at each press, so a
// changed list of kinds takes effect here without restarting the kiosk. A note that comes with the
// page is told before the page is shown.
void Csmonitor::turnKinds(KindPage (*turn)(const QStringList& kinds, const QStringList& shown))
{
    leaveCardBox();
    const KindPage p = turn(courseKinds(session().connection()), kinds_);
    if (p.note)
        core::msgbox(core::text(*p.note));
    showKinds(p);
}

// kinds_ may hold fewer than five names; value() gives an empty string past the end, so the
// remaining tabs become blank and showTab ignores them. With no first kind the lesson list is
// emptied, so that no button of an earlier page stays pressable.
void Csmonitor::showKinds(const KindPage& page)
{
    kinds_ = page.shown;
    for (int i = 0; i < 5; ++i) {
        QPushButton* t = tabs[std::size_t(i)];
        t->setText(kinds_.value(i).trimmed());
        t->setChecked(false);
    }
    if (!kinds_.value(0).isEmpty())
        showTab(0);
    else
        lessonList->setRowCount(0);
}

// Reads the lessons for the slot's kind at the bill's date and time and replaces lessons_ and the
// rows together. Both must change as a pair, since the button in row r hands over r as an index
// into lessons_.
void Csmonitor::showTab(int slot)
{
    const QString kind = kinds_.value(slot);
    if (kind.isEmpty())
        return;
    for (int i = 0; i < 5; ++i)
        tabs[std::size_t(i)]->setChecked(i == slot);
    lessons_ = kioskLessons(session().connection(), kind, bill_.dating.date, bill_.dating.time);
    // Dropping to zero rows first removes the old buttons and texts, so nothing of the previous
    // tab is left in the new rows.
    lessonList->setRowCount(0);
    lessonList->setRowCount(int(lessons_.size()));
    for (int r = 0; r < int(lessons_.size()); ++r) {
        const Lesson& l = lessons_[std::size_t(r)];
        auto* pick = new QPushButton(core::text(msg::pick), lessonList);
        pick->setObjectName(QStringLiteral("pick%1").arg(r));
        pick->setMinimumHeight(44);
        connect(pick, &QPushButton::clicked, this, [this, r] { pickLesson(r); });
        lessonList->setCellWidget(r, 0, pick);
        setCell(lessonList, r, 1, l.span(true));
        setCell(lessonList, r, 2, l.goodname.trimmed());
        setCell(lessonList, r, 3, l.salesname.trimmed());
        setCell(lessonList, r, 4, l.croom.trimmed());
    }
    fitSpans(lessonList);
    moveTo(lessonList, 0);
}

// Copies a lesson into the bill as a new line. There is no test for a lesson already picked:
// picking it twice gives two lines, each with its own deduction.
void Csmonitor::pickLesson(int row)
{
    leaveCardBox();
    // The row comes from a button made earlier, so it is checked against the present lessons_
    // before it is used as an index.
    if (row < 0 || row >= int(lessons_.size()))
        return;
    AttendanceLine line = lineOfLesson(session().connection(), lessons_[std::size_t(row)], true);
    line.lineNo = Decimal(int(bill_.lines.size()) + 1);
    // lineNo is the visible position and is renumbered by deleteLine, while pkno only counts up
    // within a bill and is not given out again. After three picks and the removal of the second,
    // the lines are 1 and 2 but keep the first and third pkno; the next pick gets lineNo 3 and a
    // fourth pkno.
    line.pkno = ++bill_.imaxno;
    bill_.lines.push_back(line);
    showLines();
    moveTo(lineList, int(bill_.lines.size()) - 1);
}

// Rebuilds the whole list from bill_.lines, so row r is always line r and deleteLine can use the
// current row as its index. Goods missing from the goods table show a blank name but stay on the
// bill.
void Csmonitor::showLines()
{
    lineList->setRowCount(int(bill_.lines.size()));
    db::Connection& c = session().connection();
    for (int r = 0; r < int(bill_.lines.size()); ++r) {
        const AttendanceLine& l = bill_.lines[std::size_t(r)];
        QString name;
        if (const auto v =
                c.scalar("SELECT goodname FROM goods WHERE goodno = ?", {l.goodno.toStdString()}))
            name = QString::fromStdString(db::asText(*v)).trimmed();
        setCell(lineList, r, 0, QString::fromStdString(l.lineNo.toString(0)));
        setCell(lineList, r, 1, l.span);
        setCell(lineList, r, 2, name);
        setCell(lineList, r, 3, qtyText(linePoints(l)));
    }
    fitSpans(lineList);
}

void Csmonitor::deleteLine()
{
    const int row = lineList->currentRow();
    if (row < 0 || row >= int(bill_.lines.size()))
        return;
    bill_.lines.erase(bill_.lines.begin() + row);
    // The remaining lines are numbered from 1 again without gaps, as the next pick takes the line
    // count plus one.
    int n = 0;
    for (AttendanceLine& l : bill_.lines)
        l.lineNo = Decimal(++n);
    showLines();
    // The selection goes to the line above the removed one, or to the first. If the list is now
    // empty, moveTo does nothing.
    moveTo(lineList, std::max(0, row - 1));
}

// Reads the local balance from the card table. A card without a row yields zero instead of an
// empty result, so to its caller it looks like a card with no points.
std::optional<Decimal> Csmonitor::cardBalance(const QString& card)
{
    if (const auto v = session().connection().scalar(
            "SELECT pointqty FROM vipcnast WHERE vipno = ?", {card.trimmed().toStdString()}))
        return db::asDecimal(*v);
    return Decimal();
}

// Looks up a typed card, runs the checks on it, and puts card, member, picture and balance on the
// screen and in bill_. With an empty box the lookup is skipped, but in cloud mode the central
// balance and kind of the card already on the bill are read again.
void Csmonitor::readCard()
{
    // Message boxes and refuse take the focus from cardBox, which can emit editingFinished and
    // call this method again in the middle of a read. The flag turns such a call away, and Done
    // lowers it on every return as well as on an exception.
    if (reading_)
        return;
    reading_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{reading_};
    db::Connection& c = session().connection();
    const bool cloud = cloudPoints();
    const auto refuse = [this](const core::Message& m) {
        setStatus(core::text(m));
        cardBox->clear();
        statusLine->setFocus();
    };
    // An up link is not enough: the central lookups must open too. If they do not, the points link
    // is marked offline, and the tests of isUp below then treat it as down.
    if (links_.points.isUp() && !openCentralLookups())
        links_.points.goOffline();
    const QString typed = cardBox->text().trimmed();
    if (!typed.isEmpty()) {
        // The card as the card table stores it, typed as the screens show a number with a
        // blank head or as stored.
        const QString card =
            core::findStoredNumber(c, QStringLiteral("vipcnast"), QStringLiteral("vipno"), typed)
                .value_or(typed);
        // A card marked as lost or without a member is filtered out in the query, so it gets the
        // same answer as a card that does not exist.
        auto cur = c.query("SELECT vipno, ctmno, eatvdate, pointqty, vipkind FROM vipcnast WHERE "
                           "vipno = ? AND losemark = 0 AND ctmno <> ''",
                           {card.toStdString()});
        if (!cur->next()) {
            refuse(msg::noSuchCard);
            return;
        }
        const QString vipno = QString::fromStdString(db::asText(cur->value(0)));
        const QString ctmno = QString::fromStdString(db::asText(cur->value(1)));
        const QString until = QString::fromStdString(db::asText(cur->value(2)));
        const Decimal points = db::asDecimal(cur->value(3));
        const QString kind = QString::fromStdString(db::asText(cur->value(4)));
        cur.reset();
        const QDate today =
            core::globals()._xtoday.isValid() ? core::globals()._xtoday : bill_.dating.date;
        const QDate end = QDate::fromString(until, Qt::ISODate);
        const QChar expiredCheck = core::markChar(marks::expired_member_check);
        // A card whose last day is today still passes, and one without a readable date is not held
        // to be expired. Both '1' and '2' refuse here, unlike point_short_check in deduct, where
        // '2' only warns.
        if (end.isValid() && end < today && (expiredCheck == u'1' || expiredCheck == u'2')) {
            refuse(msg::memberExpired);
            return;
        }
        setStatus(core::text(msg::memberValid) + u'\n' + vipno + u' ' + until);
        if (on(marks::gate_cloud_leave) && cloud && links_.points.isUp()) {
            // Three answers are possible: on leave, not on leave, or empty when it could not be
            // asked. An empty answer stops the reading too, since nothing tells that the member
            // may book.
            const std::optional<bool> leave = onCentralLeave(vipno, today);
            if (!leave) {
                core::msgbox(core::text(sync::msg::channelFailed));
                return;
            }
            if (*leave) {
                core::msgbox(core::text(msg::onLeave));
                return;
            }
        }
        // From here on the card belongs to the bill. The checks that return above leave bill_
        // untouched, so it keeps the card it had before.
        bill_.vipno = vipno;
        bill_.ctmno = ctmno;
        cardKind_ = kind;
        vipnoBox->setText(vipno);
        ctmnoBox->setText(ctmno);
        QString name, picture;
        auto m = c.query("SELECT ctmname, photo01 FROM ctm WHERE ctmno = ?", {ctmno.toStdString()});
        if (m->next()) {
            name = QString::fromStdString(db::asText(m->value(0)));
            picture = QString::fromStdString(db::asText(m->value(1))).trimmed();
        }
        m.reset();
        nameBox->setText(name.trimmed());
        showPhoto(picture);
        if (!cloud) {
            Decimal shown = chipCardMode() ? Decimal() : points;
            // An exempt kind may run below zero. It is shown 0 instead of, say, -5, and is not
            // turned away for having no points.
            if (isExemptKind(kind) && shown.sign() < 0)
                shown = Decimal();
            showBalance(shown);
            if (shown.sign() <= 0 && !isExemptKind(kind)) {
                refuse(msg::noPointsLeft);
                return;
            }
        }
    }
    // This tests the bill's card and not the typed text, so it serves a new card as well as a
    // refresh. With the link down shown stays zero, and for a card that is not exempt the status
    // line says that no points are left.
    if (cloud && !bill_.vipno.trimmed().isEmpty()) {
        Decimal shown;
        if (links_.points.isUp()) {
            shown = getcgpoint(bill_.vipno).value_or(Decimal());
            const std::optional<QString> kind = centralCardKind(bill_.vipno);
            if (!kind) {
                core::msgbox(core::text(sync::msg::channelFailed));
                return;
            }
            // In cloud mode the central kind replaces the local one, so it decides the exemption
            // here and later in showPointsLeft.
            cardKind_ = *kind;
            if (isExemptKind(cardKind_) && shown.sign() < 0)
                shown = Decimal();
        }
        showBalance(shown);
        if (shown.sign() <= 0 && !isExemptKind(cardKind_))
            setStatus(core::text(msg::noPointsLeft));
    }
    cardBox->clear();
    cardBox->setFocus();
}

// Runs the checks in order and returns at the first that fails with the bill still on the screen,
// so the member can correct it and press again. Only then is the bill dated and saved, and the
// outcome decides whether it stays, is dropped, or is followed by the popup.
void Csmonitor::deduct()
{
    leaveCardBox();
    const QString card = bill_.vipno.trimmed();
    if (card.isEmpty()) {
        setStatus(core::text(msg::noCard));
        return;
    }
    if (const QString late = lateLines(bill_.lines, bill_.dating.time); !late.isEmpty()) {
        core::msgbox(u'S' + late);
        return;
    }
    // The link may have changed since the card was read, so it is tested again before the balance
    // source and pointsLinkUp are settled.
    links_.points.retest();
    const bool cloud = cloudPoints();
    // With '1' points are kept per goods and each line is compared with its own goodpoint row. Any
    // other value compares the sum of the bill with the one balance of the card.
    const bool perGoods = core::markChar(marks::point_balance_by) == u'1';
    db::Connection& c = session().connection();
    Decimal balance = chipCardMode() ? shownBalance_ : cardBalance(card).value_or(Decimal());
    if (cloud) {
        std::optional<Decimal> central;
        if (links_.points.isUp() && !perGoods)
            central = sync::getctmcpoint(card);
        // In cloud mode there is no falling back to the local balance: a link that is down, or a
        // central balance that is needed but unreadable, ends the deduction. Points per goods do
        // not use the central balance, so there only the link counts.
        if (!links_.points.isUp() || (!perGoods && !central)) {
            setStatus(core::text(msg::cloudDeductFailed));
            return;
        }
        if (central)
            balance = *central;
    }
    if (bill_.lines.empty() || bill_.lines.front().goodno.trimmed().isEmpty()) {
        setStatus(core::text(msg::noLines));
        return;
    }
    const QChar shortCheck = core::markChar(marks::point_short_check);
    if (!perGoods) {
        const Decimal need = billPoints(bill_.lines);
        // Deductions are negative amounts. A bill of -3 against a balance of 2 gives -1 and is
        // short; against 3 it gives 0 and passes. A bill that deducts nothing is not tested, even
        // when the card is already below zero.
        if (need.sign() < 0 && (need + balance).sign() < 0 &&
            (shortCheck == u'1' || shortCheck == u'2')) {
            setStatus(core::text(msg::shortOfPoints).arg(qtyText(need), qtyText(balance)));
            // '1' stops here, while '2' leaves the message on the status line and carries on with
            // the save.
            if (shortCheck == u'1')
                return;
        }
    } else {
        for (const AttendanceLine& l : bill_.lines) {
            // Without a goodpoint row the balance stays zero, so a line that deducts anything is
            // short. A line of -2 against 1 gives -1 and is reported by its line number.
            Decimal have;
            if (const auto v = c.scalar("SELECT pointqty FROM goodpoint WHERE vipno = ? AND "
                                        "goodno = ?",
                                        {card.toStdString(), l.pointsGoods.toStdString()}))
                have = db::asDecimal(*v);
            if ((linePoints(l) + have).sign() < 0 && (shortCheck == u'1' || shortCheck == u'2')) {
                setStatus(
                    core::text(msg::lineShort).arg(QString::fromStdString(l.lineNo.toString(0))));
                if (shortCheck == u'1')
                    return;
            }
        }
    }

    // The date and time are taken once, and the number goes by that same date.
    bill_.dating = billDating();
    dateBox->setText(bill_.dating.date.toString(Qt::ISODate));
    timeBox->setText(bill_.dating.time);
    // saveAttendance is given the link state through the bill, and the same value later decides
    // about delivery and about where the popup reads the balance.
    bill_.pointsLinkUp = cloud && links_.points.isUp();
    // The check above answers at once; the save checks again with the card held, as
    // another kiosk may spend the same points in between. A chip card's balance is not
    // the store's, so only the early check applies to it.
    bill_.guard = !cloud && !chipCardMode() && shortCheck == u'1' ? BalanceGuard::CoversBill
                                                                  : BalanceGuard::None;
    // After an unconfirmed save its result goes in with the bill, so that an earlier success can
    // be found instead of booked twice. The pointer refers into unconfirmed_, which is why it is
    // reset only after the call.
    const SavedAttendance saved = saveAttendance(c, bill_, unconfirmed_ ? &*unconfirmed_ : nullptr);
    unconfirmed_.reset();
    // The points ran short between the early check and the save. The bill stays on the screen,
    // with the reason on the status line.
    if (saved.result == SavedAttendance::Result::Short) {
        setStatus(saved.refusal);
        return;
    }
    if (saved.result == SavedAttendance::Result::Unconfirmed) {
        // Whether the bill is stored is not known yet: it stays on the kiosk, and the next
        // 扣點 asks the store before anything is saved again.
        core::insertlog(windowTitle(), QString(), QStringLiteral("UNCONFIRMED"), {}, saved.cause,
                        {});
        unconfirmed_ = saved;
        core::msgbox(saved.cause);
        return;
    }
    if (!saved.stored()) {
        core::insertlog(windowTitle(), QString(), QStringLiteral("REVERT"), {}, saved.cause, {});
        core::msgbox(core::text(msg::courseFailed));
        bill_ = {};
        newBill();
        return;
    }
    // The bill is stored and leaves the kiosk whatever the steps after it meet: a failure
    // among them is told with the bill's number, and 扣點 cannot save it a second time.
    const bool linked = bill_.pointsLinkUp;
    bill_ = {};
    try {
        billNo->setText(saved.tradeno);
        if (linked && !deliverOutbox(c, links_, windowTitle())) {
            // The change waits in the outbox and goes with the next delivery.
            core::msgbox(core::text(sync::msg::channelFailed));
            newBill();
            return;
        }
        // The popup tells the points left, and the kiosk's own balance with it
        // (showPointsLeft).
        framework::openForm(QStringLiteral("dispretp"), {saved.tradeno, linked}, this);
        newBill();
    } catch (const std::exception& e) {
        core::insertlog(windowTitle(), QString(), QStringLiteral("AFTER"), {},
                        QString::fromUtf8(e.what()), {});
        core::msgbox(core::text(msg::courseStoredStepFailed)
                         .arg(saved.tradeno, core::shownText(framework::errorMessage(e))));
        // The new bill is begun before anything of the store is read again; what fails to
        // show now shows with the next card.
        try {
            newBill();
        } catch (const std::exception&) {
        }
    }
}

// Blanks the name, balance and picture but leaves the picked lines. showBalance sets shownBalance_
// to zero first, then the box is emptied so that no 0 is shown in it.
void Csmonitor::clearMember()
{
    nameBox->clear();
    showBalance(Decimal());
    balanceBox->clear();
    showPhoto({});
    cardBox->setFocus();
}

// Collects balances from one of three sources, copies them into a temporary table and opens the
// list form on it. Cloud points come from the central table; otherwise the bill's lines decide
// which goods are shown, and with no lines all goodpoint rows of the card are listed.
void Csmonitor::lookBalances()
{
    leaveCardBox();
    const std::string card = bill_.vipno.trimmed().toStdString();
    db::Connection& c = session().connection();
    // Rows of the balance list: goods, points goods, balance.
    std::vector<std::tuple<std::string, std::string, Decimal>> rows;
    if (cloudPoints()) {
        if (!links_.points.isUp()) {
            core::msgbox(core::text(msg::cloudHostFailed));
            return;
        }
        const auto r =
            openCentralLookups()
                ? odbc::runStatement(core::globals()._xclooudctmconnid.value_or(odbc::kNoLink),
                                     QStringLiteral("SELECT goodno, pointqty FROM mp_ctmdata WHERE "
                                                    "vipno = ? ORDER BY goodno"),
                                     {QString::fromStdString(card)})
                : odbc::StatementResult{};
        if (!r.ok) {
            core::msgbox(core::text(msg::channelFailedMindata));
            return;
        }
        if (r.rows.empty()) {
            core::msgbox(core::text(msg::noCloudPoints));
            return;
        }
        for (const auto& row : r.rows) {
            const std::string g = row.value(0).toString().trimmed().toStdString();
            // Central rows have no separate points goods, so the number stands in both columns. A
            // balance that cannot be read as a number is listed as zero.
            rows.emplace_back(g, g, sync::serverNumber(row.value(1)).value_or(Decimal()));
        }
    } else if (!bill_.lines.empty()) {
        for (const AttendanceLine& l : bill_.lines) {
            // Goods for which the card has no row are still listed, with zero, so each line of the
            // bill has its row. Two lines on the same points goods show the same balance twice.
            Decimal have;
            if (const auto v = c.scalar("SELECT pointqty FROM goodpoint WHERE vipno = ? AND "
                                        "goodno = ?",
                                        {card, l.pointsGoods.toStdString()}))
                have = db::asDecimal(*v);
            rows.emplace_back(l.goodno.toStdString(), l.pointsGoods.toStdString(), have);
        }
    } else {
        auto cur = c.query("SELECT goodno, pointqty FROM goodpoint WHERE vipno = ? ORDER BY " +
                               c.dialect().machineOrder("goodno"),
                           {card});
        while (cur->next())
            rows.emplace_back(db::asText(cur->value(0)), db::asText(cur->value(0)),
                              db::asDecimal(cur->value(1)));
    }
    // The form receives only the name of this table, so list has to stay in scope until openForm
    // has returned.
    members::ScratchTable list(c);
    using db::FieldType;
    db::createTempTable(c, list.name(),
                        {{"goodno", FieldType::Char, 20},
                         {"goodno2", FieldType::Char, 20},
                         {"pointqty", FieldType::Numeric, 13, 3},
                         {"vipno", FieldType::Char, 40},
                         {"eatvdate", FieldType::Date}});
    auto insert =
        c.prepare("INSERT INTO " + list.name() +
                  " (goodno, goodno2, pointqty, vipno, eatvdate) VALUES (?, ?, ?, ?, '')");
    for (const auto& [g, g2, p] : rows)
        insert->exec({text::big5Cut(g, 20), text::big5Cut(g2, 20), p, text::big5Cut(card, 40)});
    // Handed over as a pointer to this local variable, so it too must outlive the form. It stays
    // valid because openForm returns only when the form is finished.
    members::CardPickVars vars;
    // The choice is not used: the list only shows the balances.
    framework::openForm(QStringLiteral("lookgoodpoint"),
                        {QString::fromStdString(list.name()), QVariant::fromValue(&vars)}, this);
}

void Csmonitor::leave()
{
    const std::optional<QString> account =
        framework::openForm(QStringLiteral("chklogin2"), {}, this);
    // No result, a blank account and the answer NOSHOW all count as no login, and the kiosk stays
    // open with its bill unchanged.
    if (!account || account->trimmed().isEmpty() || account->trimmed() == u"NOSHOW") {
        core::msgbox(core::text(msg::cannotLeave));
        return;
    }
    bill_ = {};
    core::insertlog(windowTitle(), QStringLiteral("離開處理"), QStringLiteral("CLOSEBTN"), {}, {},
                    {});
    // accept closes the dialog, as reject is disabled here. The signal follows after that, so its
    // receivers find the kiosk already closed.
    accept();
    emit programEnded();
}

// Called by the popup with the balance it has just read, so both show one figure. An empty value,
// from a failed read or a bill without a card, blanks the box instead of leaving the old number,
// and an exempt card below zero is shown as 0.
void Csmonitor::showPointsLeft(const std::optional<Decimal>& balance)
{
    // While the popup tells the points left, the kiosk's own balance says the same, not
    // the balance before the deduction. A chip card's balance is not the store's.
    if (chipCardMode())
        return;
    if (balance)
        showBalance(isExemptKind(cardKind_) && balance->sign() < 0 ? Decimal() : *balance);
    else
        balanceBox->clear();
}

// --- dispretp -------------------------------------------------------------------------------

Dispretp::Dispretp(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("dispretp"), parent)
{
    // Expects the number of the stored bill and whether the points link was up at the save. All
    // reading and placing happens in this constructor, before the timer starts, so the display
    // time is not used up by a slow central read.
    setWindowTitle(core::text(msg::dispretpTitle));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setPcondflag(framework::kBrowsing);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 16, 20, 20);
    grid->setSpacing(12);
    auto* title = new QLabel(core::text(msg::dispretpTitle), this);
    title->setObjectName(QStringLiteral("Slabel1"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(pixelFont(title, 24, true));
    grid->addWidget(title, 0, 0, 1, 2);
    auto* label = new QLabel(core::text(msg::pointsLeft), this);
    label->setFont(pixelFont(label, 22));
    grid->addWidget(label, 1, 0);
    balance = shownField(this, "Text3");
    balance->setMinimumSize(240, 56);
    balance->setFont(pixelFont(balance, 28, true));
    balance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(balance, 1, 1);
    okButton = touchButton(this, "cmdOk", core::text(msg::ok));
    okButton->setMinimumSize(160, 56);
    grid->addWidget(okButton, 2, 0, 1, 2, Qt::AlignCenter);
    // The key and the timer both end in accept, so the opener gets the same result whether the
    // member confirms or just waits.
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    closeTimer = new QTimer(this);
    closeTimer->setObjectName(QStringLiteral("Timer1"));
    closeTimer->setSingleShot(true);
    closeTimer->setInterval(kCloseMs);
    connect(closeTimer, &QTimer::timeout, this, &QDialog::accept);

    const QString tradeno = args.value(0).toString().trimmed();
    const bool linkUp = args.value(1).toBool();
    const PointsLeft left = pointsLeft(session().connection(), tradeno, linkUp);
    if (left.hasCard)
        balance->setText(left.balance ? qtyText(*left.balance) : QStringLiteral("—"));
    adjustSize();
    // Fixed only after the balance has been set, so the size already allows for the final content.
    setFixedSize(size());
    // Null when something other than the kiosk opens the popup. It then works alone, without
    // passing the balance on and without the placing below.
    auto* kiosk = qobject_cast<Csmonitor*>(parent);
    // The kiosk's balance follows what the popup read (one read for both).
    if (kiosk)
        kiosk->showPointsLeft(left.balance);
    // Over the kiosk it sits below the member's fields and the status line, so the card,
    // the name and the balance stay in sight while it tells the points left.
    if (kiosk && kiosk->isVisible()) {
        const QPoint origin = kiosk->mapToGlobal(QPoint(0, 0));
        const int below =
            kiosk->statusLine->mapToGlobal(QPoint(0, kiosk->statusLine->height())).y() + 8;
        // Centred across the kiosk and 8 below the status line, but held inside it. On a kiosk 768
        // high with a popup of 220, a status line ending at 400 gives 408, while one ending at 600
        // gives 548 instead of 608. The outer max keeps the top edge in sight if the popup is
        // higher than the kiosk.
        move(origin.x() + (kiosk->width() - width()) / 2,
             std::max(origin.y(), std::min(below, origin.y() + kiosk->height() - height())));
    }
    closeTimer->start();
    start();
}

// Makes both forms known under the names used to open them. deduct opens the popup as "dispretp",
// so this has to run before the kiosk is used, and a changed name must be changed there too.
void registerAttendanceForms()
{
    framework::registerFormClass<Csmonitor>(QStringLiteral("csmonitor"));
    framework::registerFormClass<Dispretp>(QStringLiteral("dispretp"));
}

} // namespace memberpos::courses
