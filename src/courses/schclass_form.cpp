/*
 * Runs the schedule entry screen: one header row and its lessons are two views that the fields,
 * the grid, the toolbar and the child dialogs all edit in memory. Typed text reaches the views
 * through writeFields or the binder's write, and the binder's show brings changed rows back, so
 * code that changes a view writes first and shows afterwards. A save passes through the toolbar's
 * saveClick, which has the lessons dropped, numbered and keyed before the base class stores
 * anything. The grid's delegates draw names and marks and refuse codes that are not on file.
 */
#include "courses/schclass_form.h"

#include "core/accounts.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "courses/messages.h"
#include "courses/schedule_rules.h"
#include "courses/settings_positions.h"
#include "courses/touch_parts.h"
#include "framework/detailgrid.h"
#include "framework/fieldbinder.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/linesform.h"
#include "framework/lookupfields.h"
#include "framework/showgrid.h"
#include "framework/stextbox.h"
#include "input/calendar.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/pickers.h"
#include "platform/db/connection.h"
#include "platform/db/view.h"
#include "touchkit/lines_record_form.h"
#include "touchkit/touchform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QToolButton>

namespace memberpos::courses {

using framework::kAdding;
using framework::kEditing;

namespace {

namespace marks = core::marks;

// Limits both the typing in the staff cell and the seeksales look-up, so the two agree on the
// length of a code.
constexpr int kSalesnoWidth = 10;

// Null when the index belongs to another kind of model, so a caller has to test the result before
// using it.
db::View* gridView(const QModelIndex& index)
{
    const auto* model = qobject_cast<const framework::LineGridModel*>(index.model());
    return model ? model->view() : nullptr;
}

// Reads the code from the row's own field, whatever column the index stands in: a name cell finds
// its neighbour's code this way. A row not fetched yet or an unknown field gives an empty text, so
// painting asks the view for no row it does not hold.
QString codeAt(const QModelIndex& index, const char* field)
{
    db::View* v = gridView(index);
    if (!v || index.row() >= v->fetchedRows())
        return {};
    const int f = v->fieldIndex(field);
    return f < 0 ? QString()
                 : framework::trimBlanks(
                       QString::fromStdString(db::asText(v->valueAt(index.row(), f))));
}

// The name of a code as codeName reads it; blank (and kept so) when it cannot be read now.
QString nameOrBlank(db::Connection& connection, const char* table, const char* keyField,
                    const char* nameField, const QString& code)
{
    try {
        return codeName(connection, table, keyField, nameField, code);
    } catch (const db::DbError&) {
        // This runs while the grid paints, and an exception must not travel up through Qt's paint
        // code.
        return {};
    }
}

// The course's and the teacher's names beside their codes: drawn from the code of the
// row, never stored in it.
class NameDelegate : public QStyledItemDelegate {
public:
    // With goods true the delegate names courses, otherwise staff. The form is both the parent
    // that deletes the delegate and the keeper of the cached names.
    NameDelegate(SchclassForm* form, bool goods)
        : QStyledItemDelegate(form), form_(form), goods_(goods)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString code = codeAt(index, goods_ ? "goodno" : "salesno");
        // The text is replaced after initStyleOption, which would otherwise overwrite it;
        // selection, font and alignment stay as the index gave them.
        opt.text = goods_ ? form_->goodsName(code) : form_->staffName(code);
        // The option may come without a widget; the application's style draws then.
        const QWidget* w = option.widget;
        (w ? w->style() : QApplication::style())
            ->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    }

private:
    SchclassForm* form_;
    bool goods_;
};

// The 0/1 marks of a lesson as check boxes: a tap switches a mark while the grid takes
// typing (any other value the import stored counts as ticked).
class MarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // An empty or non-numeric text converts to 0 and is drawn unticked, while 2 or -1 is drawn
        // ticked.
        const bool on = opt.text.trimmed().toLongLong() != 0;
        // Without its text the item draws just its background and selection, and the box is
        // painted over that.
        opt.text.clear();
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
        const QRect r = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, w);
        // Centres the box in the cell. A cell of 44 by 30 at the origin has its centre at (21,
        // 14), so an indicator of 16 by 16 starts at (13, 6).
        box.rect = QRect(option.rect.center() - QPoint(r.width() / 2, r.height() / 2), r.size());
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
    }

    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // No editor ever opens on a mark; its value changes in editorEvent alone.
        return nullptr;
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                     const QModelIndex& index) override
    {
        // This delegate bypasses the usual editor, so it must ask the model itself whether the
        // cell takes input; outside editing a tap then does nothing.
        if (!(model->flags(index) & Qt::ItemIsEditable))
            return false;
        // The release counts and not the press, so one tap gives one switch; the space bar does
        // the same from the keyboard.
        const bool toggle = (event->type() == QEvent::MouseButtonRelease &&
                             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) ||
                            (event->type() == QEvent::KeyPress &&
                             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
        // Claimed without a change, so that the view does nothing further with the double click.
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        if (!toggle)
            return false;
        // Any value other than 0 turns into 0 first: a stored 2 becomes 0 on the first tap and 1
        // on the second.
        const bool on = model->data(index, Qt::EditRole).toString().trimmed().toLongLong() != 0;
        return model->setData(index, on ? QStringLiteral("0") : QStringLiteral("1"), Qt::EditRole);
    }
};

