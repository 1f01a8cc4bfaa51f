/*
 * Builds the widgets and grid columns that the invoice screens have in common. A screen starts
 * with titledLayout and gets back its outer layout; periodShiftFilters and stateOptions then fill
 * a row the caller supplies and return the input widgets in a small struct, to be read later. The
 * widgets created here are children of the passed parent, so the returned pointers last only as
 * long as it does. No state is kept between calls: the amount decimals are read from the settings
 * when a picture is built, the date form each time a date cell is computed.
 */
#include "invoice/form_helpers.h"

#include "core/settings_catalogue.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/stdforms.h"
#include "framework/title_label.h"
#include "invoice/messages.h"
#include "platform/text/rocdate.h"

#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace memberpos::invoice::forms {

QLabel* titleLabel(const core::Message& caption, QWidget* parent)
{
    return framework::titleLabel(core::text(caption), parent);
}

QVBoxLayout* titledLayout(framework::Stdforms* screen, const core::Message& title,
                          const QMargins& margins)
{
    screen->setWindowTitle(core::text(title));
    screen->pxytype = 5;
    screen->setPcondflag(framework::kEditing);
    // Constructing the layout with the screen installs it there, so the screen must not have a
    // layout yet; Qt refuses a second one.
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(margins);
    outer->addWidget(titleLabel(title, screen));
    return outer;
}

QPushButton* picture(const char* name, const core::Message& caption, QWidget* parent)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(64, 44);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a field could
    // then press one.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString amountPicture()
{
    // digitValue() gives -1 for a mark that is no digit, which ends in the whole-number picture
    // just as 0 does.
    const int decimals = core::markChar(core::marks::amount_decimals).digitValue();
    if (decimals <= 0)
        return QString(14, u'9');
    // The point takes one of the 14 positions: 2 decimals give 11 nines, the point and 2 nines.
    return QString(13 - decimals, u'9') + u'.' + QString(decimals, u'9');
}

PeriodShiftFilters periodShiftFilters(QWidget* parent, QHBoxLayout* row, QObject* filter,
                                      int shiftWidth)
{
    PeriodShiftFilters f{};
    f.from = new framework::Getkey(parent);
    f.from->setObjectName(QStringLiteral("xbeginno"));
    f.from->setCaption(core::text(msg::chkrecpFrom));
    f.to = new framework::Getkey(parent);
    f.to->setObjectName(QStringLiteral("xendno"));
    f.to->setCaption(core::text(msg::chkrecpTo));
    for (framework::Getkey* d : {f.from, f.to}) {
        d->text1()->setValueKind(framework::ValueKind::Date);
        d->text1()->setMinimumWidth(110);
        d->text1()->installEventFilter(filter);
        QPushButton* calendar =
            picture(d == f.from ? "fromdateimage" : "todateimage", msg::chkrecpCalendar, parent);
        row->addWidget(d);
        row->addWidget(calendar);
        // The lambda copies the pointer `d`, since `f` is gone once this function returns. With
        // `parent` as context, the connection ends when the parent is destroyed.
        QObject::connect(calendar, &QPushButton::clicked, parent, [d, parent] {
            d->setText(isoText(framework::pickDate(dateOf(d->text()), parent)));
        });
    }
    row->addSpacing(12);
    row->addWidget(new QLabel(core::text(msg::chkrecpShift), parent));
    QLineEdit* shift = f.shift = new QLineEdit(parent);
    shift->setObjectName(QStringLiteral("schname"));
    shift->setReadOnly(true);
    shift->setMinimumWidth(shiftWidth);
    row->addWidget(shift);
    QPushButton* search = picture("schimage", msg::chkrecpSearch, parent);
    row->addWidget(search);
    QObject::connect(search, &QPushButton::clicked, parent, [shift, parent] {
        // A missing answer becomes an empty string and is written like any other, which is how a
        // cancel clears the name.
        shift->setText(framework::openForm(QStringLiteral("seekpossch"), {shift->text()}, parent)
                           .value_or(QString())
                           .trimmed());
    });
    return f;
}

StateOptions stateOptions(QWidget* parent, QHBoxLayout* row)
{
    row->addWidget(new QLabel(core::text(msg::chkrecpState), parent));
    StateOptions o{new QRadioButton(core::text(msg::chkrecpValid), parent),
                   new QRadioButton(core::text(msg::chkrecpVoided), parent)};
    o.valid->setObjectName(QStringLiteral("option1"));
    o.voided->setObjectName(QStringLiteral("option2"));
    // The group makes the two exclusive between themselves, whatever other radio buttons the
    // parent holds. Its ids 1 and 2 match the numbers in the object names.
    auto* group = new QButtonGroup(parent);
    group->addButton(o.valid, 1);
    group->addButton(o.voided, 2);
    o.valid->setChecked(true);
    row->addWidget(o.valid);
    row->addWidget(o.voided);
    row->addStretch(1);
    return o;
}

framework::PickColumn invoiceDateColumn()
{
    // The column names no field of its own; its text comes from `compute`.
    framework::PickColumn date{QString(), QStringLiteral("發票日期"), 110};
    date.compute = [](const framework::PickRow& row) {
        // An empty `tradedate`, or one not in ISO form, gives an invalid date and so a blank cell.
        const QDate d = QDate::fromString(row.text("tradedate"), Qt::ISODate);
        return d.isValid() ? text::formatDate(d, core::markChar(core::marks::date_type))
                           : QString();
    };
    return date;
}

framework::PickColumn amountColumn(const QString& caption, int width)
{
    framework::PickColumn amount{QStringLiteral("taxamount"), caption, width};
    amount.picture = amountPicture();
    return amount;
}

QTableView* listGrid(QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("grid1"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(32);
    return grid;
}

QPushButton* namedButton(const QWidget* form, const char* objectName)
{
    // findChild searches the whole tree below the form, so a button inside a nested control is
    // found too.
    return form->findChild<QPushButton*>(QLatin1String(objectName));
}

} // namespace memberpos::invoice::forms
