/*
 * Fills a grid from a card machine's file through an outside program and writes its rows as
 * point-change notes. read() empties the table behind the grid, lets the program fill it, thins it
 * to one row per date and card where the setting asks for that, and refreshes the view. save()
 * gives each row a number, gathers the rows as ImportNote values and hands them to saveImport(),
 * which writes notes and card balances together. The view reads the model and the model reads the
 * table, so the view must drop the model before the table goes.
 */
#include "points/cardimport.h"

#include "core/blanks.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/desktophelpers.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "ledger/points.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"
#include "platform/text/rocdate.h"
#include "points/batch_parts.h"
#include "points/getimpfile.h"
#include "points/messages.h"
#include "points/retpoint_grid.h"
#include "points/settings_positions.h"
#include "touchkit/dialog_parts.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <map>

namespace memberpos::points {

namespace marks = core::marks;
using text::Decimal;

namespace {

// The columns of the import table. keepOnePerDay() copies rows out and back in this order, so
// value i of a kept row belongs to field i. The 40 characters of vipno are also the width to which
// the card is padded in that method's key.
const std::vector<db::FieldDef>& importFields()
{
    using db::FieldType;
    static const std::vector<db::FieldDef> fields{
        {"datadate", FieldType::Date, 8, 0},  {"vipno", FieldType::Char, 40, 0},
        {"ctmno", FieldType::Char, 10, 0},    {"ctmname", FieldType::Char, 10, 0},
        {"ctmkname", FieldType::Char, 50, 0}, {"goodno", FieldType::Char, 20, 0},
        {"goodname", FieldType::Char, 98, 0}, {"pointqty", FieldType::Numeric, 13, 3}};
    return fields;
}

} // namespace

// Each note is inserted and its points are moved before the next one is taken, inside one
// transaction. The quantity goes unchanged, sign included, into both the note and the balance
// change, so the two agree. The commit is reached only when no write threw; an empty list commits
// with nothing written.
void saveImport(db::Connection& c, const std::vector<ImportNote>& notes)
{
    db::Transaction t(c);
    for (const ImportNote& n : notes) {
        c.exec("INSERT INTO chgpoint (tradeno, datadate, vipno, ctmno, pgoodno, pointqty, remark, "
               "sfailmk) VALUES (?, ?, ?, ?, ?, ?, '', 0)",
               {n.tradeno, n.datadate, n.vipno, n.ctmno, n.goodno, n.pointqty});
        ledger::PointsChange change;
        change.balance = ledger::Balance::Card;
        change.vipno = QString::fromStdString(n.vipno);
        change.points = n.pointqty;
        ledger::changePoints(c, change);
    }
    t.commit();
}

Cardimport::Cardimport(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("cardimport"), parent)
{
    constexpr int width = 1000;
    constexpr int height = 690;
    touchkit::framelessDialogHead(this, msg::cardimportTitle, width - 32 - 5 * 72, true);

    path = touchkit::queryBox(this, "filepath", QStringLiteral("檔案路徑"), 200, false);
    path->setLabelWidth(90);
    path->text1()->installEventFilter(this);
    // This text names a folder, so read() refuses it with the wrong-path message until a file is
    // chosen or typed.
    path->setText(QStringLiteral("C:\\TEMP\\"));
    pathPick = touchkit::image(this, "pathpick", "search2.png", msg::pick);
    readButton = captionedButton(this, "Command1", msg::read);
    saveButton = captionedButton(this, "Command2", msg::save);
    closeButton = captionedButton(this, "Command3", msg::closeSpaced);
    clearButton = captionedButton(this, "Command4", msg::clear);
    clearButton->hide();
    closeImage = touchkit::image(this, "closebtn", "closebtn.jpg", msg::close);
    helpImage = touchkit::image(this, "helpbtn", "help.jpg", msg::help);
    teachImage = touchkit::image(this, "teachbtn", "teach.jpg", msg::teach);
    keyboardImage = touchkit::image(this, "keyboard", "keyboard.jpg", msg::keyboard);
    saveImage = touchkit::image(this, "tsavebtn", "tsavebtn.jpg", msg::save);
    topImage = touchkit::image(this, "ptop", "ptop.jpg", msg::first);
    pageUpImage = touchkit::image(this, "ppageup", "ppageup.jpg", msg::pageUp);
    pageDownImage = touchkit::image(this, "ppagedown", "ppagedown.jpg", msg::pageDown);
    endImage = touchkit::image(this, "pend", "pend.jpg", msg::last);
    readImage = touchkit::image(this, "readbtn", "readbtn.jpg", msg::read);
    clearImage = touchkit::image(this, "clearbtn", "clearbtn.jpg", msg::clear);

    table_ = std::make_unique<GridTable>(session(), importFields());
    model_ = new GridTableModel(
        *table_,
        {{QStringLiteral("datadate"), QStringLiteral("日期"), 110, false, true},
         {QStringLiteral("vipno"), QStringLiteral("卡號"), 160, false, true},
         {QStringLiteral("pointqty"), QStringLiteral("加點/扣點"), 100, false, true},
         {QStringLiteral("ctmno"), QStringLiteral("會員代號"), 100, false, true},
         {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 110, false, true},
         {QStringLiteral("ctmkname"), QStringLiteral("會員類別"), 110, false, true},
         {QStringLiteral("goodno"), QStringLiteral("貨品代號"), 110, false, true},
         {QStringLiteral("goodname"), QStringLiteral("貨品名稱"), 160, false, true}},
        qtyDecimals(), this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid1"));
    grid->setModel(model_);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->verticalHeader()->setDefaultSectionSize(40);
    for (int i = 0; i < model_->columnCount(); ++i)
        grid->setColumnWidth(i, model_->column(i).width);
    grid->viewport()->installEventFilter(this);

    // The five pictures take 72 pixels each, so they start at 1000 - 16 - 360 = 624 and the last
    // one ends at 980. The title's width above leaves out the same 5 * 72, so a picture more needs
    // both changed.
    int px = width - 16 - 5 * 72;
    for (input::PictureButton* p : {keyboardImage, helpImage, teachImage, saveImage, closeImage}) {
        p->setGeometry(px, 6, 68, 48);
        px += 72;
    }
    constexpr int x = 16;
    int y = 64;
    touchkit::placeRow(y, 44,
                       {{path, x, 560},
                        {pathPick, x + 566, 60},
                        {readButton, x + 640, 100},
                        {saveButton, x + 746, 100},
                        {closeButton, x + 852, 100}});
    y += 52;
    int bx = x;
    for (input::PictureButton* p :
         {topImage, pageUpImage, pageDownImage, endImage, readImage, clearImage}) {
        p->setGeometry(bx, y, 96, 48);
        bx += 100;
    }
    y += 56;
    // Here y is 64 + 52 + 56 = 172, which gives the grid 690 - 172 - 16 = 502 pixels of height.
    grid->setGeometry(x, y, width - 32, height - y - 16);
    setFixedSize(width, height);

    connect(pathPick, &QToolButton::clicked, this, &Cardimport::pickFile);
    connect(readButton, &QPushButton::clicked, this, &Cardimport::read);
    connect(saveButton, &QPushButton::clicked, this, &Cardimport::save);
    connect(closeButton, &QPushButton::clicked, this, &Cardimport::leave);
    connect(clearButton, &QPushButton::clicked, this, &Cardimport::clearGrid);
    // These pictures click the buttons instead of calling the slots, so a disabled button stops
    // its picture as well. click() needs the button enabled but not visible, which is why the
    // hidden clearButton still works.
    connect(readImage, &QToolButton::clicked, readButton, &QPushButton::click);
    connect(saveImage, &QToolButton::clicked, saveButton, &QPushButton::click);
    connect(closeImage, &QToolButton::clicked, closeButton, &QPushButton::click);
    connect(clearImage, &QToolButton::clicked, clearButton, &QPushButton::click);
    connect(topImage, &QToolButton::clicked, this, [this] { moveTo(0); });
    connect(pageUpImage, &QToolButton::clicked, this, [this] { moveTo(1); });
    connect(pageDownImage, &QToolButton::clicked, this, [this] { moveTo(2); });
    connect(endImage, &QToolButton::clicked, this, [this] { moveTo(3); });
    connect(keyboardImage, &QToolButton::clicked, this, &Cardimport::keyboard);
    connect(helpImage, &QToolButton::clicked, this, [this] {
        framework::openForm(QStringLiteral("ebook"), {core::text(msg::cardimportTitle)}, this);
    });
    connect(teachImage, &QToolButton::clicked, this, [] {
        framework::openFileOnDesktop(
            QDir(core::currentDrive()).filePath(QStringLiteral("swf/cardimport.htm")));
    });
    start(args);
    pUserright = QStringLiteral("1111111111");
}

Cardimport::~Cardimport()
{
    // table_ is a member and is destroyed before the base class deletes the child widgets, grid
    // and model among them. Without this call the view could still ask the model for rows of a
    // table that is gone. After leave() the view has no model any more and the call changes
    // nothing.
    grid->setModel(nullptr);
}

// Remembers whether the path was the last place the user worked in. Losing the focus does not
// clear the flag, so pressing the keyboard picture still finds it set; a press in the grid clears
// it, and keyboard() then does nothing. The events themselves go on to the base class.
bool Cardimport::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && watched == path->text1())
        pathFocused_ = true;
    else if (e->type() == QEvent::MouseButtonPress && watched == grid->viewport())
        pathFocused_ = false;
    return Stdforms::eventFilter(watched, e);
}

