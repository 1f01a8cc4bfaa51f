/*
 * Turns a ReportSetup and a report's own filters into a working screen: it builds the controls,
 * fills tables through the report's fill() and hands the rows to the layout. In the grid variant a
 * query goes through fillInto() into the work table, which the grid shows and output() reads
 * later; in the direct variant output() does both in one go with a table that lives for that
 * output. Each fill lands in a scratch result table first and is copied over once found() accepts
 * it. Grids let go of a table before it is replaced or dropped, and dropWorkTable() can be reached
 * from both closeEvent() and the destructor, with dropped_ keeping the second call idle. The
 * filters must exist and the columns be set before open() runs.
 */
#include "reports/reportscreen.h"

#include "core/accounts.h"
#include "core/blanks.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/numberpictures.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/reportrun.h"
#include "framework/showgrid.h"
#include "input/calendar.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "platform/db/createdbf.h"
#include "platform/db/ddl.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"
#include "platform/report/rowsource.h"
#include "platform/text/rocdate.h"
#include "reports/messages.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace memberpos::reports {

namespace marks = core::marks;

namespace {

constexpr QSize kIconSize{84, 52};

// createdbf() takes its field definitions as standard strings, while the reports keep them in Qt
// lists; order is kept, since it decides the order of the columns.
std::vector<std::string> stdList(const QStringList& list)
{
    std::vector<std::string> out;
    out.reserve(std::size_t(list.size()));
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

// The rows of a scratch table in the order they were stored.
std::string storedOrder(const db::Dialect& d)
{
    // SQLite gives inserted rows growing rowids, and ctid is a row's physical place in PostgreSQL.
    // Either equals insertion order only for a table filled by inserts alone: an UPDATE moves a
    // row to a new ctid, and space freed by deletes can be used again. That is why a fill should
    // insert its rows in their final order.
    return d.engine() == db::Engine::Sqlite ? " ORDER BY rowid" : " ORDER BY ctid";
}

// The masks live in the shared globals and are set by open(). Until then they are unset and a
// column would get an empty picture, so showRows() must come after that step.
QString picture(Picture p)
{
    const auto& g = core::globals();
    switch (p) {
    case Picture::Quantity:
        return g.cqtypic.value_or(QString());
    case Picture::Price:
        return g.cpripic.value_or(QString());
    case Picture::Amount:
        return g.camopic.value_or(QString());
    case Picture::None:
        break;
    }
    return {};
}

// The setting is a single character: '2' gives 2, while a blank or a letter has the digit value -1
// and counts as no decimals.
int decimalsOf(const core::MarkPos& pos)
{
    const int d = core::markChar(pos).digitValue();
    return d < 0 ? 0 : d;
}

// The pick icon beside a filter: <name><suffix>, at the filters' icon size.
input::PictureButton* filterIcon(QWidget* owner, const char* name, const char* suffix,
                                 const char* picture, const core::Message& tip)
{
    // The name is put together as it is passed: "pchoice_w1" with "from" becomes pchoice_w1from.
    // The temporary byte array behind constData() lives until the call returns, so the pointer
    // must not be kept in a variable of its own.
    auto* icon = touchkit::image(
        owner, (QLatin1String(name) + QLatin1String(suffix)).toLatin1().constData(), picture, tip);
    icon->setFixedSize(64, 44);
    return icon;
}

// A filter row of its own: the caption at the captions' width, then what the caller adds.
QHBoxLayout* captionRow(QWidget* row, const QString& caption)
{
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, row);
    label->setMinimumWidth(96);
    l->addWidget(label);
    return l;
}

// The row's field, named for the tests and the adjust window.
QLineEdit* rowEdit(QWidget* row, const char* name)
{
    auto* edit = new QLineEdit(row);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumHeight(40);
    return edit;
}

// A page's value slot set to `value`. A row's values are written over those of a row
// read before, mostly of the same type: a slot that holds one already takes the new value
// in place.
template <typename T> void put(QVariant& slot, T value)
{
    // The type must match exactly before the raw write through data(). That call also detaches a
    // shared value first, so a copy of the variant taken elsewhere keeps its old content.
    if (slot.metaType() == QMetaType::fromType<T>())
        *static_cast<T*>(slot.data()) = value;
    else
        slot = QVariant::fromValue(value);
}

// A page's value slot set to the text of an empty or missing field, left as it is when it
// holds that text already (most fields of a row are empty).
void putEmptyText(QVariant& slot)
{
    // Built once by the same trimming that other text goes through, so an empty field has the same
    // null or non-null state as any trimmed text. The comparison below checks isNull() too,
    // because a null and an empty string compare equal in Qt and would otherwise be mixed up.
    static const QString empty = core::rightTrimmed(QString::fromStdString(std::string()));
    if (slot.metaType() == QMetaType::fromType<QString>()) {
        const auto* held = static_cast<const QString*>(slot.constData());
        if (held->isEmpty() && held->isNull() == empty.isNull())
            return;
    }
    slot = empty;
}

// The work table's rows as the grid shows them, with the text columns that hold figures
// aligned to the right.
class WorkRowsModel : public framework::ViewRowsModel {
public:
    WorkRowsModel(std::unique_ptr<framework::PickRows> rows, QList<framework::PickColumn> columns,
                  QList<bool> alignRight)
        : ViewRowsModel(std::move(rows), std::move(columns)), alignRight_(std::move(alignRight))
    {
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // QList::value() answers false for a column beyond the list, so a short or empty list
        // leaves the alignment to the base model.
        if (role == Qt::TextAlignmentRole && index.isValid() && alignRight_.value(index.column()))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return ViewRowsModel::data(index, role);
    }

private:
    QList<bool> alignRight_;
};

} // namespace

