/*
 * Edits one month of peak periods: a head row and its numbered lines, changed in a grid or in a
 * line editor beside it. Both work on the buffers `head` and `lines`, and nothing reaches the
 * tables before a save. A save click writes the fields into the buffers, runs checkBeforeSave and
 * then the framework's save, for which arrangeForSave is given as the check that rebuilds the
 * lines. A line is known by its pkno, since line_no changes as lines come and go; a pkno of 0
 * means that no key has been given yet.
 */
#include "booking/rhtime_form.h"

#include "booking/messages.h"
#include "booking/rhtime_rules.h"
#include "core/accounts.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/detailgrid.h"
#include "framework/fieldbinder.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/linekeys.h"
#include "framework/linesform.h"
#include "framework/lookupfields.h"
#include "framework/stextbox.h"
#include "framework/uniquekey.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "platform/db/view.h"
#include "touchkit/lines_record_form.h"
#include "touchkit/touchform.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace memberpos::booking {

using framework::kAdding;

namespace {

namespace marks = core::marks;

// Reads the current row, so monthKey and loadEditor ask hasRow() before they call it.
QString textOf(db::View& v, const char* field)
{
    return framework::trimBlanks(QString::fromStdString(v.text(field)));
}

QChar dateType()
{
    return core::markChar(marks::date_type);
}

// `width` is the number of characters the field accepts, not its size on the screen.
framework::Getkey* editorBox(QWidget* parent, const char* name, const QString& caption, int width)
{
    auto* g = new framework::Getkey(parent);
    g->setObjectName(QLatin1String(name));
    g->setCaption(caption);
    g->setLabelWidth(80);
    g->text1()->setMaxLength(width);
    return g;
}

input::PictureButton* editorPicture(QWidget* parent, const char* name, const char* file,
                                    const QString& caption)
{
    auto* b = new input::PictureButton(QLatin1String(name), QLatin1String(file), caption, parent);
    // Without focus of its own, a clicked picture leaves the focus in the field being typed, where
    // editorOk can still have it checked.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(64, 48);
    return b;
}

} // namespace

// --- the record toolbar ----------------------------------------------------------------

void RhtimeCmdmenu::saveClick()
{
    // Outside editing there is nothing to check here, and the click goes straight to the
    // framework's handling.
    auto* f = qobject_cast<RhtimeForm*>(form());
    if (!f || !f->isEditable()) {
        Cmdmenu::saveClick();
        return;
    }
    // Must come before the check, which reads the buffers and would miss text still standing in a
    // field.
    if (!f->writeFields())
        return;
    if (!f->checkBeforeSave())
        return;
    // A month being edited is already stored under its key; only one being added goes through the
    // key check below.
    if (f->pcondflag() != kAdding) {
        Cmdmenu::saveClick();
        return;
    }
    // The key's index lets a second month of one key in: another workstation may have
    // stored this key since the field was left.
    const QString key = textOf(*f->head, "monthno");
    framework::UniqueKeySave r = framework::UniqueKeySave::Ran;
    try {
        // The real save is handed over as a callback, so that it runs inside the key check and not
        // after it.
        r = framework::uniqueKeyInsideSave(*f, QStringLiteral("rhtime"), QStringLiteral("monthno"),
                                           key, [this] { Cmdmenu::saveClick(); });
    } catch (const db::DbError& e) {
        // A database error ends here in a message; Qt does not support exceptions that leave a
        // slot.
        core::msgbox(QStringLiteral("W") + QString::fromStdString(e.what()));
        return;
    }
    // The save did not run, so the focus returns to the key for another month to be typed.
    if (r != framework::UniqueKeySave::Ran)
        f->monthno->text1()->setFocus(Qt::OtherFocusReason);
}

void RhtimeCmdmenu::printprg()
{
    auto* f = qobject_cast<RhtimeForm*>(form());
    if (!f)
        return;
    // lcTradeno: the month field's text.
    const QString key = f->monthno->text();
    // Only the key is passed. The print form reads the stored tables, so changes not yet saved are
    // missing from the print.
    framework::openForm(QStringLiteral("prhtime"), {key}, f);
}