// The goods and staff codes of a lesson: a typed code must be on file.
class CodeDelegate : public framework::LineGridDelegate {
public:
    CodeDelegate(SchclassForm* form, bool goods)
        : LineGridDelegate(form), form_(form), goods_(goods)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = LineGridDelegate::createEditor(parent, option, index);
        // The base class decides what editor a cell gets; the length limit applies when that is a
        // line edit.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(goods_ ? masters::kGoodnoWidth : kSalesnoWidth);
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            return;
        QString code = framework::trimBlanks(line->text());
        // An emptied cell skips the look-up and clears the code, since a lesson may stand without
        // one.
        if (!code.isEmpty()) {
            // The code as its master stores it: as typed, else (blanks round it dropped) as
            // the screens show a number with a blank head.
            std::optional<QString> stored;
            try {
                const auto find = [&](const QString& typed) {
                    return framework::storedKey(
                        form_->session().connection(),
                        goods_ ? QStringLiteral("goods") : QStringLiteral("sales"),
                        goods_ ? QStringLiteral("goodno") : QStringLiteral("salesno"), typed,
                        framework::KeyMatch::Exact);
                };
                // Typing a blank and then 12 looks for the text with its blank first and for the
                // bare 12 after that, so a stored number with a blank head is preferred.
                stored = find(line->text());
                if (!stored)
                    stored = find(code);
            } catch (const db::DbError&) {
                // A failed read ends like a code that is not on file: the message appears and the
                // lesson is not changed.
                stored.reset();
            }
            if (!stored) {
                core::msgbox(QStringLiteral("W") + core::text(msg::notOnFile));
                // Leaving without setData keeps the cell's former code.
                return;
            }
            // The lesson takes its code from the key the master holds and not from the typing, so
            // both tables carry the same form of it.
            code = core::storedNumber(*stored);
        }
        model->setData(index, code, Qt::EditRole);
    }

private:
    SchclassForm* form_;
    bool goods_;
};

} // namespace

QString userMarkCaption(const QString& setting)
{
    QString t = setting.trimmed();
    // A setting of 00 or 001 hides the column, while a single 0 is shown as its heading.
    if (t.isEmpty() || t.startsWith(QStringLiteral("00")))
        return {};
    return t;
}

// Lets a DbError pass to the caller; the grid's painting goes through nameOrBlank, which turns it
// into a blank.
QString codeName(db::Connection& connection, const char* table, const char* keyField,
                 const char* nameField, const QString& code)
{
    // Lessons without a code yet cost no query.
    if (framework::trimBlanks(code).isEmpty())
        return {};
    // The table and field names are joined into the statement as they come, so they must be fixed
    // names from the program, as all callers here give them; the code itself goes in as a
    // parameter.
    const std::string sql =
        std::string("SELECT ") + nameField + " FROM " + table + " WHERE " + keyField + " = ?";
    const std::optional<db::Value> v =
        connection.scalar(sql, {db::Value{framework::trimBlanks(code).toStdString()}});
    // A code not on file and a code with a blank name give the same empty text.
    return v ? framework::trimBlanks(QString::fromStdString(db::asText(*v))) : QString();
}