ReportSetup gridReport(QString name, core::Message caption, core::Message title, int rightsRow,
                       QString layout)
{
    ReportSetup s;
    s.name = std::move(name);
    s.caption = caption;
    s.title = title;
    s.rightsRow = rightsRow;
    s.layout = std::move(layout);
    return s;
}

// Starts from the grid setup and changes what differs. The height keeps its default but is not
// used: open() takes a direct screen's height from its layout.
ReportSetup directReport(QString name, core::Message caption, core::Message title, int rightsRow,
                         QString layout, int width)
{
    ReportSetup s = gridReport(std::move(name), caption, title, rightsRow, std::move(layout));
    s.variant = Variant::Direct;
    s.width = width;
    return s;
}

// Builds the frame from top to bottom and leaves the filter grid empty for the derived report to
// fill. No table is made and no filter value is read here, as the report's own constructor has not
// run yet; open() does that part. Icons that a variant does not have keep their null pointers,
// which hideByRights() relies on.
ReportScreen::ReportScreen(const ReportSetup& setup, QWidget* parent)
    : WorkTableScreen(setup.name, parent), setup_(setup)
{
    setWindowTitle(core::text(setup_.caption));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const bool history = setup_.variant == Variant::History;
    // The conditional binds last, so the whole "or" is its condition: a grid screen gets 4, a
    // history screen gets 4 with remembered set and 0 without, a direct screen gets 0. open()
    // reads the value again when it decides on centring.
    pxytype = setup_.variant == Variant::Grid || (history && setup_.remembered) ? 4 : 0;
    setPcondflag(framework::kEditing); // every filter takes input
    QFont ff = font();
    ff.setPixelSize(16);
    setFont(ff);

    // Made before the function bar, which takes it as an argument. It exists in the history
    // variant too, although no output icon is made there.
    toolbar = new framework::Prtseter(this);
    toolbar->setObjectName(QStringLiteral("prtseter1"));
    toolbar->playout = setup_.layout;
    toolbar->hide();
    // The way back from the toolbar into this screen: an icon calls run() on the toolbar, and the
    // request arrives here with its mode, page range and export program.
    toolbar->setReportRoutine(
        [this](framework::Prtseter&, const framework::ReportRequest& r) { output(r); });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);
    outer->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(core::text(setup_.title), this);
    title->setObjectName(QStringLiteral("Slabel1"));
    QFont tf = title->font();
    tf.setPointSize(18);
    tf.setBold(true);
    title->setFont(tf);
    head->addWidget(title, 1);
    funbar = new input::Funbar(toolbar, this);
    if (setup_.variant == Variant::Direct) {
        touchkit::dropPicture(funbar, funbar->teachbtn);
        touchkit::dropPicture(funbar, funbar->closebtn);
    }
    // The history variant is left out because its own branch below already drops the help icon;
    // without the test it would be dropped twice.
    if (!setup_.help && !history)
        touchkit::dropPicture(funbar, funbar->helpbtn);
    if (history)
        for (input::PictureButton* b :
             {funbar->keybtn, funbar->teachbtn, funbar->helpbtn, funbar->adjbtn})
            touchkit::dropPicture(funbar, b);
    head->addWidget(funbar);
    outer->addLayout(head);

    filters_ = new QGridLayout;
    filters_->setHorizontalSpacing(6);
    filters_->setVerticalSpacing(6);
    filters_->setColumnStretch(0, 1);
    outer->addLayout(filters_);

    // A direct screen gets no grid, so code that touches grid_ has to be limited to the other two
    // variants.
    if (setup_.variant != Variant::Direct) {
        grid_ = new QTableView(this);
        grid_->setObjectName(QStringLiteral("grid1"));
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid_->setSelectionMode(QAbstractItemView::SingleSelection);
        grid_->verticalHeader()->setDefaultSectionSize(32);
        grid_->verticalHeader()->hide();
        outer->addWidget(grid_, 1);
    }

    auto* strip = new QHBoxLayout;
    strip->setSpacing(4);
    const auto icon = [this, strip](const char* name, const char* file, const core::Message& m) {
        input::PictureButton* b = input::pictureKey(this, name, file, core::text(m), kIconSize);
        strip->addWidget(b);
        return b;
    };
    // The history variant ends here, before the output icons and their connections. Everything
    // below may therefore count on printImage and the others being set.
    if (history) {
        firstImage = icon("firstimage", "topbtn.jpg", msg::first);
        pageUpImage = icon("pageupimage", "prevbtn.jpg", msg::pageUp);
        pageDownImage = icon("pagedownimage", "nextbtn.jpg", msg::pageDown);
        lastImage = icon("lastimage", "endbtn.jpg", msg::last);
        strip->addStretch(1);
        outer->addLayout(strip);
        connectPaging();
        return;
    }
    printImage = icon("printimage", "print.jpg", msg::print);
    previewImage = icon("previewimage", "preview.jpg", msg::preview);
    fileImage = icon("fileimage", "tofile.jpg", msg::toFile);
    setupImage = icon("setupimage", "prtset.jpg", msg::printerSetup);
    exportImage = icon("exportimage", "export.jpg", msg::exportRows);
    strip->addSpacing(12);
    if (setup_.variant == Variant::Grid) {
        queryImage = icon("queryimage", "query.jpg", msg::query);
        clearImage = icon("clearimage", "clear.jpg", msg::clear);
        firstImage = icon("firstimage", "topbtn.jpg", msg::first);
        pageUpImage = icon("pageupimage", "prevbtn.jpg", msg::pageUp);
        pageDownImage = icon("pagedownimage", "nextbtn.jpg", msg::pageDown);
        lastImage = icon("lastimage", "endbtn.jpg", msg::last);
    } else {
        quitImage = icon("quitimage", "exitbtn.jpg", msg::quit);
    }
    strip->addStretch(1);
    outer->addLayout(strip);
    // The toolbar was hidden when it was made, so it has to be shown explicitly once it has a
    // place in the layout.
    if (setup_.showsToolbar && setup_.variant == Variant::Grid) {
        outer->addWidget(toolbar);
        toolbar->show();
    }

    using framework::ReportMode;
    connect(printImage, &QToolButton::clicked, this, [this] { toolbar->run(ReportMode::Print); });
    connect(previewImage, &QToolButton::clicked, this,
            [this] { toolbar->run(ReportMode::Preview); });
    connect(fileImage, &QToolButton::clicked, this, [this] { toolbar->run(ReportMode::ToFile); });
    connect(setupImage, &QToolButton::clicked, this, [this] { toolbar->printerSetup(); });
    connect(exportImage, &QToolButton::clicked, this,
            [this] { toolbar->run(ReportMode::Export, 0, 0, QStringLiteral("ex_") + formName()); });
    if (setup_.variant == Variant::Grid) {
        connect(queryImage, &QToolButton::clicked, this, [this] { runQuery(); });
        connect(clearImage, &QToolButton::clicked, this, &ReportScreen::clearRows);
        connectPaging();
    } else {
        connect(quitImage, &QToolButton::clicked, this, [this] { toolbar->exitForm(); });
    }
}