// --- the form ---------------------------------------------------------------------------

RhtimeForm::RhtimeForm(QWidget* parent, const QVariantList& args)
    : LinesRecordForm(QStringLiteral("rhtime"), parent)
{
    const QString caption = touchCaption(msg::rhtimeTitle);
    // A touch form takes its layout's whole screen without a title bar, so that no window
    // frame pushes its right edge or its bottom off the screen. It opens at the menu's
    // remembered position on the widest layout and centred on the others.
    setWindowFlag(Qt::FramelessWindowHint, true);
    framework::FormViews views;
    views.checkSave = [this] { return arrangeForSave(); };
    views.query = [this] { search(); };
    views.added = [this] {
        // A new month starts with the key that peakMonthKey makes of today's date, and show()
        // brings it from the buffer into the field.
        head->setValue("monthno", peakMonthKey(core::globals()._xtoday, dateType()).toStdString(),
                       db::Fit::Cut);
        binder().show();
    };
    views.editing = [this] { day->text1()->setFocus(Qt::OtherFocusReason); };
    views.left = [this] { closeLineEditor(); };
    // The views are opened before any control is made, because the fields and the grid are bound
    // to them further down.
    lines = openViews({"rhtime_v", "monthno", "rhtimei_v"}, std::move(views),
                      QStringLiteral("rhtime_v"));

    cmdmenu1 = new RhtimeCmdmenu(this);
    fpointer1 = addRecordToolbar(cmdmenu1);
    // The pictures carry no condition of their own. The handlers that change lines ask for the
    // editing state themselves.
    const auto always = [] { return true; };
    editorPictures = addOwnPictures(
        "editorpictures",
        {{"editorbtn", QStringLiteral("明細"), [this] { openLineEditor(); }, always, &editorbtn}});
    fillPictures = addOwnPictures("fillpictures", {{"fillbtn", QStringLiteral("代入"),
                                                    [this] { fillMonth(); }, always, &fillbtn}});
    addLineBar(
        {{"dellinebtn", QStringLiteral("刪除"), [this] { deleteLine(); }, always, &delLineBtn},
         {"inslinebtn", QStringLiteral("插入"), [this] { insertLine(); }, always, &insLineBtn},
         {"copylinebtn", QStringLiteral("複製"), [this] { copyLine(); }, always, &copyLineBtn},
         {"firstlinebtn", QStringLiteral("首筆"), [this] { moveToLine(false); }, always,
          &firstLineBtn},
         {"pageupbtn", QStringLiteral("上頁"), [this] { pageLines(false); }, always, &pageUpBtn},
         {"pagedownbtn", QStringLiteral("下頁"), [this] { pageLines(true); }, always, &pageDownBtn},
         {"lastlinebtn", QStringLiteral("尾筆"), [this] { moveToLine(true); }, always,
          &lastLineBtn},
         {"closeeditorbtn", QStringLiteral("關閉"), [this] { closeLineEditor(); }, always,
          &closeEditorBtn}});
    addFunbar();
    QVBoxLayout* top = layTop(caption, QStringLiteral("headerpicture"),
                              {toolbar1, lineBar, editorPictures, fillPictures});
    // Sixteen pictures side by side fill the 1024 layout's width to the pixel.
    top->setContentsMargins(1, 8, 1, 8);

    monthno = addKeyField(QStringLiteral("月    份"), "rhtime", "monthno", "rhtimen", "seekrhtime",
                          kMonthKeyWidth);
    hint = new QLabel(QStringLiteral("格式為 010611"), this);
    hint->setObjectName(QStringLiteral("hint"));
    day = new framework::Getkey(this);
    day->setObjectName(QStringLiteral("getkey1"));
    day->setCaption(QStringLiteral("天    數"));
    day->text1()->setValueKind(framework::ValueKind::Number);
    // Two digits, so at most 99 can be typed. The typed count does not last: arrangeForSave sets
    // it to the number of lines kept.
    day->text1()->setMaxLength(2);
    day->setMaximumWidth(160);
    auto* fields = new QHBoxLayout;
    fields->setSpacing(8);
    fields->addWidget(monthno);
    fields->addWidget(hint);
    fields->addSpacing(24);
    fields->addWidget(day);
    fields->addStretch(1);
    top->addLayout(fields);

    // Keys are handed out by the number cell's rule, the editor and the save.
    addLinesGrid({{QStringLiteral("line_no"), QStringLiteral("項次"), 60},
                  {QStringLiteral("datadate"), QStringLiteral("日期"), 120},
                  {QStringLiteral("btime"), QStringLiteral("起時"), 70},
                  {QStringLiteral("etime"), QStringLiteral("迄時"), 70},
                  {QStringLiteral("rem"), QStringLiteral("備註"), 220},
                  {QStringLiteral("pkno"), QStringLiteral("序"), 50}},
                 QStringLiteral("111110"), true);
    xbrowse1->grid()->horizontalHeader()->setStretchLastSection(true);
    followEnteredCells([this](int row, int column) { enteredCell(row, column); });

    buildEditor();
    auto* body = new QHBoxLayout;
    body->addWidget(xbrowse1, 1);
    body->addWidget(editor);
    top->addLayout(body, 1);

    binder().bind(monthno, QStringLiteral("monthno"));
    binder().bind(day, QStringLiteral("day"));
    binder().bind(xbrowse1);
    binder().show();
    // Whatever leaves the form browsing (a save by F3 among them) closes the editor.
    connect(cmdmenu1, &framework::Cmdmenu::actionDone, this, [this] {
        if (!isEditable())
            closeLineEditor();
    });

    // Comes last, when the controls, bindings and editor that the hooks above work with are all in
    // place.
    openOnFirst(args, {kRhtimeRightsRow, true, false});
}