// --- the record toolbar ----------------------------------------------------------------

void SchclassCmdmenu::newClick()
{
    // The base class starts the new record; everything below fills in the row it made.
    Cmdmenu::newClick();
    auto* f = qobject_cast<SchclassForm*>(form());
    db::View* master = masterView();
    // If the form did not enter the adding state, the current row belongs to an existing schedule
    // and must not be given today's date and a new number.
    if (!f || !master || f->pcondflag() != kAdding)
        return;
    master->setValue("tradedate", core::globals()._xtoday.toString(Qt::ISODate).toStdString(),
                     db::Fit::Cut);
    if (SchclassForm::serialNumbers()) {
        // Only a preview: the number is taken when the schedule is saved.
        const QString next = core::getbotno2(master->connection(), QStringLiteral("mpseqno"),
                                             QStringLiteral("schcseqno"),
                                             SchclassForm::numberHead(), QLatin1Char('0'));
        // The constructor's nextKey takes the real number at the save, so the stored number can
        // differ from this one when another workstation has saved in between.
        master->setValue("tradeno", next.toStdString(), db::Fit::Cut);
    }
    // The date and the number went into the view and not into the fields, so the fields have to be
    // drawn again.
    refreshForm();
    f->forgetNames();
    // The number field is disabled with serial numbers and cannot take the focus, so typing starts
    // at the first date.
    if (SchclassForm::serialNumbers())
        f->bsdate->setFocus();
}

void SchclassCmdmenu::editClick()
{
    // The base class may decline to start editing, so the state is tested again before the focus
    // moves.
    Cmdmenu::editClick();
    auto* f = qobject_cast<SchclassForm*>(form());
    if (f && f->pcondflag() == kEditing)
        f->tradedate->setFocus();
}

void SchclassCmdmenu::saveClick()
{
    auto* f = qobject_cast<SchclassForm*>(form());
    // The order matters: writeFields brings the last typed text into the views, and arrangeForSave
    // then judges complete lessons. If either refuses, the base class is not called and the form
    // stays in editing. Outside editing both are skipped.
    if (f && f->isEditable() && (!f->writeFields() || !f->arrangeForSave()))
        return;
    Cmdmenu::saveClick();
}

void SchclassCmdmenu::seekprg()
{
    framework::Stdforms* f = form();
    if (!f)
        return;
    const std::optional<QString> answer = framework::openForm(QStringLiteral("schclassfmt"), {}, f);
    // A cancelled query and one that found nothing both leave the present schedule on the screen.
    if (!answer || framework::trimBlanks(*answer).isEmpty())
        return;
    // The query searched the table itself, so its answer may be a schedule the loaded view does
    // not hold yet; reading the view again lets showRecord find it.
    if (db::View* master = masterView())
        master->requery();
    showRecord(framework::trimBlanks(*answer));
}

void SchclassCmdmenu::printprg()
{
    db::View* master = masterView();
    // Without a current schedule the print form still opens, with an empty number.
    const QString number =
        master && master->hasRow() ? QString::fromStdString(master->text("tradeno")) : QString();
    framework::openForm(QStringLiteral("pschclass"), {number}, form());
}

// --- the form ---------------------------------------------------------------------------

bool SchclassForm::serialNumbers()
{
    // The setting is read afresh at each call, whereas the key rule and the state of the number
    // field are settled once, in the constructor.
    return core::markChar(marks::schedule_no_mode) == QLatin1Char('0');
}

QString SchclassForm::numberHead()
{
    // The preview and the taking of a number both pass this head, so they speak of the same
    // series.
    return core::mark(marks::schedule_no_prefix);
}