void ReportScreen::connectPaging()
{
    // Qt calls the slots of a signal in the order they were connected. With the moves connected
    // first, the handler below reads the current row after the page has turned, not before;
    // swapping the two would put the focus handling ahead of the move.
    connectMoveButtons(firstImage, pageUpImage, pageDownImage, lastImage);
    // A page up or down leaves the focus in the grid, on the first column.
    for (input::PictureButton* b : {pageUpImage, pageDownImage})
        connect(b, &QToolButton::clicked, this, [this] {
            grid_->setFocus(Qt::OtherFocusReason);
            // An empty grid has no valid current index, and then just the focus moves. Otherwise
            // the row stays and the column goes back to 0.
            const QModelIndex at = grid_->currentIndex();
            if (at.isValid() && gridModel())
                grid_->setCurrentIndex(gridModel()->index(at.row(), 0));
        });
}

ReportScreen::~ReportScreen()
{
    // Covers a screen destroyed without an accepted close event. After a normal close dropped_ is
    // already set and this does nothing. It has to run in the destructor body, while areas_ still
    // exists.
    dropWorkTable();
}

void ReportScreen::setColumns(QList<GridColumn> columns)
{
    columns_ = std::move(columns);
}

// --- filters ---------------------------------------------------------------------------

void ReportScreen::addFilterRow(QWidget* row, QWidget* first, QWidget* second)
{
    // The row takes the stretching column 0 and the icons columns 1 and 2. The counter moves on
    // even when there are no icons, so the filters stand in the order the report added them.
    filters_->addWidget(row, filterRows_, 0);
    if (first)
        filters_->addWidget(first, filterRows_, 1);
    if (second)
        filters_->addWidget(second, filterRows_, 2);
    ++filterRows_;
}

framework::Pchoice_w* ReportScreen::addCodeRange(const char* name, const QString& caption,
                                                 const char* table, const char* key,
                                                 const char* tag, const char* picker, int keyWidth,
                                                 framework::WhenClosed closed)
{
    // The range widget holds both bounds, and each bound gets an icon of its own named after the
    // range. The icons and the fields are tied together by keepPicker(), with the same picker, key
    // width and closing rule on both sides.
    auto* r = new framework::Pchoice_w(this);
    r->setObjectName(QLatin1String(name));
    r->setCaption(caption);
    r->setLookup(QLatin1String(table), QLatin1String(key), QLatin1String(tag),
                 QLatin1String(picker));
    r->xbeginno()->pdispvalue = 1;
    r->xendno()->pdispvalue = 2;
    r->setMinimumHeight(44);
    auto* from = filterIcon(this, name, "from", "search2.png", msg::pick);
    auto* to = filterIcon(this, name, "to", "search2.png", msg::pick);
    keepPicker(from, r->xbeginno(), picker, keyWidth, closed);
    keepPicker(to, r->xendno(), picker, keyWidth, closed);
    addFilterRow(r, from, to);
    return r;
}