// The editor's fields are not bound to the views. What is typed here changes no line until
// editorOk copies it over, and closing the editor drops it.
void RhtimeForm::buildEditor()
{
    // The line editor: the current line in labelled fields, beside the grid.
    editor = new QFrame(this);
    editor->setObjectName(QStringLiteral("lineeditor"));
    editor->setFrameShape(QFrame::StyledPanel);
    eDate = new framework::Stextbox(editor);
    eDate->setObjectName(QStringLiteral("edate"));
    eDate->setValueKind(framework::ValueKind::Date);
    eDate->setMaximumWidth(160);
    eBtime = editorBox(editor, "ebtime", QStringLiteral("起    時"), kPeakTimeWidth);
    eEtime = editorBox(editor, "eetime", QStringLiteral("迄    時"), kPeakTimeWidth);
    eRem = editorBox(editor, "erem", QStringLiteral("備    註"), 100);
    eRem->setPenablephrase(true);
    // Tells editorOk which line the fields belong to, 0 standing for a new one. It takes neither
    // typing nor focus, so only the code changes it.
    ePkno = new QLineEdit(editor);
    ePkno->setObjectName(QStringLiteral("epkno"));
    ePkno->setReadOnly(true);
    ePkno->setFocusPolicy(Qt::NoFocus);
    ePkno->setMaximumWidth(80);
    eLineNo = new QLineEdit(editor);
    eLineNo->setObjectName(QStringLiteral("elineno"));
    eLineNo->setReadOnly(true);
    eLineNo->setFocusPolicy(Qt::NoFocus);
    eLineNo->setMaximumWidth(80);
    eOk = editorPicture(editor, "eokbtn", "okbtn.jpg", QStringLiteral("確定"));
    eClear = editorPicture(editor, "eclearbtn", "clear.jpg", QStringLiteral("清除"));
    auto* eg = new QGridLayout(editor);
    eg->setHorizontalSpacing(8);
    eg->setVerticalSpacing(8);
    auto* dateLabel = new QLabel(QStringLiteral("日    期"), editor);
    dateLabel->setMinimumWidth(80);
    eg->addWidget(dateLabel, 0, 0);
    eg->addWidget(eDate, 0, 1);
    eg->addWidget(eBtime, 1, 0, 1, 2);
    eg->addWidget(eEtime, 2, 0, 1, 2);
    eg->addWidget(eRem, 3, 0, 1, 3);
    eg->addWidget(new QLabel(QStringLiteral("序"), editor), 4, 0);
    eg->addWidget(ePkno, 4, 1);
    eg->addWidget(new QLabel(QStringLiteral("項次"), editor), 5, 0);
    eg->addWidget(eLineNo, 5, 1);
    auto* eButtons = new QHBoxLayout;
    eButtons->addStretch(1);
    eButtons->addWidget(eOk);
    eButtons->addWidget(eClear);
    eg->addLayout(eButtons, 6, 0, 1, 3);
    eg->setRowStretch(7, 1);
    eg->setColumnStretch(2, 1);
    for (QWidget* w : {static_cast<QWidget*>(eBtime), static_cast<QWidget*>(eEtime)})
        w->setMaximumWidth(200);
    editor->setFixedWidth(380);
    editor->hide();
    connect(eOk, &QToolButton::clicked, this, [this] { editorOk(); });
    connect(eClear, &QToolButton::clicked, this, [this] { clearEditor(); });
}

