#include "framework/fpointer.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/fieldbinder.h"
#include "framework/messages.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QToolButton>

#include <vector>

namespace memberpos::framework {

namespace marks = core::marks;

namespace {

// The mark travels with the button, so a refusal needs no list of buttons beside it and ends with
// the button.
constexpr const char* kRefusedProperty = "memberposRefused";

// Rights test of a button as the focus enters it.
class FocusRightsTest : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) {
            auto* b = qobject_cast<QAbstractButton*>(watched);
            const QVariant pos = b ? b->property(kRightsPositionProperty) : QVariant();
            // A button without the position property passes untested; addToolbarButton sets it
            // only for a right other than 0. A button that stands in no form passes too, as there
            // are no rights to ask.
            if (b && pos.isValid() && core::markChar(marks::rights_check) == QLatin1Char('1')) {
                const Stdforms* f = formOf(b);
                if (f && !f->granted(pos.toInt())) {
                    refuseToolbarButton(b);
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

// Negative, zero or positive as a sorts before, with or after b. Two texts, two decimals or two
// integers are compared as such; a mixed pair, say an integer with a decimal, is compared by its
// text forms and so not by size.
int compareFieldValues(const db::Value& a, const db::Value& b)
{
    if (const auto* x = std::get_if<std::string>(&a))
        if (const auto* y = std::get_if<std::string>(&b))
            return text::machineCompare(*x, *y);
    if (const auto* x = std::get_if<db::Decimal>(&a))
        if (const auto* y = std::get_if<db::Decimal>(&b))
            return *x < *y ? -1 : (*y < *x ? 1 : 0);
    if (const auto* x = std::get_if<std::int64_t>(&a))
        if (const auto* y = std::get_if<std::int64_t>(&b))
            return *x < *y ? -1 : (*x > *y ? 1 : 0);
    return text::machineCompare(db::asText(a), db::asText(b));
}

// Whether the view's order begins with the field, so a keyed seek finds a row by it.
bool ordersBy(const db::View& view, int field)
{
    const auto& order = view.def().order;
    return field >= 0 && !order.empty() && view.fieldIndex(order.front()) == field;
}

int locateRow(db::View& view, int field, const db::Value& value)
{
    if (field < 0)
        return -1;
    if (ordersBy(view, field))
        return view.seek({value}) && compareFieldValues(view.value(field), value) == 0
                   ? view.position()
                   : -1;
    const int rows = view.rowCount();
    for (int i = 0; i < rows; ++i)
        if (compareFieldValues(view.valueAt(i, field), value) == 0)
            return i;
    return -1;
}

int rowOfKey(db::View& view, const char* field, std::int64_t key)
{
    const int f = view.fieldIndex(field);
    const int n = view.rowCount();
    for (int i = 0; i < n; ++i)
        if (db::asInt(view.valueAt(i, f)) == key)
            return i;
    return -1;
}

QToolButton* makeToolbarButton(QWidget* parent, const char* name, const QString& picture,
                               QStyle::StandardPixmap fallback)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Tab reaches the button, but a mouse click does not move the focus, so the control that had
    // it keeps it while the button works.
    b->setFocusPolicy(Qt::TabFocus);
    b->setAutoRaise(false);
    b->setIconSize(QSize(24, 24));
    b->setMinimumSize(60, 52);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const QString path = QDir(core::workDir()).filePath(QStringLiteral("jpg/") + picture);
    // With an empty working folder the path would be relative and looked up in the current
    // directory of the process, so that case goes straight to the style's icon.
    if (!core::workDir().isEmpty() && QFile::exists(path))
        b->setIcon(QIcon(path));
    else
        b->setIcon(b->style()->standardIcon(fallback));
    return b;
}

void setToolbarCaption(QAbstractButton* button, const QString& text, QChar key,
                       const QString& tooltip)
{
    // The access key is shown after the caption, underlined; Alt with it presses the
    // button (QAbstractButton makes the shortcut from the mnemonic).
    button->setText(text + QStringLiteral("(&") + key + QLatin1Char(')'));
    button->setToolTip(tooltip);
}

void setToolbarCaption(QAbstractButton* button, const ToolbarButtonSpec& spec)
{
    const QString text = core::text({spec.chinese, spec.english});
    const QString tip = spec.tipChinese ? core::text({spec.tipChinese, spec.tipEnglish}) : text;
    setToolbarCaption(button, text, QLatin1Char(spec.key), tip);
}

QToolButton* addToolbarButton(QWidget* parent, QBoxLayout* row, const ToolbarButtonSpec& spec)
{
    QToolButton* b =
        makeToolbarButton(parent, spec.name, QString::fromUtf8(spec.picture), spec.fallback);
    setToolbarCaption(b, spec);
    if (spec.right) {
        b->setProperty(kRightsPositionProperty, spec.right);
        installFocusRightsTest(b);
    }
    row->addWidget(b);
    return b;
}

// Null is ignored. The wish to enable is combined with the refusal mark, so callers can switch a
// whole row of buttons without asking about rights first.
void setToolbarButtonEnabled(QAbstractButton* button, bool enabled)
{
    if (!button)
        return;
    button->setEnabled(enabled && !isRefused(button));
}

void refuseToolbarButton(QAbstractButton* button)
{
    button->setProperty(kRefusedProperty, true);
    button->setEnabled(false);
    button->setVisible(false);
}

bool isRefused(const QAbstractButton* button)
{
    return button->property(kRefusedProperty).toBool();
}

void refuseUngranted(const Stdforms& form, const QWidget* toolbar)
{
    for (QAbstractButton* b : toolbar->findChildren<QAbstractButton*>()) {
        const QVariant pos = b->property(kRightsPositionProperty);
        if (pos.isValid() && !form.granted(pos.toInt()))
            refuseToolbarButton(b);
    }
}

void installFocusRightsTest(QAbstractButton* button)
{
    // One filter serves all the buttons: it holds no state and finds the button in the watched
    // argument. It is made on the first call and belongs to qApp, so the application object must
    // exist by then.
    static FocusRightsTest* filter = [] {
        auto* f = new FocusRightsTest(qApp);
        return f;
    }();
    button->installEventFilter(filter);
}

// --- the navigator -----------------------------------------------

namespace {

// The order here is the order on screen. The rights position is 0 throughout, so the focus test is
// not installed on these buttons.
const ToolbarButtonEntry<Fpointer> kNavigatorButtons[] = {
    {&Fpointer::topbtn,
     {"topbtn", "kvtop.bmp", QStyle::SP_MediaSkipBackward, 0, "首筆", " Top", 'I', "最前一筆",
      "Top data"},
     &Fpointer::topClick},
    {&Fpointer::backbtn,
     {"backbtn", "kvback.bmp", QStyle::SP_MediaSeekBackward, 0, "上筆", "Back", 'J', "上筆",
      "Back data"},
     &Fpointer::backClick},
    {&Fpointer::nextbtn,
     {"nextbtn", "kvnext.bmp", QStyle::SP_MediaSeekForward, 0, "下筆", "Next", 'K', "下筆",
      "Next data"},
     &Fpointer::nextClick},
    {&Fpointer::endbtn,
     {"endbtn", "kvend.bmp", QStyle::SP_MediaSkipForward, 0, "尾筆", " End", 'L', "最後一筆",
      " End data"},
     &Fpointer::endClick},
    {&Fpointer::browbtn,
     {"browbtn", "kvbrowse.bmp", QStyle::SP_DirOpenIcon, 0, "瀏灠", "Brow", 'M', "瀏灠",
      "Brower data"},
     &Fpointer::browClick},
};

} // namespace

Fpointer::Fpointer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fpointer1"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1); // border width 1
    row->setSpacing(2);
    addToolbarButtons(this, row, kNavigatorButtons);
    init();
}

// Must run after addToolbarButtons, which fills browbtn. Refusing the button, rather than just
// disabling it, keeps it away when setAllEnabled(true) is called later.
void Fpointer::init()
{
    if (core::markChar(marks::hide_browse_button) == QLatin1Char('!'))
        refuseToolbarButton(browbtn);
}

Stdforms* Fpointer::form() const
{
    return formOf(this);
}

QString Fpointer::masterName() const
{
    Stdforms* f = form();
    return (f && f->views().declared() ? f->views().master : ptablename).trimmed();
}

QString Fpointer::mainKey() const
{
    Stdforms* f = form();
    return (f && f->views().declared() ? f->views().key : pmainkey).trimmed();
}

bool Fpointer::requeriesBeforeMove() const
{
    Stdforms* f = form();
    if (!f || !f->views().declared())
        return pviewdbf;
    return f->session().connection().view(masterName().toLower().toStdString()) != nullptr;
}

QStringList Fpointer::itemNames() const
{
    Stdforms* f = form();
    if (f && f->views().declared())
        return f->views().lines;
    QStringList out;
    if (potom)
        for (const QString& name : pitemtables)
            if (!name.trimmed().isEmpty())
                out.append(name.trimmed());
    return out;
}

db::View* Fpointer::masterView() const
{
    Stdforms* f = form();
    const QString name = masterName();
    if (!f || name.isEmpty())
        return nullptr;
    return f->session().get<db::View>(name.toLower().toStdString());
}

void Fpointer::onoffbtn(int mode)
{
    switch (mode) {
    case 1:
        setToolbarButtonEnabled(topbtn, false);
        setToolbarButtonEnabled(backbtn, false);
        setToolbarButtonEnabled(nextbtn, true);
        setToolbarButtonEnabled(endbtn, true);
        break;
    case 2:
        setToolbarButtonEnabled(topbtn, true);
        setToolbarButtonEnabled(backbtn, true);
        setToolbarButtonEnabled(nextbtn, false);
        setToolbarButtonEnabled(endbtn, false);
        break;
    case 3:
        for (QToolButton* b : {topbtn, backbtn, nextbtn, endbtn})
            setToolbarButtonEnabled(b, true);
        break;
    default:
        break;
    }
}

// Enabling ignores where the current row stands: all four moves are offered until the next
// onoffbtn call narrows them.
void Fpointer::setAllEnabled(bool enabled)
{
    for (QToolButton* b : {topbtn, backbtn, nextbtn, endbtn, browbtn})
        setToolbarButtonEnabled(b, enabled);
}

void Fpointer::ringBell()
{
    QApplication::beep();
    emit bellRang();
}

namespace {
void showEndBox(const core::Message& m)
{
    core::msgbox(core::text(m), core::text(core::msg::titleInfo));
}
} // namespace

Fpointer::Reentry Fpointer::reenterByKey(db::View& master)
{
    const std::string key = mainKey().toLower().toStdString();
    const int field = master.fieldIndex(key);
    const bool hadRow = master.hasRow();
    db::Value remembered = field >= 0 ? master.value(field) : db::Value{std::string()};
    master.requery();
    if (field < 0)
        return Reentry::NoRowBefore;
    if (ordersBy(master, field)) {
        // The first row at or after the remembered key, by a keyed seek.
        const bool any = master.seek({remembered});
        const bool same = any && compareFieldValues(master.value(field), remembered) == 0;
        reentryRow_ = any ? master.position() : -1;
        if (!hadRow)
            return Reentry::NoRowBefore;
        return same ? Reentry::SameRow : Reentry::RowGone;
    }
    const int rows = master.rowCount();
    int found = -1;
    bool present = false;
    for (int i = 0; i < rows; ++i) {
        const int c = compareFieldValues(master.valueAt(i, field), remembered);
        if (c == 0)
            present = true;
        if (found < 0 && c >= 0)
            found = i;
        if (found >= 0 && (present || c > 0))
            break;
    }
    reentryRow_ = found;
    if (found >= 0)
        master.moveTo(found);
    if (!hadRow)
        return Reentry::NoRowBefore;
    return present ? Reentry::SameRow : Reentry::RowGone;
}

void Fpointer::detailStep()
{
    Stdforms* f = form();
    if (!f)
        return;
    std::vector<db::View*> details;
    for (const QString& name : itemNames())
        if (auto* v = f->session().get<db::View>(name.toLower().toStdString()))
            details.push_back(v);
    // Re-running a view leaves it on its first row.
    for (db::View* v : details)
        v->requery();
}

void Fpointer::finishMove()
{
    if (Stdforms* f = form())
        f->binder().show();
    emit refreshRequested();
    if (Stdforms* f = form())
        f->update();
}

void Fpointer::topClick()
{
    db::View* master = masterView();
    if (!master)
        return;
    if (requeriesBeforeMove())
        master->requery();
    if (!master->first()) {
        core::msgbox(core::text(msg::noRowsAtEnd));
        return;
    }
    onoffbtn(1);
    detailStep();
    finishMove();
}

void Fpointer::endClick()
{
    db::View* master = masterView();
    if (!master)
        return;
    if (requeriesBeforeMove())
        master->requery();
    if (!master->last()) {
        core::msgbox(core::text(msg::noRowsAtEnd));
        return;
    }
    onoffbtn(2);
    detailStep();
    finishMove();
}

void Fpointer::backClick()
{
    db::View* master = masterView();
    if (!master)
        return;
    int at = master->position();
    if (requeriesBeforeMove() && !mainKey().isEmpty()) {
        reenterByKey(*master);
        at = reentryRow_;
    }
    if (master->empty()) {
        showEndBox(msg::noRows);
        return;
    }
    if (at < 0) {
        // The current row and every row after it are gone: the row before them is the
        // last one.
        master->last();
        onoffbtn(3);
    } else if (at == 0 || !master->moveTo(at - 1)) {
        // After a seek the position does not count from the first row: the step back
        // itself finds that there is none.
        ringBell();
        showEndBox(msg::atFirstRow);
        master->first();
        onoffbtn(1);
    } else {
        onoffbtn(3);
    }
    detailStep();
    finishMove();
}

void Fpointer::nextClick()
{
    db::View* master = masterView();
    if (!master)
        return;
    int at = master->position();
    Reentry reentry = Reentry::SameRow;
    if (requeriesBeforeMove() && !mainKey().isEmpty()) {
        reentry = reenterByKey(*master);
        at = reentryRow_;
    }
    if (master->empty()) {
        ringBell();
        showEndBox(msg::noRows);
        return;
    }
    const auto atTheEnd = [&] {
        ringBell();
        master->last();
        showEndBox(msg::atLastRow);
        onoffbtn(2);
    };
    if (at >= 0 && reentry == Reentry::RowGone) {
        // The current row was removed elsewhere: the row found in its place is the next
        // one, so the move stops there instead of stepping over it.
        master->moveTo(at);
        onoffbtn(3);
    } else if (at < 0 || !master->moveTo(at + 1)) {
        // No row at or after the current one is left, or none after it.
        atTheEnd();
    } else {
        onoffbtn(3);
    }
    detailStep();
    finishMove();
}

} // namespace memberpos::framework