framework::Pchoice_x* ReportScreen::addDateRange(const char* name, const QString& caption)
{
    auto* r = new framework::Pchoice_x(this);
    r->setObjectName(QLatin1String(name));
    r->setCaption(caption);
    r->setMinimumHeight(44);
    auto* from = filterIcon(this, name, "from", "calendar.png", msg::calendar);
    auto* to = filterIcon(this, name, "to", "calendar.png", msg::calendar);
    keepCalendar(from, r->xbeginno());
    keepCalendar(to, r->xendno());
    // The period starts open: isoDate() turns the blank first date into an empty string. The last
    // date is the globals' business date, written with the date_type mark that isoDate() also
    // parses with; an invalid one leaves the field blank.
    r->xbeginno()->setText(QString());
    const QDate today = core::globals()._xtoday;
    r->xendno()->setText(today.isValid() ? text::formatDate(today, core::markChar(marks::date_type))
                                         : QString());
    addFilterRow(r, from, to);
    return r;
}

QLineEdit* ReportScreen::addDate(const char* name, const QString& caption,
                                 input::PictureButton** calendar)
{
    // The icon is connected here in any case; the `calendar` pointer just lets a caller keep it,
    // for instance to hide it, and may be null.
    auto* row = new QWidget(this);
    QHBoxLayout* l = captionRow(row, caption);
    QLineEdit* edit = rowEdit(row, name);
    edit->setMaximumWidth(200);
    l->addWidget(edit, 1);
    l->addStretch(1);
    auto* icon = filterIcon(this, name, "pick", "calendar.png", msg::calendar);
    keepCalendar(icon, edit);
    const QDate today = core::globals()._xtoday;
    edit->setText(today.isValid() ? text::formatDate(today, core::markChar(marks::date_type))
                                  : QString());
    if (calendar)
        *calendar = icon;
    addFilterRow(row, icon, nullptr);
    return edit;
}

ReportScreen::CardMemberPeriod ReportScreen::addCardMemberPeriod(const QString& dateCaption,
                                                                 const QString& sortCaption,
                                                                 const QStringList& options)
{
    // The object names are fixed, so a screen can use this set once; a second call would give two
    // ranges the same names. The rows appear in the order of these calls: cards, members, dates,
    // choice.
    CardMemberPeriod f{};
    f.cards = addCodeRange("pchoice_w1", QStringLiteral("卡　　號 從"), "vipcnast", "vipno",
                           "vipcnastn", "seekvipcnast", 40);
    f.members = addCodeRange("pchoice_w2", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn",
                             "seekctm", 10);
    f.dates = addDateRange("pchoice_x1", dateCaption);
    f.sort = addOptions("opkey1", sortCaption, options);
    return f;
}

// Gives codes trimmed, dates in ISO form and the choice by its number. A card bound typed as " A01
// " arrives as "A01", a blank first date as an empty ldBdate, and the second option as lnSort 2.
// The keys are the names the layouts use, so renaming one here breaks the layouts that read it.
QVariantMap ReportScreen::cardMemberPeriodValues(const CardMemberPeriod& f)
{
    return {{QStringLiteral("lcBvipno"), beginText(f.cards).trimmed()},
            {QStringLiteral("lcEvipno"), endText(f.cards).trimmed()},
            {QStringLiteral("lcBctmno"), beginText(f.members).trimmed()},
            {QStringLiteral("lcEctmno"), endText(f.members).trimmed()},
            {QStringLiteral("ldBdate"), QString::fromStdString(isoDate(f.dates->xbeginno()))},
            {QStringLiteral("ldEdate"), QString::fromStdString(isoDate(f.dates->xendno()))},
            {QStringLiteral("lnSort"), f.sort->checkedId()}};
}

QButtonGroup* ReportScreen::addOptions(const char* name, const QString& caption,
                                       const QStringList& options)
{
    auto* row = new QWidget(this);
    row->setObjectName(QLatin1String(name));
    QHBoxLayout* l = captionRow(row, caption);
    // A button group is exclusive by default, so checking one option clears the others. The ids
    // count from 1: three options get 1, 2 and 3, and checkedId() returns one of these.
    auto* group = new QButtonGroup(row);
    int id = 1;
    for (const QString& option : options) {
        auto* b = new QRadioButton(option, row);
        b->setObjectName(QStringLiteral("Option%1").arg(id));
        b->setMinimumHeight(40);
        group->addButton(b, id++);
        l->addWidget(b);
    }
    l->addStretch(1);
    // The list must hold at least one option, since button(1) is null for an empty group. Checking
    // the first one here also means checkedId() does not start at -1.
    group->button(1)->setChecked(true);
    addFilterRow(row, nullptr, nullptr);
    return group;
}