QString RhtimeForm::monthKey() const
{
    return head->hasRow() ? textOf(*head, "monthno") : QString();
}

// isVisibleTo asks whether the editor would show if the form did, so the answer is also right
// while the form itself is not on the screen.
bool RhtimeForm::editorOpen() const
{
    return editor->isVisibleTo(const_cast<RhtimeForm*>(this));
}

// A refresh may move the grid's current cell. With loading_ set, enteredCell does not take that
// for an entry by the user, which could number a line or move the focus.
void RhtimeForm::showLines()
{
    loading_ = true;
    binder().show();
    xbrowse1->refresh();
    loading_ = false;
}

void RhtimeForm::enteredCell(int row, int column)
{
    // The number cell entered: a line numbered 0 takes its place, a line without a key
    // the next key.
    if (loading_ || !enterLine(row, column == kPeakLineNo))
        return;
    // With the editor open the grid serves to choose a line: entering a cell loads that line and
    // the focus goes on to its date.
    if (editorOpen()) {
        loadEditor();
        eDate->setFocus(Qt::OtherFocusReason);
    }
}

// Without a current line the fields become empty and both numbers 0, the same state as after
// clearEditor, so that OK would then add a line.
void RhtimeForm::loadEditor()
{
    const bool row = lines->hasRow();
    const auto text = [&](const char* f) { return row ? textOf(*lines, f) : QString(); };
    eDate->setText(text("datadate"));
    eBtime->setText(text("btime"));
    eEtime->setText(text("etime"));
    eRem->setText(text("rem"));
    ePkno->setText(row ? QString::number(db::asInt(lines->value("pkno"))) : QStringLiteral("0"));
    // line_no is a decimal in the buffer and is shown without decimal places.
    eLineNo->setText(
        row ? QString::fromStdString(db::asDecimal(lines->value("line_no")).toString(0))
            : QStringLiteral("0"));
}

void RhtimeForm::clearEditor()
{
    for (QLineEdit* line :
         {static_cast<QLineEdit*>(eDate), static_cast<QLineEdit*>(eBtime->text1()),
          static_cast<QLineEdit*>(eEtime->text1()), static_cast<QLineEdit*>(eRem->text1())})
        line->clear();
    // The 0 is what makes the next OK append a line. Were the old key left here, the new text
    // would overwrite the line edited before.
    ePkno->setText(QStringLiteral("0"));
    eLineNo->setText(QStringLiteral("0"));
}

void RhtimeForm::openLineEditor()
{
    // What stands in the month's fields goes into the buffers first; if that fails, the editor
    // stays closed.
    if (!whileEditing(msg::editorOnlyWhileEditing) || !writeFields())
        return;
    // The editor opens ready for a new line, whichever line the grid stands on. An existing line
    // is loaded by entering one of its cells or by the line toolbar.
    clearEditor();
    // The line toolbar takes the place of the record images.
    showLinePanel(editor, {editorPictures});
    eDate->setFocus(Qt::OtherFocusReason);
}