SchclassForm::SchclassForm(QWidget* parent, const QVariantList& args)
    : LinesRecordForm(QStringLiteral("schclass"), parent)
{
    const QString caption = touchCaption(msg::schclassTitle);
    // A touch form takes its layout's whole screen without a title bar, so that no window
    // frame pushes its right edge or its bottom off the screen. It opens at the menu's
    // remembered position on the widest layout and centred on the others.
    setWindowFlag(Qt::FramelessWindowHint, true);
    framework::FormViews views;
    if (serialNumbers()) {
        // Runs at the save. An empty result from the counter becomes nullopt, which is reported
        // with the keysUsedUp message.
        views.nextKey = [](db::Connection& c) -> std::optional<QString> {
            const QString n =
                core::getbotno(c, QStringLiteral("mpseqno"), QStringLiteral("schcseqno"),
                               numberHead(), QLatin1Char('1'));
            if (n.isEmpty())
                return std::nullopt;
            return n;
        };
        views.keysUsedUp = msg::numbersUsedUp;
    } else {
        // Typed numbers have no counter behind them, so there is no nextKey; a blank number is
        // refused with this message.
        views.blankKey = msg::blankNumber;
    }
    // The key rule is moved away here and has to be complete by now.
    lessons = openViews({"schclass_v", "tradeno", "schclassi_v"}, std::move(views),
                        QStringLiteral("schclass_v"));

    cmdmenu1 = new SchclassCmdmenu(this);
    fpointer1 = addRecordToolbar(cmdmenu1);
    // The two pictures do not follow the editing state; openLineEditor and importLessons test it
    // themselves and answer with their own messages.
    const auto always = [] { return true; };
    ownPictures = addOwnPictures(
        "ownpictures",
        {{"detailbtn", QStringLiteral("明細"), [this] { openLineEditor(); }, always, &detailbtn},
         {"importbtn", QStringLiteral("匯入"), [this] { importLessons(); }, always, &importbtn}});
    addFunbar();

    // The pictures drive the record toolbar and the navigator, which stay out of sight (their
    // access keys still work), so the form fits the narrowest touch layout.
    QVBoxLayout* top = layTop(caption, QStringLiteral("headerpicture"), {toolbar1, ownPictures});
    // Sixteen pictures side by side fill the 1024 layout's width to the pixel.
    top->setContentsMargins(1, 8, 1, 8);

    const auto dateBox = [this](const char* name) {
        auto* box = new framework::Stextbox(this);
        box->setObjectName(QLatin1String(name));
        box->setValueKind(framework::ValueKind::Date);
        box->setMaximumWidth(120);
        return box;
    };
    const auto smallButton = [this](const char* name, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QStringLiteral("..."));
        b->setToolTip(tip);
        // A tap leaves the focus in the field being typed in; the pickers move it themselves when
        // they are done.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(36, 32);
        return b;
    };
    tradeno = addKeyField(QStringLiteral("排課單號"), "schclass", "tradeno", "schclassn",
                          "seekschclass", 10);
    // Serial numbers are the counter's: the field only shows them.
    tradeno->setEnabled(!serialNumbers());
    bsdate = dateBox("bsdate");
    esdate = dateBox("esdate");
    tradedate = dateBox("tradedate");
    skind = new framework::Stextbox(this);
    skind->setObjectName(QStringLiteral("skind"));
    skind->setMaxLength(20);
    skind->setMaximumWidth(180);
    bsdateCalendar = smallButton("bsdatecalendar", QStringLiteral("萬年曆"));
    esdateCalendar = smallButton("esdatecalendar", QStringLiteral("萬年曆"));
    tradedateCalendar = smallButton("tradedatecalendar", QStringLiteral("萬年曆"));
    kindbtn = smallButton("kindbtn", QStringLiteral("排課類別"));

    // All header fields and buttons must exist before this call, and it comes before the grid is
    // added so that the row stands above the lessons.
    layHeader(top);

    // Keys are handed out by the number cell's rule and the save, not as a line is made;
    // 貨品名稱, 名稱 and 序 are never typed into.
    addLinesGrid({{QStringLiteral("line_no"), QStringLiteral("項次"), 56},
                  {QStringLiteral("datadate"), QStringLiteral("日期"), 100},
                  {QStringLiteral("btime"), QStringLiteral("起時"), 52},
                  {QStringLiteral("etime"), QStringLiteral("止時"), 52},
                  {QStringLiteral("goodno"), QStringLiteral("貨品代號"), 110},
                  {QStringLiteral("goodname"), QStringLiteral("貨品名稱"), 150},
                  {QStringLiteral("salesno"), QStringLiteral("員工代號"), 80},
                  {QStringLiteral("salesname"), QStringLiteral("名稱"), 80},
                  {QStringLiteral("croom"), QStringLiteral("教室"), 70},
                  {QStringLiteral("rem"), QStringLiteral("備註"), 140},
                  {QStringLiteral("sub"), QStringLiteral("代課"), 44},
                  {QStringLiteral("hdkind"), QStringLiteral("假日"), 44},
                  {QStringLiteral("early"), QStringLiteral("早貼"), 44},
                  {QStringLiteral("spp"), QStringLiteral("特殊"), 44},
                  {QStringLiteral("overt"), QStringLiteral("超票數"), 56},
                  {QStringLiteral("udfld1"), QString(), 60},
                  {QStringLiteral("udfld2"), QString(), 60},
                  {QStringLiteral("pkno"), QStringLiteral("序"), 44}},
                 QStringLiteral("111110101111111110"), true);
    // The columns above follow LessonColumn, with one digit of the flag text for each; the zeros
    // fall on kColGoodname, kColSalesname and kColPkno. A new column has to go into the enum, the
    // list and the flag text at the same place, because the delegates below are set by column
    // number.
    QTableView* grid = xbrowse1->grid();
    // A view does not own its column delegates; the form as their parent deletes them.
    grid->setItemDelegateForColumn(kColGoodname, new NameDelegate(this, true));
    grid->setItemDelegateForColumn(kColSalesname, new NameDelegate(this, false));
    grid->setItemDelegateForColumn(kColGoodno, new CodeDelegate(this, true));
    grid->setItemDelegateForColumn(kColSalesno, new CodeDelegate(this, false));
    // kColOvert stands among these columns but is left out, as its value is typed and not ticked.
    for (int c : {kColSub, kColHdkind, kColEarly, kColSpp, kColUdf1, kColUdf2})
        grid->setItemDelegateForColumn(c, new MarkDelegate(this));
    lookUpCells(kColGoodno, QStringLiteral("seekgood"), masters::kGoodnoWidth);
    lookUpCells(kColSalesno, QStringLiteral("seeksales"), kSalesnoWidth);
    followEnteredCells([this](int row, int column) {
        // Only the user's own move into the cell numbers and keys a lesson: the grid drawn
        // anew (after an import, an undo) moves its cursor without anybody entering a cell.
        if (column == kColLineNo)
            enterLine(row, true);
    });
    top->addWidget(xbrowse1, 1);
    // Needs the finished grid: udfld1 and udfld2 were added without a heading and get theirs here.
    applyUserColumns();

    binder().bind(tradeno, QStringLiteral("tradeno"));
    binder().bind(bsdate, QStringLiteral("bsdate"));
    binder().bind(esdate, QStringLiteral("esdate"));
    binder().bind(tradedate, QStringLiteral("tradedate"));
    binder().bind(skind, QStringLiteral("skind"));
    binder().bind(xbrowse1);
    // Each show of the record empties the name caches, so a course renamed meanwhile appears under
    // its new name the next time. Connected before the first show below.
    connect(&binder(), &framework::FieldBinder::shown, this, [this] { forgetNames(); });
    binder().show();

    connect(bsdateCalendar, &QToolButton::clicked, this, [this] { pickDate(bsdate, "bsdate"); });
    connect(esdateCalendar, &QToolButton::clicked, this, [this] { pickDate(esdate, "esdate"); });
    connect(tradedateCalendar, &QToolButton::clicked, this,
            [this] { pickDate(tradedate, "tradedate"); });
    connect(kindbtn, &QToolButton::clicked, this, [this] { pickKind(); });

    // The pickers answer the empty text from their cancel picture: what was typed stays.
    openOnFirst(args, {kSchclassRightsRow, args.size() >= 2, false});
}