QLineEdit* ReportScreen::addText(const char* name, const QString& caption, int maxLength,
                                 input::PictureButton** search)
{
    auto* row = new QWidget(this);
    QHBoxLayout* l = captionRow(row, caption);
    QLineEdit* edit = rowEdit(row, name);
    edit->setMaxLength(maxLength);
    l->addWidget(edit, 1);
    input::PictureButton* icon = nullptr;
    // The icon gets no click action here, unlike those of the code ranges; the caller connects it
    // through the returned pointer.
    if (search) {
        icon = filterIcon(this, name, "pick", "search2.png", msg::pick);
        *search = icon;
    }
    addFilterRow(row, icon, nullptr);
    return edit;
}

void ReportScreen::keepPicker(input::PictureButton* icon, QLineEdit* field, const char* picker,
                              int keyWidth, framework::WhenClosed closed)
{
    // The name is copied into a QString because the handler outlives this call and cannot rely on
    // the caller's pointer.
    const QString form = QLatin1String(picker);
    connect(icon, &QToolButton::clicked, this, [this, field, form, keyWidth, closed] {
        framework::pickerInto(field, form, keyWidth, this, closed);
    });
}

void ReportScreen::keepCalendar(input::PictureButton* icon, QLineEdit* field)
{
    connect(icon, &QToolButton::clicked, this, [this, field] {
        // The date format is read at each click rather than when the icon is connected, and the
        // same format is used to parse the field and to write it back.
        const QChar type = core::markChar(marks::date_type);
        // Text that is no date opens the calendar with an invalid date instead of stopping the
        // click. If the answer is invalid as well, the field keeps what was typed.
        const auto shown = text::parseDate(field->text().trimmed(), type);
        // The calendar answers the date it was given when it is closed without a choice.
        const QDate d = input::pickDate(shown ? *shown : QDate(), this);
        if (d.isValid())
            field->setText(text::formatDate(d, type));
    });
}

// --- opening ---------------------------------------------------------------------------

void ReportScreen::open(const QVariantList& args)
{
    // The decimals and pictures come first because showRows() below copies the pictures into the
    // grid's columns; set later, they would not reach the first grid.
    auto& g = core::globals();
    const int q = qtyDecimals(), p = priceDecimals(), a = amountDecimals();
    g.cqtydec = q;
    g.cpridec = p;
    g.camodec = a;
    g.cqtypic = core::getimk(13, QString::number(q));
    g.cpripic = core::getimk(14, QString::number(p));
    g.camopic = core::getimk(14, QString::number(a));

    if (setup_.variant == Variant::History) {
        // The caller's table, as SQL names it; the screen only reads it.
        pgridalias = args.value(0).toString();
        // work_ now names a table this screen does not own. The history branch of dropWorkTable()
        // is what keeps it from being dropped with the screen.
        work_ = pgridalias.toStdString();
        showRows();
        if (rows() > 0)
            grid_->setCurrentIndex(gridModel()->index(0, 0));
        setFixedSize(setup_.width, setup_.height);
    } else if (setup_.variant == Variant::Grid) {
        // The table set must exist before createdbf() and must stay as long as the work table
        // does. pgridtfile keeps the path, which later queries pass to createdbf() again, while
        // pgridalias and work_ keep the name used in SQL.
        areas_ = std::make_unique<db::TableSet>(session());
        pgridtfile = core::tempfile(QStringLiteral("F"));
        db::OpenTable& t =
            db::createdbf(*areas_, pgridtfile.toStdString(), stdList(storedFieldDefinitions()));
        pgridalias = QString::fromStdString(t.table());
        work_ = t.table();
        // The table is still empty; this gives the grid its columns and headers before the first
        // query.
        showRows();
        setFixedSize(setup_.width, setup_.height);
    } else {
        // The width is fixed and the layout activated before sizeHint() is asked, so the height
        // fits the filters as the report built them.
        setFixedWidth(setup_.width);
        layout()->activate();
        setFixedHeight(sizeHint().height());
    }
    layout()->activate();
    // Finds the ranges by type among the children, so a range the report made itself is included.
    // Ranges added after open() would miss their start values.
    for (auto* r : findChildren<framework::RangeFieldsBase*>())
        r->applyStartValues();

    // Runs after the presets, so what the form's start sets in a filter is not overwritten by
    // them.
    start(args);
    // A rights row of 0 leaves pUserright as it was. The value must be in place before
    // applyRights() and hideByRights() use it.
    if (setup_.rightsRow > 0)
        pUserright = core::formOwnRights({setup_.rightsRow, args.size() >= 2, true});
    applyRights();
    hideByRights();
    // A screen keeps its position only with pxytype 4 while _checkmode is 1. A grid screen in that
    // mode is not moved; a history screen without remembered has pxytype 0 and is centred in any
    // mode.
    if (setup_.variant == Variant::Direct || pxytype != 4 || core::globals()._checkmode != 1)
        centreOverCaller();
}