void RhtimeForm::closeLineEditor()
{
    // Runs after each action that leaves the form browsing, and so often with the editor closed
    // already; there is then nothing to clear.
    if (!editor->isHidden())
        clearEditor();
    hideLinePanel(editor, {editorPictures});
}

// Stores the fields in the line whose key stands in ePkno, or in an appended line when that is 0.
// Afterwards the editor is empty with the focus on the date, so several lines can be entered one
// after another.
void RhtimeForm::editorOk()
{
    if (!isEditable() || !framework::checkFocusedLookup())
        return;
    const std::int64_t key = framework::trimBlanks(ePkno->text()).toLongLong();
    // Text that is no ISO date gives an invalid QDate, which is stored below as an empty date.
    const QDate date = QDate::fromString(framework::trimBlanks(eDate->text()), Qt::ISODate);
    const QString btime = framework::trimBlanks(eBtime->text());
    const QString etime = framework::trimBlanks(eEtime->text());
    const QString rem = framework::trimBlanks(eRem->text());
    int at = -1;
    if (key != 0) {
        // The line is looked up by key because its place may have changed since it was loaded. If
        // no line has the key, `at` stays -1 and no line takes the text.
        const int keyF = lines->fieldIndex("pkno");
        for (int i = 0; i < lines->rowCount() && at < 0; ++i)
            if (db::asInt(lines->valueAt(i, keyF)) == key)
                at = i;
    }
    // Checked before anything is appended, so refused times leave the lines as they were. The
    // message names the line's number or, for a new line, the place it would get: with four lines
    // that is 5.
    if (const std::optional<QString> bad = unstorablePeakTime(btime, etime)) {
        const QString number =
            at >= 0
                ? QString::fromStdString(
                      db::asDecimal(lines->valueAt(at, lines->fieldIndex("line_no"))).toString(0))
                : QString::number(lines->rowCount() + 1);
        core::msgbox(core::text(msg::unreadableLineTime).arg(number, *bad));
        eBtime->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (key == 0) {
        lines->append();
        // The key is given at once, and `at` remembers the new line's position for the steps
        // below.
        lines->setValue("pkno", db::Value{takeLineKey()});
        at = lines->position();
    }
    if (at >= 0 && lines->moveTo(at)) {
        lines->setValue("datadate",
                        date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string(),
                        db::Fit::Cut);
        lines->setValue("btime", btime.toStdString(), db::Fit::Cut);
        lines->setValue("etime", etime.toStdString(), db::Fit::Cut);
        lines->setValue("rem", rem.toStdString(), db::Fit::Cut);
    }
    // Every line numbered by its place; a line still without a key takes the next one.
    const int lineF = lines->fieldIndex("line_no");
    const int keyF = lines->fieldIndex("pkno");
    for (int i = 0; i < lines->rowCount(); ++i) {
        if (!lines->moveTo(i))
            continue;
        // Written only where it differs: lines numbered 1, 3, 4 after a deletion become 1, 2, 3,
        // and the first is not touched.
        if (db::asDecimal(lines->value(lineF)) != text::Decimal(i + 1))
            lines->setValue(lineF, db::Value{text::Decimal(i + 1)});
        if (db::asInt(lines->value(keyF)) == 0)
            lines->setValue(keyF, db::Value{takeLineKey()});
    }
    // The loop above left the last line current; this returns to the line just stored.
    if (at >= 0)
        lines->moveTo(at);
    showLines();
    clearEditor();
    eDate->setFocus(Qt::OtherFocusReason);
}

void RhtimeForm::deleteLine()
{
    if (!isEditable() || !framework::checkFocusedLookup())
        return;
    lineOperation([this] { return xbrowse1->deleteRow(); });
    showLines();
    // The editor may still hold the key and text of the deleted line.
    clearEditor();
    eDate->setFocus(Qt::OtherFocusReason);
}

void RhtimeForm::insertLine()
{
    if (!isEditable() || !framework::checkFocusedLookup() || !lines->hasRow())
        return;
    if (!lineOperation([this] { return xbrowse1->insertRow(); }))
        return;
    // With its key set before loadEditor runs, the inserted line is shown with it, and editorOk
    // finds the line again instead of appending another.
    lines->setValue("pkno", db::Value{takeLineKey()});
    showLines();
    loadEditor();
    eDate->setFocus(Qt::OtherFocusReason);
}

// Runs a row operation of the grid while enteredCell is held off by loading_, and hands back the
// operation's own answer. insertLine stops on a false one; deleteLine refreshes either way.
bool RhtimeForm::lineOperation(const std::function<bool()>& operation)
{
    // The grid's row operations put the focus into the grid; coming from the editor that
    // is no entry into the grid (which would add a blank line to an empty month or move
    // to the first line), so the grid has the focus already when they run.
    loading_ = true;
    xbrowse1->grid()->setFocus(Qt::PopupFocusReason);
    const bool done = operation();
    loading_ = false;
    return done;
}

void RhtimeForm::copyLine()
{
    if (!isEditable() || !framework::checkFocusedLookup() || !lines->hasRow())
        return;
    const int n = lines->rowCount();
    // Read before the copy is made, while n - 1 is still the last of the old lines. The copy
    // follows that line's number and not the count: with a last line numbered 7 it becomes 8, even
    // if there are only five lines.
    const text::Decimal last = db::asDecimal(lines->valueAt(n - 1, lines->fieldIndex("line_no")));
    copyCurrentLine();
    lines->setValue("line_no", db::Value{last + text::Decimal(1)}, db::Fit::Cut);
    showLines();
    loadEditor();
    eDate->setFocus(Qt::OtherFocusReason);
}

void RhtimeForm::moveToLine(bool last)
{
    if (!isEditable() || lines->empty())
        return;
    if (last)
        lines->last();
    else
        lines->first();
    // Redraws the grid for the new current line before the editor is loaded from it.
    showLines();
    loadEditor();
    eDate->setFocus(Qt::OtherFocusReason);
}

// Only scrolls the grid. The current line and the editor's text stay as they are, and this works
// while browsing too. QScrollBar itself stops at both ends.
void RhtimeForm::pageLines(bool down)
{
    QScrollBar* bar = xbrowse1->grid()->verticalScrollBar();
    bar->setValue(bar->value() + (down ? bar->pageStep() : -bar->pageStep()));
}

void RhtimeForm::fillMonth()
{
    if (!whileEditing(msg::fillOnlyWhileEditing) || !framework::checkFocusedLookup())
        return;
    // The fields are left before the fill, so none writes its old value over the count
    // the fill sets.
    touchkit::leaveTouchInputs(this);
    // Brings the typed fields into the head, so that the fill starts from what the screen shows.
    binder().write();
    // lcMonthno: the month field's text.
    framework::openForm(QStringLiteral("rhtimein"),
                        {monthno->text(), QVariant::fromValue(head), QVariant::fromValue(lines)},
                        this);
    // The fill form was given these same buffers and not copies, so its lines are already here and
    // only need showing. An open editor is emptied, since it may hold a line from before the fill.
    showLines();
    if (editorOpen())
        clearEditor();
}

void RhtimeForm::search()
{
    // lcMonthno, '' before the call.
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("rhtimesfmt"), {QString()}, this);
    // A cancelled or blank choice leaves the current month as it is.
    if (!answer || framework::trimBlanks(*answer).isEmpty())
        return;
    // The order matters: the head is read again, then moved to the chosen month, and only then are
    // the lines fetched for it. Asked for earlier, they would be those of the month shown before.
    head->requery();
    touchkit::showRowByKey(*head, "monthno", framework::trimBlanks(*answer), fpointer1);
    lines->requery();
    binder().show();
    xbrowse1->refresh();
}