void SchclassForm::layHeader(QVBoxLayout* top)
{
    auto* fields = new QHBoxLayout;
    fields->setSpacing(6);
    fields->addWidget(tradeno);
    fields->addSpacing(12);
    fields->addWidget(new QLabel(QStringLiteral("排課區間"), this));
    fields->addWidget(bsdate);
    fields->addWidget(bsdateCalendar);
    fields->addWidget(new QLabel(QStringLiteral("至"), this));
    fields->addWidget(esdate);
    fields->addWidget(esdateCalendar);
    fields->addSpacing(12);
    fields->addWidget(new QLabel(QStringLiteral("建檔日期"), this));
    fields->addWidget(tradedate);
    fields->addWidget(tradedateCalendar);
    fields->addSpacing(12);
    fields->addWidget(new QLabel(QStringLiteral("排課類別"), this));
    fields->addWidget(skind);
    fields->addWidget(kindbtn);
    // The stretch takes the spare width and keeps the fields together at the left.
    fields->addStretch(1);
    top->addLayout(fields);
}

void SchclassForm::applyUserColumns()
{
    // A user mark column is headed by its setting's text and shown only with one.
    std::vector<framework::GridColumn> cols = xbrowse1->model()->columns();
    cols[kColUdf1].header = userMarkCaption(core::mark(marks::sched_udf1_caption));
    cols[kColUdf2].header = userMarkCaption(core::mark(marks::sched_udf2_caption));
    xbrowse1->setColumns(cols);
    // A hidden column stays in the model, so the numbers of LessonColumn hold whether or not the
    // user marks are in use.
    xbrowse1->grid()->setColumnHidden(kColUdf1, cols[kColUdf1].header.isEmpty());
    xbrowse1->grid()->setColumnHidden(kColUdf2, cols[kColUdf2].header.isEmpty());
}