void ReportScreen::hideByRights()
{
    // The history variant has no print icon and leaves here, before the function bar is touched.
    if (!printImage)
        return;
    printImage->setVisible(granted(framework::kRightPrint));
    funbar->sync();
}

// --- the work table --------------------------------------------------------------------

void ReportScreen::showRows()
{
    // Builds a new model over the table's present rows, so it is called again after each change to
    // the table's content. The two lists are filled side by side, which keeps the alignment flag
    // at the same index as its column.
    QList<framework::PickColumn> columns;
    QList<bool> alignRight;
    for (const GridColumn& c : columns_) {
        framework::PickColumn pc{c.field, c.header, c.width};
        pc.picture = picture(c.picture);
        pc.compute = c.compute;
        columns << pc;
        alignRight << c.alignRight;
    }
    showModel(
        new WorkRowsModel(framework::scratchRows(session().connection(), pgridalias.toStdString()),
                          columns, alignRight));
    // The widths can be set only after the model is in place, because the header has no sections
    // to resize before that. A width of 0 keeps the view's default.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0)
            grid_->setColumnWidth(i, columns[i].width);
}

std::string ReportScreen::scratch(const QStringList& fieldDefinitions)
{
    // A direct screen has no table set until its first output; a grid screen made one in open().
    if (!areas_)
        areas_ = std::make_unique<db::TableSet>(session());
    const std::string path = core::tempfile(QStringLiteral("F")).toStdString();
    const db::OpenTable& t = db::createdbf(*areas_, path, stdList(fieldDefinitions));
    // The plain name is kept for dropScratches(), while the caller gets the quoted one. The result
    // goes into SQL as it is and must not be quoted again.
    scratches_.push_back(t.table());
    return session().connection().dialect().quoteIdent(t.table());
}

void ReportScreen::dropScratches()
{
    // Drops the result table and also each step table fill() asked scratch() for. A table is
    // closed in the set before it is dropped. The list is cleared at the end, so if a drop throws,
    // the names are still there for dropWorkTable() to try again.
    db::Connection& c = session().connection();
    for (const std::string& name : scratches_) {
        areas_->close(name);
        db::dropTempTable(c, name);
    }
    scratches_.clear();
}

bool ReportScreen::fillInto(const std::string& work, bool replacesGrid)
{
    db::Connection& c = session().connection();
    const db::Dialect& d = c.dialect();
    const QStringList stored = storedFieldDefinitions();
    // The rows go to a table of their own first. When the fill throws or finds nothing, the table
    // behind `work` has not been touched and the grid still shows the previous query.
    const std::string result = scratch(stored);
    try {
        fill(c, result);
        // found() decides here and not a plain row count, so a report may answer true for an empty
        // table. The copy then runs with no rows and the result is still true, which is why
        // runQuery() checks rows() before it selects one.
        if (!found(c, result)) {
            dropScratches();
            core::msgbox(core::text(noRowsMessage()));
            return false;
        }
        // The model reads from the table that the next step replaces, so it has to go first. By
        // now the result is known to be usable.
        if (replacesGrid)
            showModel(nullptr); // the grid lets go of the rows it showed
        db::createdbf(*areas_, work, stdList(stored));
        std::string names;
        // Joins the bare field names: "goodno C(20)" and "memo C(10)" become "goodno, memo". The
        // same list stands on both sides of the INSERT, so values cannot slip into a neighbouring
        // column.
        for (const QString& f : stored)
            names += (names.empty() ? "" : ", ") + db::parseFieldDefinition(f.toStdString()).name;
        const std::string alias = db::aliasOf(work);
        // The sort makes the insertion order of the copy equal to that of the result; the later
        // reads by storedOrder() depend on it.
        c.exec("INSERT INTO " + d.quoteIdent(alias) + " (" + names + ") SELECT " + names +
               " FROM " + result + storedOrder(d));
    } catch (...) {
        // Clears the scratch tables and passes the error on, so that a failed query leaves none
        // behind for the next one.
        dropScratches();
        throw;
    }
    dropScratches();
    return true;
}

bool ReportScreen::runQuery()
{
    // A lookup check that answers false ends the query before any table is made.
    if (setup_.variant != Variant::Grid || !framework::checkFocusedLookup())
        return false;
    // False means that the message was shown and the grid left alone. On true the old model is
    // already gone, so showRows() has to follow.
    const bool found = fillInto(pgridtfile.toStdString(), true);
    if (found) {
        showRows();
        if (rows() > 0)
            grid_->setCurrentIndex(gridModel()->index(0, 0));
    }
    return found;
}

void ReportScreen::clearRows()
{
    if (setup_.variant != Variant::Grid)
        return;
    // The rows are deleted but the table stays, so pgridalias and work_ remain valid for the next
    // showRows() and for an output, which then reports that there are no details.
    session().connection().exec("DELETE FROM " +
                                session().connection().dialect().quoteIdent(work_));
    showRows();
}