// Reads the buffers without changing them, and stops the save at the first line with a time that
// cannot be stored.
bool RhtimeForm::checkBeforeSave()
{
    const int lineF = lines->fieldIndex("line_no");
    const int dateF = lines->fieldIndex("datadate");
    const int bF = lines->fieldIndex("btime");
    const int eF = lines->fieldIndex("etime");
    int kept = 0;
    for (int i = 0; i < lines->rowCount(); ++i) {
        const text::Decimal number = db::asDecimal(lines->valueAt(i, lineF));
        // A line numbered 0 or without a date is passed over: its times are not checked and it
        // does not count towards the month's limit.
        if (number.isZero() || db::asText(lines->valueAt(i, dateF)).empty())
            continue;
        ++kept;
        const std::optional<QString> bad =
            unstorablePeakTime(QString::fromStdString(db::asText(lines->valueAt(i, bF))),
                               QString::fromStdString(db::asText(lines->valueAt(i, eF))));
        if (bad) {
            core::msgbox(core::text(msg::unreadableLineTime)
                             .arg(QString::fromStdString(number.toString(0)), *bad));
            return false;
        }
    }
    // The limit is tested against the counted lines, not against the rows of the grid, so blank
    // lines at the end do not stop a save.
    if (kept > kMaxMonthLines) {
        core::msgbox(core::text(msg::tooManyMonthLines).arg(kept));
        return false;
    }
    return true;
}

