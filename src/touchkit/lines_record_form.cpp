/*
 * Carries the shared behaviour of forms that edit one header with its lines. openViews comes
 * first, because the grid, the line keys and the save all work on the two views it opens.
 * addRecordToolbar must precede addFunbar, which is built over the same command menu, and
 * openOnFirst comes last, once the controls exist. After that, cursor moves in the grid make the
 * matching line current in the view, and new keys are drawn from the header. The toolbar and
 * navigator stay alive above the visible area while the pictures drive them.
 */
#include "touchkit/lines_record_form.h"

#include "core/accounts.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/cmdmenu.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "input/touchbars.h"
#include "platform/db/view.h"
#include "touchkit/touchform.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

namespace memberpos::touchkit {

QString CodeNames::of(const QString& code, const std::function<QString()>& read)
{
    const auto it = names_.constFind(code);
    if (it != names_.constEnd())
        return *it;
    // Read before anything is inserted: if read() throws, the code stays unknown and the next call
    // tries again. An empty name is kept like any other, so it is not read twice until forget().
    QString name = read();
    names_.insert(code, name);
    return name;
}

LinesRecordForm::LinesRecordForm(const QString& formName, QWidget* parent)
    : framework::Stdforms(formName, parent)
{
}

std::int64_t LinesRecordForm::takeLineKey()
{
    // The LineBuffers object is a short-lived pairing of the two views. Both pointers are null
    // until openViews has run.
    return framework::LineBuffers{head, lines_}.takeOpenKey();
}

QString LinesRecordForm::touchCaption(const core::Message& title)
{
    QString caption = core::text(title);
    setWindowTitle(caption);
    pxytype = 4;
    return caption;
}

db::View* LinesRecordForm::openViews(const LinesViews& views, framework::FormViews rules,
                                     const QString& logFile)
{
    rules.master = QString::fromLatin1(views.master);
    rules.key = QString::fromLatin1(views.key);
    rules.lines = {QString::fromLatin1(views.lines)};
    declareViews(std::move(rules));
    peoffile = logFile;
    head = &db::View::open(session(), views.master);
    lines_ = &db::View::open(session(), views.lines);
    // Only the headers are read here.
    head->requery();
    return lines_;
}

framework::Fpointer* LinesRecordForm::addRecordToolbar(framework::Cmdmenu* cmd)
{
    cmd_ = cmd;
    cmd_->setObjectName(QStringLiteral("cmdmenu1"));
    nav_ = new framework::Fpointer(this);
    nav_->setObjectName(QStringLiteral("fpointer1"));
    toolbar1 = new input::Toolbar1(cmd_, nav_, this);
    return nav_;
}

OwnPictures* LinesRecordForm::addOwnPictures(const char* name,
                                             std::initializer_list<framework::BarPicture> pictures)
{
    return framework::buildPictureBar(new OwnPictures(this), name, pictures);
}

void LinesRecordForm::addLineBar(std::initializer_list<framework::BarPicture> pictures)
{
    lineBar = addOwnPictures("linebar", pictures);
    lineBar->hide();
}

void LinesRecordForm::addFunbar()
{
    funbar = new input::Funbar(cmd_, this);
    dropPicture(funbar, funbar->teachbtn);
    dropPicture(funbar, funbar->helpbtn);
}

QVBoxLayout* LinesRecordForm::layTop(const QString& caption, const QString& captionName,
                                     std::initializer_list<QWidget*> pictures)
{
    QVBoxLayout* top = touchFormTop(this, caption, captionName, {}, pictures, {funbar});
    // The bars are moved away at once here, and again on each resize and show.
    hideRecordBars();
    return top;
}

framework::Fgetkey* LinesRecordForm::addKeyField(const QString& caption, const char* table,
                                                 const char* key, const char* tag,
                                                 const char* picker, int width)
{
    auto* field = new framework::Fgetkey(this);
    field->setObjectName(QStringLiteral("fgetkey1"));
    field->setCaption(caption);
    field->setLookup(QString::fromLatin1(table), QString::fromLatin1(key), QString::fromLatin1(tag),
                     QString::fromLatin1(picker));
    field->setPmainkey(true);
    field->text1()->setMaxLength(width);
    field->setMaximumWidth(220);
    return field;
}

void LinesRecordForm::addLinesGrid(std::vector<framework::GridColumn> columns, const QString& typed,
                                   bool ownKeys)
{
    xbrowse1 = new framework::Xbrowse(this);
    xbrowse1->setObjectName(QStringLiteral("xbrowse1"));
    if (ownKeys)
        xbrowse1->pautokey = false;
    xbrowse1->setView(lines_);
    xbrowse1->setColumns(std::move(columns));
    xbrowse1->pbrowmark = typed;
    xbrowse1->setRowButtonsVisible(false);
}

void LinesRecordForm::followEnteredCells(std::function<void(int row, int column)> entered)
{
    // The connection is to the selection model the grid has now. Qt gives a table view a new one
    // when its model is replaced, so call this after addLinesGrid.
    connect(xbrowse1->grid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [entered = std::move(entered)](const QModelIndex& now) {
                if (now.isValid())
                    entered(now.row(), now.column());
            });
}

void LinesRecordForm::lookUpCells(int column, const QString& picker, int width)
{
    // The signal is connected with the first column only. A second connection would open the
    // picker twice for one double-click, while further columns just add an entry to the table.
    if (cellPickers_.isEmpty())
        connect(xbrowse1, &framework::Xbrowse::lookUpWanted, this, &LinesRecordForm::pickIntoCell);
    cellPickers_.insert(column, CellPicker{picker, width});
    xbrowse1->setLookUpColumn(column);
}

void LinesRecordForm::pickIntoCell(int row, int column, QWidget* editor)
{
    if (!cellPickers_.contains(column))
        return;
    const CellPicker picker = cellPickers_.value(column);
    // The cell's editor can be destroyed while the picker is open. The QPointer then turns null
    // instead of dangling, and the code goes to the model below.
    QPointer<QWidget> typing = editor;
    // The picker starts with a code of spaces: a width of 4 passes four blanks.
    const QString code = framework::answerOf(
        framework::openForm(picker.form, {QString(picker.width, QLatin1Char(' ')), 5, 20}, this));
    if (code.isEmpty())
        return;
    if (auto* line = qobject_cast<QLineEdit*>(typing.data())) {
        line->setText(code);
        line->setFocus();
        return;
    }
    // Reached when no line editor is open any more, so the code is written straight into the
    // cell's model.
    xbrowse1->model()->setData(xbrowse1->model()->index(row, column), code, Qt::EditRole);
    // The names shown beside the code follow it.
    xbrowse1->grid()->viewport()->update();
}

bool LinesRecordForm::enterLine(int row, bool numberCell)
{
    // The order matters: moveTo comes last, so a move that is refused for the state, the row or
    // the focus leaves the view's current line alone. A row the view cannot move to also answers
    // false.
    if (!isEditable() || row < 0 || !xbrowse1->grid()->hasFocus() || !lines_->moveTo(row))
        return false;
    if (numberCell) {
        framework::LineBuffers{head, lines_}.numberCurrentLine(row);
        xbrowse1->grid()->viewport()->update();
    }
    return true;
}

bool LinesRecordForm::whileEditing(const core::Message& refusal)
{
    if (isEditable())
        return true;
    core::msgbox(core::text(refusal));
    return false;
}

bool LinesRecordForm::writeFields()
{
    // The check comes before the write, so a refused key leaves the buffers as they were.
    if (!framework::checkFocusedLookup())
        return false;
    binder().write();
    return true;
}

void LinesRecordForm::showLinePanel(QWidget* panel, std::initializer_list<QWidget*> pictures)
{
    toolbar1->hide();
    for (QWidget* w : pictures)
        w->hide();
    lineBar->show();
    panel->show();
}

void LinesRecordForm::hideLinePanel(QWidget* panel, std::initializer_list<QWidget*> pictures)
{
    panel->hide();
    lineBar->hide();
    toolbar1->show();
    for (QWidget* w : pictures)
        w->show();
}

void LinesRecordForm::copyCurrentLine()
{
    // The values are taken before append(), because afterwards the current line is the new one and
    // the source could no longer be read this way.
    const std::vector<db::Value> values = lines_->currentValues();
    lines_->append();
    for (int f = 0; f < lines_->fieldCount(); ++f)
        lines_->setValue(f, values[std::size_t(f)], db::Fit::Cut);
    // This has to follow the loop, which has just copied the source line's pkno as well. Without
    // it two lines would share one key.
    lines_->setValue("pkno", db::Value{takeLineKey()});
}

framework::Arrangement LinesRecordForm::arrangeLines() const
{
    return framework::arrangeLessons(framework::LineBuffers{head, lines_}.lessonKeys(),
                                     db::asInt(head->value("imaxno")));
}

void LinesRecordForm::keepLastKey(const framework::Arrangement& arrangement)
{
    // With a header at 7 and two new lines keyed 8 and 9, the arrangement brings 9 and the header
    // is set to it. If the numbers agree, nothing is written and the header is not touched for no
    // reason.
    if (arrangement.imaxno != db::asInt(head->value("imaxno")))
        head->setValue("imaxno", db::Value{arrangement.imaxno});
}

void LinesRecordForm::startForm(const QVariantList& args, const core::OwnRightsRule& rule)
{
    startTouchForm(this, args, rule, cmd_, toolbar1, funbar);
}

void LinesRecordForm::openOnFirst(const QVariantList& args, const core::OwnRightsRule& rule)
{
    resize(framework::currentLayout().size());
    framework::blankAnswersAreNoChoice(this);
    startForm(args, rule);
    head->first();
    // A sole header is first and last at once and gets state 2; with more headers after it the
    // state is 1. Without a header the navigator is left as it was.
    if (head->hasRow())
        nav_->onoffbtn(head->isLast() ? 2 : 1);
    binder().show();
    // At the remembered position on the widest layout, centred on the others; never with a
    // part off the screen that the screen has room for.
    if (core::globals()._checkmode != 1)
        centreOverCaller();
    keepOnScreen();
}

void LinesRecordForm::resizeEvent(QResizeEvent* e)
{
    // The base class handles the event first, and the bars are moved out afterwards, so whatever
    // it does to their place does not last.
    framework::Stdforms::resizeEvent(e);
    hideRecordBars();
}

void LinesRecordForm::showEvent(QShowEvent* e)
{
    framework::Stdforms::showEvent(e);
    hideRecordBars();
}

void LinesRecordForm::hideRecordBars()
{
    // Qt can send resize and show events before addRecordToolbar has run. That method sets both
    // bars, so one test covers the two.
    if (!cmd_)
        return;
    // A negative y puts a bar above the form's top edge, where it is clipped but not hidden in
    // Qt's sense. This works while the menu is less than 400 high and the navigator less than 300.
    cmd_->setGeometry(0, -400, cmd_->sizeHint().width(), cmd_->sizeHint().height());
    nav_->setGeometry(0, -300, nav_->sizeHint().width(), nav_->sizeHint().height());
}

} // namespace memberpos::touchkit