void ReportScreen::dropWorkTable()
{
    // Both closeEvent() and the destructor come here; the flag lets the work be done once.
    if (dropped_)
        return;
    if (setup_.variant == Variant::History) {
        // The caller's table stays; the grid lets go of it before the caller removes it.
        dropped_ = true;
        showModel(nullptr);
        return;
    }
    // A direct screen that never ran an output has no table set and nothing to drop.
    if (!areas_)
        return;
    // Set before the work starts, so a failure below is not tried a second time by the destructor.
    dropped_ = true;
    showModel(nullptr);
    // Errors must not get out: the destructor calls this, and an exception leaving a destructor
    // ends the program. For a direct screen work_ is empty and just leftover scratch tables are
    // dropped.
    try {
        if (!scratches_.empty())
            dropScratches();
        if (!work_.empty()) {
            areas_->close(work_);
            db::dropTempTable(session().connection(), work_);
        }
    } catch (const std::exception&) {
        // The connection ends with the program; its temporary tables go with it.
    }
}

void ReportScreen::closeEvent(QCloseEvent* e)
{
    // The base class decides first whether the close goes ahead. A refused close leaves the screen
    // open, and it still needs its table.
    WorkTableScreen::closeEvent(e);
    if (e->isAccepted())
        dropWorkTable();
}

// --- output ----------------------------------------------------------------------------

void ReportScreen::output(const framework::ReportRequest& request)
{
    db::Connection& c = session().connection();
    std::string table;
    std::string directPath;
    if (setup_.variant == Variant::Grid) {
        if (rows() == 0) {
            core::msgbox(core::text(msg::noDetails));
            return;
        }
        table = work_;
    } else {
        // The direct variant repeats the steps of a query for each output: lookup check, table
        // set, new path, fill. fillInto() has already told the user when nothing was found, so its
        // false ends the output without another message.
        if (!framework::checkFocusedLookup())
            return;
        if (!areas_)
            areas_ = std::make_unique<db::TableSet>(session());
        directPath = core::tempfile(QStringLiteral("F")).toStdString();
        if (!fillInto(directPath, false))
            return;
        table = db::aliasOf(directPath);
    }

    // The direct variant's table goes once the output has read it.
    struct DropAfter {
        // Locals are destroyed in reverse order, so `source`, declared after this guard, is gone
        // before the table is dropped. It also covers each return and exception below. Moving the
        // guard under `source` would drop a table that a reader may still have open.
        ReportScreen* screen;
        std::string table;
        ~DropAfter()
        {
            // In the grid variant the name is empty, so the work table stays for the next output.
            if (table.empty())
                return;
            try {
                screen->areas_->close(table);
                db::dropTempTable(screen->session().connection(), table);
            } catch (const std::exception&) {
                // The connection ends with the program; its temporary tables go with it.
            }
        }
    } dropAfter{this, directPath.empty() ? std::string() : table};
    const std::unique_ptr<report::RowSource> source = outputSource(c, table);
    report::RowSource& rows = *source;

    framework::ReportCall call;
    // The call holds just a pointer; `source` must stay alive until xReport2() has returned.
    call.cursor = &rows;
    call.nTotpage = -1;
    call.owner = this;
    call.values = outputValues();
    // Inserted after the report's own values, so these replace entries of the same name that
    // outputValues() may have given.
    call.values.insert(QStringLiteral("cQtydec"), QString::number(qtyDecimals()));
    call.values.insert(QStringLiteral("cPridec"), QString::number(priceDecimals()));
    call.values.insert(QStringLiteral("cAmodec"), QString::number(amountDecimals()));
    if (setup_.variant == Variant::Grid) {
        call.values.insert(QStringLiteral("cGridtfile"), pgridtfile);
        call.values.insert(QStringLiteral("cGridalias"), pgridalias);
    }
    if (setup_.countsPages) {
        // The copy shares the cursor with the real call, so counting moves through the same rows.
        // Without setPosition(0) afterwards the output would start where the count ended. A report
        // of 7 pages goes from nTotpage -1 to 7.
        framework::ReportCall count = call;
        count.nTotpage = -3; // this run only counts
        const auto doc = framework::renderReport(layoutName(), count);
        rows.setPosition(0);
        if (!doc)
            return; // the layout is missing or broken: the user has been told
        call.nTotpage = doc->pageCount();
    }
    framework::xReport2(int(request.mode), layoutName(), request.fromPage, request.toPage,
                        request.exportProgram, call);
    // Puts the grid back on its first row, in its first column, after an output.
    if (setup_.variant == Variant::Grid && rows.rowCount() > 0 && gridModel())
        grid_->setCurrentIndex(gridModel()->index(0, 0));
}