// Rebuilds the line buffer for the save: copies the rows into memory, has arrangeLines decide
// which stay and under what number and key, empties the buffer and appends the kept rows in order.
// Answers false only when there is no month row.
bool RhtimeForm::arrangeForSave()
{
    if (!head->hasRow())
        return false;
    const std::string key = head->text("monthno");
    const int lineF = lines->fieldIndex("line_no");
    const int keyF = lines->fieldIndex("pkno");
    const int monthF = lines->fieldIndex("monthno");
    const int n = lines->rowCount();
    std::vector<std::vector<db::Value>> rows;
    rows.reserve(std::size_t(n));
    // The copy holds all fields of each row, because removing the rows below takes their values
    // out of the buffer.
    for (int i = 0; i < n; ++i) {
        std::vector<db::Value> row;
        row.reserve(std::size_t(lines->fieldCount()));
        for (int f = 0; f < lines->fieldCount(); ++f)
            row.push_back(lines->valueAt(i, f));
        rows.push_back(std::move(row));
    }
    // Lines are kept, ordered and keyed as a schedule's lessons are.
    const framework::Arrangement a = arrangeLines();
    // Holds row indexes from before the removal, the same that a.places and `rows` go by. If rows
    // 0 and 2 are kept with the numbers 2 and 1, this is first {0, 2} and after the sort {2, 0}.
    std::vector<int> order;
    for (int i = 0; i < n; ++i)
        if (a.places[std::size_t(i)].kept)
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&a](int x, int y) {
        return a.places[std::size_t(x)].lineNo < a.places[std::size_t(y)].lineNo;
    });
    // The month's lines are stored anew as a whole, in their order.
    while (lines->rowCount() > 0 && lines->moveTo(lines->rowCount() - 1))
        lines->remove();
    for (const int i : order) {
        const framework::LessonPlace& p = a.places[std::size_t(i)];
        lines->append();
        // The old values go in first; month, number and key are then written over them and must
        // stay after this loop.
        for (int f = 0; f < lines->fieldCount(); ++f)
            lines->setValue(f, rows[std::size_t(i)][std::size_t(f)], db::Fit::Cut);
        // Taken from the head, so the lines follow the month key even if it was typed after they
        // were entered.
        lines->setValue(monthF, db::Value{key}, db::Fit::Cut);
        lines->setValue(lineF, db::Value{text::Decimal(p.lineNo)});
        lines->setValue(keyF, db::Value{p.pkno});
    }
    keepLastKey(a);
    const text::Decimal count(a.kept);
    // The count of kept lines replaces whatever was typed or filled in, and is written only when
    // it differs.
    if (db::asDecimal(head->value("day")) != count)
        head->setValue("day", db::Value{count});
    lines->first();
    // The controls show what is stored now (the save writes them into the buffers again).
    binder().show();
    return true;
}

// Makes the form known under the name that its constructor also gives to the base class.
void registerRhtimeForm()
{
    framework::registerFormClass<RhtimeForm>(QStringLiteral("rhtime"));
}

} // namespace memberpos::booking