QString SchclassForm::goodsName(const QString& code)
{
    // The query runs for a code that is not in the cache yet; without the cache each repaint would
    // read the database once for every visible cell.
    return goodsNames_.of(code, [&] {
        return nameOrBlank(session().connection(), "goods", "goodno", "goodname", code);
    });
}

QString SchclassForm::staffName(const QString& code)
{
    return staffNames_.of(code, [&] {
        return nameOrBlank(session().connection(), "sales", "salesno", "salesname", code);
    });
}

void SchclassForm::forgetNames()
{
    goodsNames_.forget();
    staffNames_.forget();
}

bool SchclassForm::arrangeForSave()
{
    const int lineF = lessons->fieldIndex("line_no");
    const int keyF = lessons->fieldIndex("pkno");
    const int n = lessons->rowCount();
    const Arrangement a = arrangeLines();
    // Tested before the first lesson is touched, so a refused save leaves all lessons in place for
    // the user to shorten.
    if (a.kept > kMaxLessons) {
        core::msgbox(core::text(msg::tooManyLessons).arg(a.kept));
        return false;
    }
    // From the last lesson back, so that a removal never moves a lesson still to come.
    for (int i = n - 1; i >= 0; --i) {
        if (!lessons->moveTo(i))
            continue;
        // The places are indexed by the rows as they stood before the loop. With rows 0 to 3 and
        // row 2 dropped, row 3 is done already, and rows 1 and 0 still match their entries.
        const LessonPlace& p = a.places[std::size_t(i)];
        // Dated lessons numbered 3, 0 and 5 lose the middle one, and the others become 1 and 2.
        if (!p.kept) {
            lessons->remove();
            continue;
        }
        // Number and key are written just where they differ, so a lesson already in order is not
        // touched by a save.
        if (db::asDecimal(lessons->value(lineF)) != text::Decimal(p.lineNo))
            lessons->setValue(lineF, db::Value{text::Decimal(p.lineNo)});
        if (db::asInt(lessons->value(keyF)) != p.pkno)
            lessons->setValue(keyF, db::Value{p.pkno});
    }
    // Reached on success alone; a refused save has returned above without moving the schedule's
    // last key.
    keepLastKey(a);
    return true;
}