void Cardimport::read()
{
    const QString file = path->text().trimmed();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        core::msgbox(core::text(msg::importPathWrong));
        return;
    }
    // Emptied only after the path check, so a wrong path leaves the grid as it was. It comes
    // before the run so that rows of an earlier file don't mix with the new ones, even when the
    // program fails.
    table_->removeAll();
    const ImportOutcome out = runGetimpfile(*table_, file, programTimeoutMs);
    switch (out.kind) {
    case ImportOutcome::Kind::Done:
        break;
    case ImportOutcome::Kind::Missing:
        core::msgbox(core::text(msg::importProgramMissing).arg(out.program));
        break;
    case ImportOutcome::Kind::Failed:
        core::msgbox(core::text(msg::importProgramFailed).arg(out.program, out.detail));
        break;
    case ImportOutcome::Kind::TooLong:
        core::msgbox(core::text(msg::importProgramTooLong).arg(out.program));
        break;
    }
    // A failed run comes through here too, after its message, so the grid is refreshed to what the
    // table holds in either case.
    if (core::markChar(marks::topup_one_per_day) == QLatin1Char('1'))
        keepOnePerDay();
    // The order matters: the table first, then the model that reads it, then the move, which needs
    // the new row count.
    table_->reload();
    model_->refresh();
    moveTo(0);
}

