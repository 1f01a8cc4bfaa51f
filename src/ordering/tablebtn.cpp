/*
 * Draws the tables of the map as buttons and carries out what a touch on one means. touch() deals
 * with paid tables and layout editing first, then stops the map's timer and passes the host's
 * pcmdtype to command(), which opens, clears, reserves, changes, merges or splits. Commands that
 * take several touches keep their progress in the host (poldpkno, pPklist, paddtableno), so the
 * next button touched continues from there. Rows read from the store become a TablePaint through
 * paintRow(), which the button then shows. endCommand() sets pcmdtype back to 0 and restarts the
 * timer.
 */
#include "ordering/tablebtn.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "ordering/helpers.h"
#include "ordering/messages.h"
#include "ordering/sptable.h"
#include "ordering/tsmap_host.h"
#include "ordering/tsmap_messages.h"
#include "ordering/tsorder.h"
#include "users/class2.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>

namespace memberpos::ordering {

namespace {

// A change of the map that did not save says so, and the map's timer runs again.
bool savedOrSaid(TableMapHost& host, const ChangeResult& saved)
{
    if (saved.ok)
        return true;
    core::msgbox(core::text(msg::saveFailed).arg(saved.error));
    host.timer1()->start();
    return false;
}

// The split form works with doubles while the table columns are written as decimals.
db::Value decimal(double v)
{
    return db::Value{db::Decimal::fromDouble(v)};
}

// The area belongs to the key because pkno is counted per area (see planSplit()), so two areas can
// hold the same number. The area is filled to its width of 10 before comparing.
Cells rowKey(const QString& area, long long key)
{
    return {{"areano", textValue(fixedCode(area, 10))}, {"pkno", numberValue(key)}};
}

// A 12 pixel square with a corner radius of 6 comes out as a round dot. It starts hidden and
// belongs to its parent widget.
QLabel* light(QWidget* parent, const char* name, const char* colour)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFixedSize(12, 12);
    l->setStyleSheet(
        QStringLiteral("background:%1; border-radius:6px;").arg(QLatin1String(colour)));
    l->hide();
    return l;
}

// The box has no background of its own, so the colour of the face beneath shows through.
framework::Stextbox* displayBox(QWidget* parent, const char* name, const QString& value)
{
    auto* b = new framework::Stextbox(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(value);
    // Display only: the boxes never take the focus.
    b->setEnabled(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFrame(false);
    b->setAlignment(Qt::AlignCenter);
    b->setStyleSheet(QStringLiteral("background:transparent; color:black; border:none;"));
    QFont f = b->font();
    f.setPixelSize(15);
    b->setFont(f);
    return b;
}

} // namespace

// Built from the row's key, so drawFromRow() and splitInto() give the button of one row the same
// object name.
QString tableButtonName(long long key)
{
    return QStringLiteral("Tablebtn") + QString::number(key);
}

// --- the face ----------------------------------------------------------------------------

TableFace::TableFace(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tableform"));
    // The face is decoration; mouse events go past it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TableFace::setColour(long long rgb)
{
    rgb_ = rgb;
    update();
}

// 0 means square corners and 99 the roundest; paintEvent() divides by that upper end.
void TableFace::setCurvature(int c)
{
    curvature_ = std::clamp(c, 0, 99);
    update();
}

void TableFace::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(rgbColor(rgb_, Qt::white));
    // At 99 the radius is half the shorter side. For a face of 80 by 60 that is 30, and a
    // curvature of 33 gives 10.
    const qreal r = std::min(width(), height()) / 2.0 * curvature_ / 99.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
}

// --- the shared button -------------------------------------------------------------------

TableButtonBase::TableButtonBase(TableMapHost& host, QWidget* parent) : QFrame(parent), host_(host)
{
    setFrameShape(QFrame::NoFrame);
    tableform = new TableFace(this);
    tbname = new QLabel(this);
    tbname->setObjectName(QStringLiteral("tbname"));
    tbname->setWordWrap(true);
    tbname->setAlignment(Qt::AlignCenter);
    // This text and those of the boxes below are placeholders until the button is drawn from a
    // row.
    tbname->setText(QStringLiteral("欄位說明"));
    QFont name = tbname->font();
    name.setPixelSize(17);
    name.setBold(true);
    tbname->setFont(name);
    tbintime = displayBox(this, "tbintime", QStringLiteral("NOSHOW"));
    tbinpno = displayBox(this, "tbinpno", QStringLiteral("0人$0"));
    tbnowcond = displayBox(this, "tbnowcond", QStringLiteral("  "));
    timebar = new QWidget(this);
    timebar->setObjectName(QStringLiteral("timebar"));
    timebar->setStyleSheet(QStringLiteral("background:#c04040;"));
    timebar->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the width changes later, in setBar(); layoutControls() reads the height to reserve room
    // at the bottom.
    timebar->resize(0, 6);
    execbtn = new QPushButton(this);
    execbtn->setObjectName(QStringLiteral("execbtn"));
    execbtn->setCursor(Qt::PointingHandCursor);
    execbtn->setFocusPolicy(Qt::NoFocus);
    // Must follow the creation of execbtn, because the frame is drawn by that button's style
    // sheet.
    setFrame(Frame::None);
    // execbtn covers the whole table, so its click is the touch; last_ keeps the outcome.
    connect(execbtn, &QPushButton::clicked, this, [this] { last_ = touch(); });
}

// The frame is the border of the transparent execbtn, not that of the QFrame. Red marks the table
// chosen while the layout is edited, blue a table picked for clearing, reserving, changing or as
// the main of a merge, and green a table joined to that main.
void TableButtonBase::setFrame(Frame f)
{
    frame_ = f;
    const char* css = "background:transparent; border:none;";
    switch (f) {
    case Frame::Red:
        css = "background:transparent; border:2px solid rgb(255,0,0);";
        break;
    case Frame::Blue:
        css = "background:transparent; border:3px solid rgb(0,0,255);";
        break;
    case Frame::Green:
        css = "background:transparent; border:3px solid rgb(0,255,0);";
        break;
    case Frame::None:
        break;
    }
    execbtn->setStyleSheet(QString::fromLatin1(css));
}

// The share is a fraction of the button's width: 0.25 of 120 pixels gives a bar of 30. A negative
// share gives an empty bar.
void TableButtonBase::setBar(db::Decimal share)
{
    // The face is as wide as the button (laid out only once the button shows).
    const int w =
        static_cast<int>((db::Decimal(width()) * share).round(0).raw() / db::Decimal::kOne);
    timebar->resize(std::max(0, w), timebar->height());
}

int TableButtonBase::barWidth() const
{
    return timebar->width();
}

void TableButtonBase::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutControls();
}

// Places the controls by hand for the present size. In the full layout with a height of 100 and a
// bar of 6, bar is 8, the name gets 27, and the three boxes of 20 start at 30, 50 and 70, above
// the time bar at 93. On small buttons the minimum heights take over.
void TableButtonBase::layoutControls()
{
    const int w = width();
    const int h = height();
    tableform->setGeometry(0, 0, w, h);
    execbtn->setGeometry(0, 0, w, h);
    const int bar = timebar->height() + 2;
    // The compact layout leaves out the guest and state boxes; whoever sets compact_ also has to
    // hide them, since they are not moved here.
    if (compact_) {
        tbname->setGeometry(5, 3, w - 10, std::max(20, (h - bar) / 2 - 3));
        tbintime->setGeometry(0, std::max(14, (h - bar) / 2), w, std::max(18, (h - bar) / 3));
    } else {
        const int nameHeight = std::max(20, (h - bar) * 3 / 10);
        tbname->setGeometry(2, 2, w - 4, nameHeight);
        const int y = tbname->y() + tbname->height() + 1;
        const int line = std::max(16, (h - bar - y) / 3);
        tbintime->setGeometry(0, y, w, line);
        tbinpno->setGeometry(0, y + line, w, line);
        tbnowcond->setGeometry(0, y + 2 * line, w, line);
    }
    timebar->move(0, h - timebar->height() - 1);
    // execbtn has to lie above its siblings, or the labels would cover its frame and could take
    // the touch.
    execbtn->raise();
}

// --- the first design --------------------------------------------------------------------

Tablebtn::Tablebtn(TableMapHost& host, QWidget* parent) : TableButtonBase(host, parent)
{
    notelight = light(this, "notelight", "#ffb000");
    prnlight = light(this, "prnlight", "#3070ff");
    notelight2 = light(this, "notelight2", "#ff2020");
    tbnowlock = displayBox(this, "tbnowlock", QStringLiteral("  "));
    tbnowlock->hide();
    // The lights and the lock box were created after the base class's execbtn and so lie above it;
    // this puts it back on top.
    execbtn->raise();
}

// pnowcond is kept beside the visible text because open(), change() and merge() decide by it. It
// is the state as last painted, not a fresh read.
void Tablebtn::paintTexts(const TablePaint& p)
{
    pnowcond = p.state;
    tbnowcond->setText(p.state);
    tbintime->setText(p.intime);
    tbinpno->setText(p.guests);
}

// The places are measured from the right edge, so they are set again at each call: on a width of
// 100 the note lights stand at 84 and 70. The print light is only moved here; its visibility is
// left to the caller.
void Tablebtn::showLights(const TablePaint& p)
{
    notelight->move(width() - 16, 4);
    notelight2->move(width() - 30, 4);
    prnlight->move(4, 4);
    notelight->setVisible(p.light1);
    notelight2->setVisible(p.light2);
}

// For a table that is not timed the bar and the note lights stay as they were, so a caller drawing
// an empty table has to clear them itself, as drawFromRow() and drawAsPart() do.
void Tablebtn::paint(const TablePaint& p)
{
    paintTexts(p);
    tableform->setColour(p.face);
    if (p.timed) {
        setBar(p.share);
        showLights(p);
    }
    prnlight->setVisible(p.printed);
}

// Sets place and look only; the state texts come from a later paint. Resetting prunmode takes the
// button out of layout editing, so touch() treats the next touch as a command again.
void Tablebtn::drawAt(double top, double left, double width, double height, const QString& caption,
                      const QString& font, int curvature, long long colour)
{
    show();
    prunmode = 0;
    pbtableno.clear();
    // Fractions of a pixel are dropped, so a left of 33.33 becomes 33.
    setGeometry(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                static_cast<int>(height));
    tableform->setCurvature(curvature);
    // A colour of 0 leaves the face as it is; restore() passes 0 and sets the colour itself
    // afterwards.
    if (colour != 0)
        tableform->setColour(colour);
    tbname->setText(caption);
    // A font text that cannot be parsed leaves the caption's font unchanged, and a size of 0 or
    // less changes the family only.
    if (const auto f = parseFontText(font)) {
        QFont q = tbname->font();
        q.setFamily(f->name);
        if (f->size > 0)
            q.setPointSize(f->size);
        tbname->setFont(q);
    }
    // A resize event comes only when the size changes, but compact_ may have changed at the same
    // size, so the controls are laid out here in any case.
    layoutControls();
}

void Tablebtn::drawFromRow(const OrderingRow& row)
{
    setObjectName(tableButtonName(row.integer("pkno")));
    ppkno = row.integer("pkno");
    pnowtableno = row.text("tableno").trimmed();
    pusetime = row.integer("usetime");
    ptablebind = static_cast<int>(row.integer("tablebind"));
    // A split table is drawn at its act columns and any other at its tb columns. The tb place of
    // the main table is thereby kept for the day the split is undone.
    const bool split = row.integer("dpmark") == 1;
    const auto place = [&](const char* act, const char* base) {
        return (split ? row.number(act) : row.number(base)).toDouble();
    };
    QString caption = pnowtableno;
    if (!split && !row.text("tablename").trimmed().isEmpty())
        caption += u' ' + row.text("tablename").trimmed();
    // Set before drawAt(), which lays the controls out by it.
    compact_ = split && host_.settings().splitButtonLayout == QLatin1String("0");
    tbinpno->setVisible(!compact_);
    tbnowcond->setVisible(!compact_);
    drawAt(place("acttop", "tbtop"), place("actleft", "tbleft"), place("actwidth", "tbwidth"),
           place("actheight", "tbheight"), caption, row.text("tbfont"),
           static_cast<int>(row.integer("tbtype")), row.integer("tbcolor"));
    // Painting comes after drawAt() because the bar and the lights are measured by the button's
    // new width, and because the face colour of the state replaces the table's own.
    const TablePaint p = paintRow(row, host_.settings(), host_.look(), host_.now());
    paint(p);
    // No time of arrival means nobody is seated, so a bar or light left from earlier guests has to
    // go.
    if (p.intime.isEmpty()) {
        setBar({});
        notelight->hide();
        notelight2->hide();
    }
}

// Command 0 is the plain touch that opens a table, so the map is back in its ordinary mode
// afterwards.
void TableButtonBase::endCommand()
{
    host_.pcmdtype = 0;
    host_.timer1()->start();
}

std::optional<bool> TableButtonBase::touch()
{
    // A paid table accepts only command 1, clearing. This is tested before the timer is stopped,
    // so the refusal leaves the timer as it was.
    if (tbnowcond->text().trimmed() == QString::fromUtf8(kPaid) && host_.pcmdtype != 1) {
        core::msgbox(core::text(msg::paidFirst));
        return false;
    }
    if (prunmode >= 1) {
        // While a table is being resized or moved, a touch does not change which one is selected.
        if (host_.pTablesize || host_.pTablemove)
            return std::nullopt;
        // The red frame moves from the earlier selection to this button; a pprepkno of 0 means
        // there was none.
        if (host_.pprepkno != 0)
            if (auto* b = sibling<TableButtonBase>(host_.pprepkno))
                b->setFrame(Frame::None);
        showLayoutFields();
        setFrame(Frame::Red);
        host_.pprepkno = ppkno;
        return std::nullopt;
    }
    // The timer stands still while the command runs and, for commands of several touches, until
    // the last of them is done.
    host_.timer1()->stop();
    return command(host_.pcmdtype);
}

// The first touch of a change. It needs an open order on this table, and leaves pcmdtype alone so
// that the next touch arrives in change() again, this time as the target.
std::optional<bool> TableButtonBase::chooseChangeSource()
{
    const ReadResult order = openOrder(host_.store(), pnowtableno);
    if (!order.ok) {
        readFailed(order.error);
        return false;
    }
    if (order.rows.empty()) {
        core::msgbox(core::text(msg::noOrderToChange));
        endCommand();
        return std::nullopt;
    }
    // A poldpkno other than 0 is what tells the next touch that the source is already chosen.
    host_.poldpkno = ppkno;
    host_.pOldtradeno = order.rows.front().text("tradeno").trimmed();
    host_.pOldtableno = pnowtableno;
    setFrame(Frame::Blue);
    return std::nullopt;
}

// The second touch of a change. The given move runs only after a yes, but the command ends the
// same way after a yes, a no or a failed move, so another try starts by choosing the source again.
std::optional<bool> TableButtonBase::moveChangeHere(const std::function<ChangeResult()>& move)
{
    if (core::msgbox(core::text(msg::changeTo).arg(pnowtableno)) == core::kAnswerYes) {
        const ChangeResult r = move();
        if (!r.ok) {
            core::msgbox(core::text(msg::saveFailed).arg(r.error));
        } else {
            core::msgbox(core::text(msg::changed));
            // The source may have no button on the map, hence the test.
            if (auto* b = sibling<TableButtonBase>(host_.poldpkno))
                b->emptiedByChange();
        }
    }
    if (auto* b = sibling<TableButtonBase>(host_.poldpkno))
        b->setFrame(Frame::None);
    // Left standing, this key would make the first touch of the next change count as a target.
    host_.poldpkno = 0;
    host_.pOldtableno.clear();
    host_.pOldtradeno.clear();
    endCommand();
    return std::nullopt;
}

void TableButtonBase::emptiedByChange()
{
    setFrame(Frame::None);
    setBar({});
}

// A server failure is shown as one general text without its details; a local one includes the
// error.
void Tablebtn::channelFailed(const QString& error)
{
    if (host_.store().onServer())
        core::msgbox(core::text(msg::channelFailed));
    else
        core::msgbox(core::text(msg::saveFailed).arg(error));
}

std::optional<bool> Tablebtn::command(int pcmdtype)
{
    switch (pcmdtype) {
    case 0:
        return open();
    case 1:
        return clear();
    case 2:
        reserve();
        return std::nullopt;
    case 3:
        return change();
    case 4:
        return split();
    // Both commands merge; they differ in one rule, that 5 refuses a dining table as a further
    // member.
    case 5:
    case 6:
        return merge();
    default:
        return std::nullopt;
    }
}

// Fills the host's edit fields from the loaded row with this button's key. Without loaded rows, or
// without a match, the fields keep what they had.
void Tablebtn::showLayoutFields()
{
    if (const std::vector<OrderingRow>* rows = host_.tstable_v()) {
        for (const OrderingRow& r : *rows) {
            if (r.integer("pkno") != ppkno)
                continue;
            static const char* fields[10] = {"tbtype", "tbwidth", "tbheight",  "tbcolor",
                                             "tbfont", "tableno", "tablename", "pkno",
                                             "tbleft", "tbtop"};
            // Field i goes to edit box i + 2, so tbtype is in box 2 and tbtop in box 11; the order
            // of the names above is therefore fixed. Entries 4 to 6 are text. Numbers show two
            // decimals only when they have a fraction: 120 stays "120", 33.5 becomes "33.50".
            for (int i = 0; i < 10; ++i)
                if (QLineEdit* e = host_.getkey(i + 2)) {
                    const db::Decimal d = r.number(fields[i]);
                    const bool text = i == 4 || i == 5 || i == 6;
                    e->setText(text ? r.text(fields[i]).trimmed()
                                    : QString::fromStdString(
                                          d.toString(d.raw() % db::Decimal::kOne ? 2 : 0)));
                }
            break;
        }
    }
}

// --- opening a table ---------------------------------------------------------------------

std::optional<bool> Tablebtn::open()
{
    // A plain touch drops the source of an unfinished change.
    host_.poldpkno = 0;
    if (pnowcond.trimmed() == QString::fromUtf8(kReserved)) {
        core::msgbox(core::text(msg::reservedNoOrder));
        return std::nullopt;
    }
    const TableSettings& s = host_.settings();
    TableStore& store = host_.store();
    QString cUserno, cSchno;
    // With "0" a form asks who opens the table; otherwise the sales number of the signed-in user
    // is looked up. A closed form or a user without a row leaves cUserno empty.
    if (s.tableOpenConfirm == QLatin1String("0")) {
        const QString form = s.tableConfirmForm == QLatin1String("0") ? QStringLiteral("class2")
                                                                      : QStringLiteral("class3");
        const auto answer = framework::openForm(form, {}, host_.hostWidget());
        if (answer) {
            const users::Class2Answer a = users::class2Answer(*answer);
            cUserno = a.cUserno;
            cSchno = a.cSchno;
        }
    } else {
        const ReadResult staff =
            store.read({"psusermark",
                        {{"logno", textValue(fixedCode(core::globals()._xnowuser.trimmed(), 10))}},
                        {},
                        1});
        if (!staff.ok) {
            channelFailed(staff.error);
            return false;
        }
        if (!staff.rows.empty())
            cUserno = staff.rows.front().text("salesno");
    }
    // An unknown operator is told so but does not leave the method: the lock command below still
    // works and the table is still repainted, only the order does not open.
    const bool operatorKnown = !cUserno.trimmed().isEmpty();
    if (!operatorKnown)
        core::msgbox(core::text(msg::wrongOperator));

    const Workstation ws = thisWorkstation();
    const QString id = firstDesignId(ws, s);
    const QString area = host_.pnowareano.trimmed();
    // Read anew because the button knows only what was last painted, while another station may
    // have taken or locked the table since.
    const ReadResult row = readTable(store, area, pnowtableno);
    if (!row.ok) {
        channelFailed(row.error);
        return false;
    }
    bool held = false;
    if (!row.rows.empty()) {
        const OrderingRow& r = row.rows.front();
        const QString holder = r.text("opuser").trimmed();
        // A mark set on this machine by an earlier run (same opmachine, other oprunid) is left
        // over and does not hold the table. A remote workstation does not apply this rule and
        // respects the mark.
        const bool stale = !ws.remote && r.text("opmachine").trimmed() == ws.machine &&
                           r.text("oprunid").trimmed() != ws.runId;
        if (r.integer("opmark") == 1 && holder != id && !stale) {
            core::msgbox(core::text(msg::heldBy).arg(holder));
            held = true;
        }
    }
    bool locked = false;
    // The payment lock is looked at only when the store is on the server; a table without the
    // paylock column counts as not locked.
    if (store.onServer() && !row.rows.empty()) {
        const OrderingRow& r = row.rows.front();
        locked = r.has("paylock") && r.integer("paylock") == 1;
        // When the map's text box holds the lock command, the touch switches the lock instead of
        // merely obeying it.
        const bool lockCommand =
            host_.stextbox1() && host_.stextbox1()->text() == core::text(msg::lockCommand);
        if (lockCommand) {
            TableWrite w;
            w.table = "tstable";
            w.set = {{"paylock", numberValue(locked ? 0 : 1)}};
            w.where = tableKey(area, pnowtableno);
            const WriteResult wr = store.write(w);
            if (!wr.ok)
                core::msgbox(core::text(msg::writeFailed));
            // The text is chosen by the state before the switch, so this has to come before locked
            // is turned over.
            core::msgbox(core::text(locked ? msg::unlocked : msg::locked).arg(pnowtableno));
            // The new state decides what follows: a table with paylock 1 is written 0, locked
            // becomes false and the order can open, while a table just locked stays shut.
            locked = !locked;
            host_.paddlock = false;
            // Emptied so that the next touch is an ordinary one.
            host_.stextbox1()->clear();
        } else if (locked) {
            core::msgbox(core::text(msg::lockedNoOrder).arg(pnowtableno));
            host_.paddlock = false;
        }
    }
    if (operatorKnown && !held && !locked) {
        // The mark is taken before the order form opens. It can still come back as held although
        // the check above passed, when another station was quicker in between.
        const MarkResult mark =
            takeMark(store, "tstable", tableKey(area, pnowtableno), firstDesignMark(), id, ws);
        if (mark.outcome == MarkOutcome::Failed) {
            channelFailed(mark.error);
            return false;
        }
        if (mark.outcome == MarkOutcome::Held) {
            core::msgbox(core::text(msg::heldBy).arg(mark.holder));
        } else {
            // Only the confirmation form supplies this value; without one the global keeps its
            // former content.
            if (!cSchno.trimmed().isEmpty())
                core::globals()._xschno = cSchno;
            const QString time = host_.now().toString(QStringLiteral("HH:mm"));
            framework::openForm(
                host_.orderingForm(),
                Tsorder::tableArgs({pnowtableno, time, area, cUserno, host_.paddmode}),
                host_.hostWidget());
            // Only a mark taken by this very call is given back once the form has closed.
            if (mark.outcome == MarkOutcome::Taken) {
                const WriteResult wr = releaseMark(store, "tstable", tableKey(area, pnowtableno),
                                                   firstDesignMark(), id);
                if (!wr.ok)
                    core::msgbox(core::text(msg::writeFailed));
            }
            // The add mode was meant for the order just opened and does not carry over to the next
            // one.
            host_.paddmode = false;
            if (s.orderDisplayKind == QLatin1String("2"))
                keepSecondScreenRunning(core::workDir());
        }
    }
    // Reached also when the table was held, locked or had no known operator, so the button catches
    // up with the store in those cases too.
    if (!repaintAfterOpen())
        return false;
    host_.timer1()->start();
    return std::nullopt;
}

// Reads the row again, since the order form may have changed guests, amount and state. Returns
// false only for a failed read; a row that is gone leaves the button as it is and counts as
// success.
bool Tablebtn::repaintAfterOpen()
{
    TableStore& store = host_.store();
    const ReadResult row = readTable(store, host_.pnowareano.trimmed(), pnowtableno);
    if (!row.ok) {
        channelFailed(row.error);
        return false;
    }
    if (row.rows.empty())
        return true;
    const OrderingRow& r = row.rows.front();
    const TablePaint p = paintRow(r, host_.settings(), host_.look(), host_.now());
    paintTexts(p);
    if (p.printed)
        prnlight->show();
    tableform->setColour(p.face);
    if (!p.intime.isEmpty()) {
        if (p.timed) {
            setBar(p.share);
            showLights(p);
        }
        prnlight->setVisible(p.printed);
        // A merged table passes its state on to the tables bound to it.
        if (r.integer("tablebind") == 1)
            return paintGroup(r, p);
    }
    return true;
}

// Copies the main table's state into every row whose btableno names it, then reads those rows back
// and paints their buttons. The read has to follow the write, or the members would show their old
// state.
bool Tablebtn::paintGroup(const OrderingRow& main, const TablePaint& mainPaint)
{
    TableStore& store = host_.store();
    const QString area = host_.pnowareano.trimmed();
    const QString number = main.text("tableno").trimmed();
    TableWrite w;
    w.table = "tstable";
    w.set = {{"nowcond", textValue(main.text("nowcond"))},
             {"tamount", db::Value{main.number("tamount")}},
             {"prncond", numberValue(main.integer("prncond"))},
             {"intime", textValue(main.text("intime"))},
             {"inpeople", numberValue(main.integer("inpeople"))}};
    w.where = {{"areano", textValue(fixedCode(area, 10))},
               {"btableno", textValue(fixedCode(number, 20))}};
    // A failed write is reported but does not stop the painting, which then shows what the rows
    // really hold.
    if (!store.write(w).ok)
        core::msgbox(core::text(msg::writeFailed));
    const ReadResult group = store.read({"tstable",
                                         {{"areano", textValue(fixedCode(area, 10))},
                                          {"btableno", textValue(fixedCode(number, 20))}},
                                         {"pkno"}});
    if (!group.ok) {
        channelFailed(group.error);
        return false;
    }
    for (const OrderingRow& r : group.rows) {
        auto* b = sibling<Tablebtn>(r.integer("pkno"));
        if (!b)
            continue;
        TablePaint p = paintRow(r, host_.settings(), host_.look(), host_.now());
        b->paintTexts(p);
        if (p.printed)
            b->prnlight->show();
        b->tableform->setColour(p.face);
        // Bar and lights follow the main table's paint, not the member's own, so the group looks
        // alike; a main that is not timed empties them.
        b->setBar(mainPaint.timed ? mainPaint.share : db::Decimal());
        p.light1 = mainPaint.timed && mainPaint.light1;
        p.light2 = mainPaint.timed && mainPaint.light2;
        b->showLights(p);
    }
    return true;
}

// --- clear, reserve, change, merge -------------------------------------------------------

std::optional<bool> Tablebtn::clear()
{
    // Clearing only collects here: the table gets its frame and its key joins pPklist, while no
    // row is written.
    setFrame(Frame::Blue);
    if (listHolds(host_.pPklist, ppkno)) {
        core::msgbox(core::text(msg::alreadyChosen));
        return std::nullopt;
    }
    // Each key is put behind a comma, so an empty list becomes ",12" and then ",12,15".
    host_.pPklist += u',' + QString::number(ppkno);
    // A merged table brings its group along: with the main touched, the tables whose btableno
    // names it are added too.
    if (ptablebind == 1) {
        const ReadResult rows =
            host_.store().read({"tstable",
                                {{"areano", textValue(fixedCode(host_.pnowareano.trimmed(), 10))},
                                 {"tablebind", numberValue(1)}},
                                {"pkno"}});
        if (!rows.ok) {
            channelFailed(rows.error);
            return false;
        }
        // The list query can only ask that all its fields match, so the choice between btableno
        // and tableno is made here.
        for (const OrderingRow& r : rows.rows) {
            if (r.text("btableno").trimmed() != pnowtableno &&
                r.text("tableno").trimmed() != pnowtableno)
                continue;
            const long long k = r.integer("pkno");
            // Skips the touched table, added above, and members chosen earlier.
            if (listHolds(host_.pPklist, k))
                continue;
            host_.pPklist += u',' + QString::number(k);
            if (auto* b = sibling<Tablebtn>(k))
                b->setFrame(Frame::Blue);
        }
    }
    return std::nullopt;
}

void Tablebtn::reserve()
{
    // As with clearing, the table is only framed and listed here; nothing is written to the store.
    setFrame(Frame::Blue);
    host_.pPklist += u',' + QString::number(ppkno);
}

std::optional<bool> Tablebtn::change()
{
    const QString state = pnowcond.trimmed();
    // No source yet, so this is the first touch. An empty state passes as well, because
    // chooseChangeSource() checks for an open order itself.
    if (host_.poldpkno == 0) {
        if (!state.isEmpty() && state != QString::fromUtf8(kDining) &&
            state != QString::fromUtf8(kPaid)) {
            core::msgbox(core::text(msg::cannotChange).arg(state));
            endCommand();
            return std::nullopt;
        }
        if (ptablebind == 1) {
            core::msgbox(core::text(msg::mergedNoChange));
            endCommand();
            return std::nullopt;
        }
        return chooseChangeSource();
    }
    // The target has to be a free table: no state, and below, not part of a merge.
    if (!state.isEmpty()) {
        core::msgbox(core::text(msg::targetNotEmpty));
        endCommand();
        return std::nullopt;
    }
    if (ptablebind == 1) {
        core::msgbox(core::text(msg::targetMerged));
        endCommand();
        return std::nullopt;
    }
    // Both tables lie in the area now shown, so the same area is given for source and target. The
    // source's order and number are read from the host when the move runs, before they are
    // cleared.
    return moveChangeHere([this] {
        const QString area = host_.pnowareano.trimmed();
        return changeTable(host_.store(), host_.pOldtradeno, area, host_.pOldtableno, area,
                           pnowtableno);
    });
}

// Adds to the base's work the lights, which the base class does not have.
void Tablebtn::emptiedByChange()
{
    TableButtonBase::emptiedByChange();
    notelight->hide();
    notelight2->hide();
    prnlight->hide();
}

std::optional<bool> Tablebtn::merge()
{
    // The first touch chooses the main table, each further one adds a member; an empty paddtableno
    // tells them apart.
    const QString state = pnowcond.trimmed();
    const bool choosingMain = host_.paddtableno.isEmpty();
    // Reserved and paid tables are refused in either role. A dining table may be the main, and may
    // join as a member under command 6 but not under 5.
    const bool refused =
        state == QString::fromUtf8(kReserved) || state == QString::fromUtf8(kPaid) ||
        (!choosingMain && host_.pcmdtype == 5 && state == QString::fromUtf8(kDining));
    if (refused) {
        core::msgbox(core::text(msg::cannotMerge).arg(state));
        if (choosingMain)
            host_.timer1()->start();
        return std::nullopt;
    }
    // Whether the table is already merged is decided by the stored row, since ptablebind dates
    // from the last drawing.
    const ReadResult row =
        host_.store().read({"tstable", rowKey(host_.pnowareano.trimmed(), ppkno), {}, 1});
    if (!row.ok) {
        channelFailed(row.error);
        return false;
    }
    if (row.rows.empty()) {
        core::msgbox(core::text(msg::goneNoMerge));
        return std::nullopt;
    }
    if (row.rows.front().integer("tablebind") == 1) {
        core::msgbox(core::text(msg::mergedNoMerge));
        return std::nullopt;
    }
    // The command stays active after this, so the next touch finds paddtableno filled and adds a
    // member.
    if (choosingMain) {
        host_.paddtableno = row.rows.front().text("tableno").trimmed();
        host_.paddtablepk = row.rows.front().integer("pkno");
        setFrame(Frame::Blue);
        return std::nullopt;
    }
    setFrame(Frame::Green);
    // The member is only noted; the main is not in this list but in paddtableno and paddtablepk.
    host_.pPklist += u',' + QString::number(ppkno);
    return std::nullopt;
}

// --- split and restore -------------------------------------------------------------------

namespace {

// A part of a split table: the key of its row and where it is drawn.
struct SplitRow {
    long long key = 0;
    // Points into the parts given to planSplit() and owns nothing, so those parts must outlive the
    // plan.
    const SplitPart* part = nullptr;
};

// The writes of a split, and the rows they leave. The main table's row becomes the main of
// the split group at the first part's place; each other part is a new row keyed and
// numbered after the area's last, in the main table's look. The area's key counter moves
// on past the new rows.
struct SplitPlan {
    // In the order of the parts, with the area's counter last when it changes.
    std::vector<TableWrite> writes;
    std::vector<SplitRow> rows;
};

SplitPlan planSplit(const OrderingRow& main, long long mainKey, const QString& area,
                    const std::vector<SplitPart>& parts, const ReadResult& areaRow,
                    const ReadResult& tables)
{
    const QString number = main.text("tableno").trimmed();
    const long long imaxno = areaRow.rows.empty() ? 0 : areaRow.rows.front().integer("imaxno");
    db::Decimal lastLine;
    for (const OrderingRow& r : tables.rows)
        lastLine = std::max(lastLine, r.number("line_no"));
    SplitPlan plan;
    long long n = 0;
    for (const SplitPart& part : parts) {
        TableWrite w;
        w.table = "tstable";
        // The main part is known by its number, not its position; the split form keeps that number
        // fixed and unique.
        if (part.tableno == number) {
            // Only the act columns take the new place. The tb columns stay untouched, and
            // restore() draws the table from them later.
            w.set = {{"sonmark", numberValue(0)},       {"dpmark", numberValue(1)},
                     {"tablebind", numberValue(2)},     {"acttop", decimal(part.top)},
                     {"actleft", decimal(part.left)},   {"actheight", decimal(part.height)},
                     {"actwidth", decimal(part.width)}, {"mtableno", textValue(number)},
                     {"mpkno", numberValue(mainKey)}};
            w.where = rowKey(area, mainKey);
            plan.rows.push_back({mainKey, &part});
        } else {
            ++n;
            const long long key = imaxno + n;
            w.kind = TableWrite::Kind::Insert;
            // mpkno ties the part to its main, which is how restore() finds the group; sonmark 1
            // tells it from the main. Place and act place are the same for a new part.
            w.set = {{"areano", textValue(area)},
                     {"pkno", numberValue(key)},
                     {"line_no", db::Value{lastLine + db::Decimal(std::int64_t{n})}},
                     {"tableno", textValue(part.tableno)},
                     {"tbtype", numberValue(main.integer("tbtype"))},
                     {"tbcolor", numberValue(main.integer("tbcolor"))},
                     {"tbfont", textValue(main.text("tbfont"))},
                     {"usetime", numberValue(main.integer("usetime"))},
                     {"tbpamt", decimal(part.tbpamt)},
                     {"tbtop", decimal(part.top)},
                     {"tbleft", decimal(part.left)},
                     {"tbwidth", decimal(part.width)},
                     {"tbheight", decimal(part.height)},
                     {"acttop", decimal(part.top)},
                     {"actleft", decimal(part.left)},
                     {"actwidth", decimal(part.width)},
                     {"actheight", decimal(part.height)},
                     {"mpkno", numberValue(mainKey)},
                     {"mtableno", textValue(number)},
                     {"sonmark", numberValue(1)},
                     {"dpmark", numberValue(1)},
                     {"tablebind", numberValue(2)}};
            plan.rows.push_back({key, &part});
        }
        plan.writes.push_back(std::move(w));
    }
    // A split into a single part adds no row and leaves the counter alone.
    if (n > 0) {
        TableWrite w;
        w.table = "tsarea";
        // An area without a row counts from 0, and its row is created with the first counter
        // value.
        if (areaRow.rows.empty()) {
            w.kind = TableWrite::Kind::Insert;
            w.set = {{"areano", textValue(area)}, {"imaxno", numberValue(imaxno + n)}};
        } else {
            w.set = {{"imaxno", numberValue(imaxno + n)}};
            w.where = {{"areano", textValue(fixedCode(area, 10))}};
        }
        plan.writes.push_back(std::move(w));
    }
    return plan;
}

} // namespace

std::optional<bool> Tablebtn::split()
{
    // The decisions below rest on this fresh row rather than on the button's remembered state.
    const ReadResult read =
        host_.store().read({"tstable", rowKey(host_.pnowareano.trimmed(), ppkno), {}, 1});
    if (!read.ok) {
        channelFailed(read.error);
        return false;
    }
    if (read.rows.empty()) {
        core::msgbox(core::text(msg::goneNoSplit));
        endCommand();
        return std::nullopt;
    }
    const OrderingRow row = read.rows.front();
    if (splitRefused(row)) {
        endCommand();
        return std::nullopt;
    }
    // A table already split is restored instead.
    if (row.integer("dpmark") == 1)
        return askRestore(row);
    const std::vector<SplitPart> parts = askSplitParts(row);
    // Covers a cancelled form and an unreadable answer alike. askSplitParts() has already reset
    // the command, so only the timer is left to start.
    if (parts.empty()) {
        core::msgbox(core::text(msg::splitGivenUp));
        host_.timer1()->start();
        return std::nullopt;
    }
    return splitInto(row, parts);
}

// A merged or reserved table is not split; the user is told why.
bool Tablebtn::splitRefused(const OrderingRow& row)
{
    // Only the value 1 means merged. The parts of a split carry 2 and pass, so a split table gets
    // as far as the restore question.
    if (row.integer("tablebind") == 1) {
        core::msgbox(core::text(msg::mergedNoSplit));
        return true;
    }
    if (row.text("nowcond").trimmed() == QString::fromUtf8(kReserved)) {
        core::msgbox(core::text(msg::reservedNoSplit));
        return true;
    }
    return false;
}

// The touch of a split table restores its group once the user agrees: never while dining,
// and only from the group's main table.
std::optional<bool> Tablebtn::askRestore(const OrderingRow& row)
{
    // Looks at the touched table only; restore() checks the rest of the group.
    if (row.text("nowcond").trimmed() == QString::fromUtf8(kDining)) {
        core::msgbox(core::text(msg::diningNoRestore));
        endCommand();
        return std::nullopt;
    }
    // The command stays active here, so the user can go straight on to touch the main table.
    if (row.integer("mpkno") != ppkno) {
        core::msgbox(core::text(msg::touchMainTable));
        return std::nullopt;
    }
    if (core::msgbox(core::text(msg::restoreQuestion)) != core::kAnswerYes) {
        host_.pcmdtype = 0;
        return std::nullopt;
    }
    return restore(row);
}

// The split form, opened on the table's place; the parts it gives back (none when the
// user gave up). The command ends with the form.
std::vector<SplitPart> Tablebtn::askSplitParts(const OrderingRow& row)
{
    const QString number = row.text("tableno").trimmed();
    pnowtableno = number;
    // The order must match the positions the constructor of Sptable reads. The place is the tb
    // one, the table's place before any split.
    const QVariantList args{number,
                            host_.pnowareano.trimmed(),
                            ppkno,
                            row.number("tbtop").toDouble(),
                            row.number("tbleft").toDouble(),
                            row.number("tbwidth").toDouble(),
                            row.number("tbheight").toDouble(),
                            static_cast<qlonglong>(row.integer("usetime")),
                            static_cast<qlonglong>(row.integer("prncond"))};
    const auto answer = framework::openForm(QStringLiteral("sptable"), args, host_.hostWidget());
    host_.pcmdtype = 0;
    // No answer becomes an empty text, and that gives no parts.
    return splitParts(answer.value_or(QString()));
}

// The split saved in one transaction, then every part drawn on the map.
std::optional<bool> Tablebtn::splitInto(const OrderingRow& row, const std::vector<SplitPart>& parts)
{
    TableStore& store = host_.store();
    const QString area = host_.pnowareano.trimmed();
    // Both reads come before the transaction, so a failed one leaves the store unchanged.
    const ReadResult areaRow =
        store.read({"tsarea", {{"areano", textValue(fixedCode(area, 10))}}, {}, 1});
    const ReadResult tables = readArea(store, area);
    if (!areaRow.ok || !tables.ok) {
        channelFailed(!areaRow.ok ? areaRow.error : tables.error);
        return false;
    }
    const SplitPlan plan = planSplit(row, ppkno, area, parts, areaRow, tables);
    // The first write that fails returns false, and the remaining ones are not tried.
    const ChangeResult saved = inTransaction(store, [&](QString& error) {
        for (const TableWrite& w : plan.writes)
            if (!writeIn(store, w, error))
                return false;
        return true;
    });
    if (!savedOrSaid(host_, saved))
        return std::nullopt;
    const bool compact = host_.settings().splitButtonLayout == QLatin1String("0");
    // The map changes only after the save succeeded. The touched button becomes the main part;
    // another part reuses a button with its key if there is one, else gets a new one owned by the
    // table area.
    for (const SplitRow& r : plan.rows) {
        Tablebtn* b = r.key == ppkno ? this : sibling<Tablebtn>(r.key);
        if (!b) {
            b = new Tablebtn(host_, host_.tablectn());
            b->setObjectName(tableButtonName(r.key));
        }
        b->drawAsPart(row, r.key == ppkno, r.key, *r.part, compact);
    }
    core::msgbox(core::text(msg::splitDone).arg(row.text("tableno").trimmed()));
    host_.timer1()->start();
    return std::nullopt;
}

// This button as a part of the split of `main`: the main part keeps the table's seating
// and print state as the split form left them, a new part is an empty table of its colour.
void Tablebtn::drawAsPart(const OrderingRow& main, bool isMain, long long key,
                          const SplitPart& part, bool compact)
{
    // The fields are set to what planSplit() wrote, as the rows are not read back; ptablebind 2 is
    // the value stored for a split.
    ppkno = key;
    pnowtableno = part.tableno;
    pusetime = main.integer("usetime");
    ptablebind = 2;
    compact_ = compact;
    if (compact) {
        tbnowcond->hide();
        tbinpno->hide();
    }
    drawAt(part.top, part.left, part.width, part.height, part.tableno, main.text("tbfont"),
           static_cast<int>(main.integer("tbtype")), main.integer("tbcolor"));
    TablePaint p;
    if (isMain) {
        // A copy, so that the minutes and print mark from the form affect this painting and not
        // the row passed in.
        OrderingRow painted = main;
        painted.set("usetime", db::Value{std::int64_t{part.usetime}});
        painted.set("prncond", db::Value{std::int64_t{part.prncond}});
        p = paintRow(painted, host_.settings(), host_.look(), host_.now());
    } else {
        // Missing columns read as empty, so a row holding only the colour paints as a table
        // without guests.
        OrderingRow empty;
        empty.set("tbcolor", db::Value{std::int64_t{main.integer("tbcolor")}});
        p = paintRow(empty, host_.settings(), host_.look(), host_.now());
    }
    if (!p.intime.isEmpty()) {
        paint(p);
        return;
    }
    // A table nobody sits at shows no time, lights or print mark.
    paintTexts(p);
    tableform->setColour(p.face);
    setBar({});
    notelight->hide();
    notelight2->hide();
    prnlight->hide();
}

std::optional<bool> Tablebtn::restore(const OrderingRow& main)
{
    TableStore& store = host_.store();
    const QString area = host_.pnowareano.trimmed();
    // The main row carries its own key in mpkno, so it is part of this group too.
    ReadResult group =
        store.read({"tstable",
                    {{"areano", textValue(fixedCode(area, 10))}, {"mpkno", numberValue(ppkno)}},
                    {"tableno"}});
    if (!group.ok) {
        channelFailed(group.error);
        return false;
    }
    // With the numbers A5, A5-1 and A5-2 this puts the children ahead of the main table.
    std::reverse(group.rows.begin(), group.rows.end());
    // One dining part stops the whole restore, and it is found before anything is written.
    for (const OrderingRow& r : group.rows)
        if (r.text("nowcond").trimmed() == QString::fromUtf8(kDining)) {
            core::msgbox(core::text(msg::childDining).arg(r.text("tableno").trimmed()));
            endCommand();
            return std::nullopt;
        }
    std::vector<long long> children;
    const ChangeResult saved = inTransaction(store, [&](QString& error) {
        for (const OrderingRow& r : group.rows) {
            const long long key = r.integer("pkno");
            TableWrite w;
            w.table = "tstable";
            w.where = rowKey(area, key);
            // The children's rows are deleted and the main's is kept with its split marks, act
            // place and seating cleared. The area's key counter is not moved back, so a later
            // split goes on counting from it.
            if (key != ppkno) {
                w.kind = TableWrite::Kind::Delete;
                children.push_back(key);
            } else {
                w.set = {{"dpmark", numberValue(0)},        {"tablebind", numberValue(0)},
                         {"acttop", numberValue(0)},        {"actleft", numberValue(0)},
                         {"actheight", numberValue(0)},     {"actwidth", numberValue(0)},
                         {"nowcond", textValue(QString())}, {"intime", textValue(QString())},
                         {"inpeople", numberValue(0)},      {"tamount", numberValue(0)}};
            }
            if (!writeIn(store, w, error))
                return false;
        }
        return true;
    });
    if (!savedOrSaid(host_, saved))
        return std::nullopt;
    // Buttons go only after the save. deleteLater() deletes once the event loop runs again, so the
    // button is hidden and detached from the map at once.
    for (long long k : children)
        if (auto* b = sibling<Tablebtn>(k)) {
            b->hide();
            b->setParent(nullptr);
            b->deleteLater();
        }
    // The button is brought in line by hand, because main still holds the row as it was before the
    // restore.
    ptablebind = 0;
    pusetime = main.integer("usetime");
    pnowcond.clear();
    // Has to precede drawAt(), so that the full layout with all three boxes is used.
    compact_ = false;
    tbnowcond->show();
    tbinpno->show();
    QString caption = main.text("tableno").trimmed();
    if (!main.text("tablename").trimmed().isEmpty())
        caption += main.text("tablename").trimmed();
    drawAt(main.number("tbtop").toDouble(), main.number("tbleft").toDouble(),
           main.number("tbwidth").toDouble(), main.number("tbheight").toDouble(), caption,
           main.text("tbfont"), static_cast<int>(main.integer("tbtype")), 0);
    tbintime->clear();
    tbinpno->setText(QStringLiteral("0人"));
    tbnowcond->clear();
    // A table without a colour of its own takes the map's colour for empty tables.
    tableform->setColour(main.integer("tbcolor") > 0 ? main.integer("tbcolor")
                                                     : host_.look()._xEmptyColor);
    setBar({});
    notelight->hide();
    notelight2->hide();
    prnlight->hide();
    host_.timer1()->start();
    core::msgbox(core::text(msg::restored));
    return std::nullopt;
}

} // namespace memberpos::ordering