std::unique_ptr<report::RowSource> ReportScreen::outputSource(db::Connection& c,
                                                              const std::string& table)
{
    const db::Dialect& d = c.dialect();
    std::vector<db::FieldDef> fields;
    QStringList names;
    // Takes the full list of work fields and not the stored ones, because outputRows() may add
    // columns that the table does not hold. Position i in `fields` is column i of the statement,
    // so an override must select the columns in the order given.
    for (const QString& f : fieldDefinitions()) {
        fields.push_back(db::parseFieldDefinition(f.toStdString()));
        names << QString::fromStdString(fields.back().name);
    }
    const std::string sql = outputRows(d, d.quoteIdent(table), names);
    // outputRows() gives a row for each row of the table (its joins find one row or none).
    const int count = int(
        db::asInt(c.scalar("SELECT count(*) FROM " + d.quoteIdent(table)).value_or(db::Value{})));
    // Each read opens the statement on the screen's connection and converts a row as the
    // layouts take it: numbers at their decimals, text without its right padding.
    auto open = [&c, sql, fields]() -> report::PagedRows::Reader {
        // Each opening runs the statement again from its first row, so the stored order has to be
        // the same each time for the pages to fit together. The shared pointer keeps the cursor
        // alive as long as its reader.
        std::shared_ptr<db::Cursor> cur = c.query(sql);
        return [cur, fields](QVariant* row) {
            // False marks the end of the rows; the slots then still hold the values of an earlier
            // row.
            if (!cur->next())
                return false;
            for (int i = 0; i < int(fields.size()); ++i) {
                const db::FieldDef& f = fields[std::size_t(i)];
                const db::Value v = cur->value(i);
                // A missing number is a zero (what asDecimal and asInt make of it).
                const bool missing = std::holds_alternative<std::monostate>(v);
                switch (f.type) {
                case db::FieldType::Numeric:
                    // Rounded as a decimal before it becomes a double, so 12.344 in a field with
                    // two decimals is handed over as 12.34.
                    put(row[i], missing ? 0.0 : db::asDecimal(v).round(f.decimals).toDouble());
                    break;
                case db::FieldType::Integer:
                case db::FieldType::Logical:
                    // Logical fields reach the layout as integers like the others, with a missing
                    // one as 0.
                    put(row[i], missing ? qlonglong(0) : qlonglong(db::asInt(v)));
                    break;
                default: {
                    // Text is taken in place when the value holds a string; other kinds go through
                    // asText(). "A01  " comes out as "A01", and text that is empty or missing
                    // takes the shorter way of putEmptyText().
                    const std::string* text = std::get_if<std::string>(&v);
                    if (missing || (text && text->empty()))
                        putEmptyText(row[i]);
                    else
                        row[i] = core::rightTrimmed(text ? QString::fromStdString(*text)
                                                         : QString::fromStdString(db::asText(v)));
                    break;
                }
                }
            }
            return true;
        };
    };
    return std::make_unique<report::PagedRows>(names, count, std::move(open));
}

std::string ReportScreen::outputRows(const db::Dialect& d, const std::string& table,
                                     const QStringList& columns) const
{
    // The bare rowid or ctid is clear here because one table is read. An override that joins other
    // tables has to qualify it with the table's name.
    return "SELECT " + columns.join(QStringLiteral(", ")).toStdString() + " FROM " + table +
           storedOrder(d);
}

core::Message ReportScreen::noRowsMessage() const
{
    return msg::noData;
}

bool ReportScreen::found(db::Connection& c, const std::string& table)
{
    // `table` arrives quoted from scratch(), so it is used as it stands. An absent answer counts
    // as 0 rows.
    return db::asInt(c.scalar("SELECT count(*) FROM " + table).value_or(db::Value{})) > 0;
}

// --- helpers ---------------------------------------------------------------------------

void ReportScreen::andRange(std::string& where, std::vector<db::Value>& params,
                            const db::Dialect& dialect, const std::string& column, int width,
                            const framework::Pchoice_w* range, Bound bound)
{
    // The bounds are passed as typed, without trimming here; `bound` tells keyRange() how to treat
    // them. The condition and its values go into `where` and `params` together, so calls must be
    // made in the order the placeholders are to stand.
    andWhere(where, params,
             keyRange(dialect, column, width, beginText(range), endText(range), bound));
}

QString ReportScreen::beginText(const framework::Pchoice_w* range)
{
    return range->xbeginno()->text();
}

QString ReportScreen::endText(const framework::Pchoice_w* range)
{
    return range->xendno()->text();
}

std::string ReportScreen::isoDate(const QString& typed)
{
    // ISO form is tried first, then the format of the date_type mark. " 2024-05-01 " gives
    // "2024-05-01" whatever that mark says, and text that neither form can read gives an empty
    // string, the same as a blank field.
    const QString t = typed.trimmed();
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid()) {
        const auto parsed = text::parseDate(t, core::markChar(marks::date_type));
        d = parsed ? *parsed : QDate();
    }
    return d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string();
}

std::string ReportScreen::isoDate(const QLineEdit* field)
{
    return isoDate(field->text());
}

// open() asks for the pictures and output() asks again for cQtydec, so both follow the same rule:
// a mark of '3' gives 3, a blank gives 0.
int ReportScreen::qtyDecimals()
{
    return decimalsOf(marks::qty_decimals);
}

int ReportScreen::priceDecimals()
{
    return decimalsOf(marks::price_decimals);
}

int ReportScreen::amountDecimals()
{
    return decimalsOf(marks::amount_decimals);
}

} // namespace memberpos::reports