// Walks the rows in reading order and keeps the first of each date and card; later ones are
// dropped, not added up. With +10 and +5 for one card on the same day and +3 for another card, the
// +10 and the +3 stay.
void Cardimport::keepOnePerDay()
{
    table_->reload();
    const QChar dateType = core::markChar(marks::date_type);
    std::map<std::string, std::vector<db::Value>> kept; // by the machine key of the key text
    const int n = table_->rows();
    const int fields = static_cast<int>(importFields().size());
    for (int r = 0; r < n; ++r) {
        // A date that can't be read adds nothing to the key, so all such rows of one card count as
        // the same day and only the first is kept.
        const QDate d = QDate::fromString(table_->text(r, "datadate"), Qt::ISODate);
        const std::string key =
            (d.isValid() ? text::formatDate(d, dateType) : QString()).toStdString() +
            text::big5Pad(table_->text(r, "vipno").toStdString(), 40);
        const std::string order = text::machineKey(key);
        if (kept.count(order))
            continue;
        std::vector<db::Value> row;
        row.reserve(std::size_t(fields));
        for (int i = 0; i < fields; ++i)
            row.push_back(table_->value(r, importFields()[i].name));
        kept.emplace(order, std::move(row));
    }
    // The map holds copies of the values, so the table can be emptied and refilled from it, now in
    // the order of the keys.
    table_->removeAll();
    for (const auto& [key, row] : kept)
        table_->append(row);
}

void Cardimport::save()
{
    // The numbers of an import come from the counter, one for each row, so the save is refused
    // under this setting before any number is taken.
    if (core::markChar(marks::chgpoint_no_mode) == QLatin1Char('1')) {
        core::msgbox(core::text(msg::importSerialNeeded));
        return;
    }
    db::Connection& c = session().connection();
    std::vector<ImportNote> notes;
    bool saved = true;
    try {
        for (int r = 0; r < table_->rows(); ++r) {
            ImportNote n;
            // Taken now, outside the save's transaction: a failed save leaves it used.
            n.tradeno = core::getseqno(c, core::mark(marks::chgpoint_no_prefix)).toStdString();
            // One missing number ends the whole save: no note is written, not even for rows that
            // already have their number.
            if (n.tradeno.empty()) {
                saved = false;
                break;
            }
            n.datadate = table_->text(r, "datadate").toStdString();
            n.vipno = core::storedText(table_->text(r, "vipno"));
            n.ctmno = core::storedText(table_->text(r, "ctmno"));
            n.goodno = core::storedText(table_->text(r, "goodno"));
            n.pointqty = table_->number(r, "pointqty");
            notes.push_back(std::move(n));
        }
        // Writing starts only after every row has its number. A DbError from the counter, or from
        // the write, ends in the same failure message.
        if (saved)
            saveImport(c, notes);
    } catch (const db::DbError&) {
        saved = false;
    }
    if (saved) {
        // Emptied on success only, so a second press can't write the same rows again. After a
        // failure the rows stay for another try, which takes new numbers.
        table_->removeAll();
        core::msgbox(core::text(msg::importDone));
    } else {
        core::msgbox(core::text(msg::importFailed));
    }
    model_->refresh();
    moveTo(0);
}

void Cardimport::clearGrid()
{
    table_->removeAll();
    model_->refresh();
}

void Cardimport::pickFile()
{
    QFileDialog dialog(this, core::text(msg::importChooseFile));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, core::text(msg::importOpen));
    const QString chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                               ? dialog.selectedFiles().front()
                               : QString();
    path->setText(chosen);
}

void Cardimport::keyboard()
{
    if (!pathFocused_)
        return;
    const auto answer = input::kvkeyboard(path->text().trimmed(), false, this);
    path->setText(answer ? answer->toString() : QString());
}

void Cardimport::moveTo(int to)
{
    moveGridRow(grid, table_->rows(), to, 0);
}

// The view drops the model before the table is destroyed, because closing the dialog can still
// make the grid repaint. table_ is null from here on, so nothing may call read(), save() or
// moveTo() afterwards.
void Cardimport::leave()
{
    grid->setModel(nullptr);
    table_.reset();
    accept();
}

void registerCardimport()
{
    // The name must match the one the constructor passes to Stdforms, as forms are opened by name.
    framework::registerFormClass<Cardimport>(QStringLiteral("cardimport"));
}

} // namespace memberpos::points