void SchclassForm::pickDate(framework::Stextbox* box, const char* field)
{
    if (!isEditable())
        return;
    // The show below redraws all fields from the header row, so text typed elsewhere has to be in
    // that row first or it would be lost.
    binder().write();
    const QDate shown = QDate::fromString(QString::fromStdString(head->text(field)), Qt::ISODate);
    const QDate chosen = input::pickDate(shown, this);
    // An invalid answer or the date already shown leaves the header row unchanged.
    if (chosen.isValid() && chosen != shown) {
        head->setValue(field, chosen.toString(Qt::ISODate).toStdString(), db::Fit::Cut);
        binder().show();
    }
    box->setFocus();
}

void SchclassForm::pickKind()
{
    if (!isEditable())
        return;
    binder().write();
    const std::optional<QString> kind = pickScheduleKind(session(), this);
    // No answer keeps the kind as typed; an answer made of blanks would pass and clear the field.
    if (!kind)
        return;
    skind->setText(framework::trimBlanks(*kind));
    // The field was set directly, so it has to be written to the header row as well.
    binder().write();
    skind->setFocus();
}

void SchclassForm::openLineEditor()
{
    // writeFields can refuse a typed value; the editor then stays closed, because it works on the
    // views and would not see that value.
    if (!whileEditing(msg::onlyWhileEditing) || !writeFields())
        return;
    if (lessons->empty()) {
        lessons->append();
        // The new lesson takes its key as its line number too. If the schedule has used keys 1 to
        // 5, the line starts as 6, and the save numbers it 1 again when it is the only one.
        const std::int64_t key = takeLineKey();
        lessons->setValue("pkno", db::Value{key});
        lessons->setValue("line_no", db::Value{text::Decimal(int(key))});
    } else if (!lessons->hasRow()) {
        // The editor starts from the current lesson, so a filled list must have one.
        lessons->first();
    }
    // The editor receives the views themselves and not copies: its changes are in the buffers when
    // it returns, and the screen is stale until the show and refresh below.
    framework::openForm(QStringLiteral("editdetail"),
                        {QVariant::fromValue(head), QVariant::fromValue(lessons)}, this);
    // Lessons left without a date go; the last lesson becomes current.
    const int dateF = lessons->fieldIndex("datadate");
    // Runs from the end because a removal moves the rows behind it. The lesson appended above goes
    // as well if it was left undated.
    for (int i = lessons->rowCount() - 1; i >= 0; --i)
        if (lessons->moveTo(i) && db::asText(lessons->value(dateF)).empty())
            lessons->remove();
    lessons->last();
    binder().show();
    xbrowse1->refresh();
}

void SchclassForm::importLessons()
{
    if (!whileEditing(msg::importOnlyWhileEditing) || !writeFields())
        return;
    // Asked when the current lesson has a goods code; any answer other than yes leaves before the
    // import opens.
    if (lessons->hasRow() &&
        !framework::trimBlanks(QString::fromStdString(lessons->text("goodno"))).isEmpty() &&
        core::msgbox(core::text(msg::replaceLessons)) != core::kAnswerYes)
        return;
    framework::openForm(QStringLiteral("classimport"), {QVariant::fromValue(lessons)}, this);
    // Lessons without a key take theirs in the order they stand.
    const int keyF = lessons->fieldIndex("pkno");
    // Runs forward so that the keys rise with the rows. A key of 0 counts as none, and lessons
    // that already have a key keep it.
    for (int i = 0; i < lessons->rowCount(); ++i)
        if (lessons->moveTo(i) && db::asInt(lessons->value(keyF)) == 0)
            lessons->setValue(keyF, db::Value{takeLineKey()});
    lessons->first();
    binder().show();
    xbrowse1->refresh();
}

void registerSchclassForm()
{
    framework::registerFormClass<SchclassForm>(QStringLiteral("schclass"));
}

} // namespace memberpos::courses
