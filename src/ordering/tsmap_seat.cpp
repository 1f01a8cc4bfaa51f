#include "ordering/tsmap_seat.h"

#include "framework/formregistry.h"
#include "input/keypadvars.h"
#include "ordering/helpers.h"
#include "ordering/open_order.h"
#include "ordering/tableops.h"
#include "platform/db/view.h"

namespace memberpos::ordering {

namespace {

// The writes of the row through a store: the first layout's row when there is one, else
// the table's slot in its area's row of the second layout.
bool writeRow(TableStore& store, const QString& tableno, const QString& areano,
              const QString& intime, bool seating, long long guests, text::Decimal amount,
              bool printed, QString& error)
{
    const ReadResult first = readTable(store, areano, tableno);
    if (!first.ok) {
        error = first.error;
        return false;
    }
    TableWrite w;
    if (!first.rows.empty()) {
        w.table = "tstable";
        w.set = {{"nowcond", textValue(QString::fromUtf8(kDining))},
                 {"tamount", db::Value{amount}},
                 {"prncond", numberValue(printed ? 1 : 0)}};
        if (seating) {
            w.set.push_back({"intime", textValue(intime)});
            w.set.push_back({"inpeople", numberValue(guests)});
        }
        w.where = tableKey(areano, tableno);
    } else {
        const ReadResult second = readAreaRow(store, areano);
        if (!second.ok) {
            error = second.error;
            return false;
        }
        const int slot = second.rows.empty() ? 0 : slotOf(second.rows.front(), tableno);
        if (slot == 0)
            return true; // a table the maps do not show
        w.table = "tstable2";
        w.set = {{slotColumn("tamo", slot), db::Value{amount}}};
        if (seating) {
            w.set.push_back({slotColumn("ttime", slot), textValue(intime)});
            w.set.push_back({slotColumn("tmqty", slot), numberValue(guests)});
        }
        w.where = {{"areano", textValue(fixedCode(areano, 10))}};
    }
    const WriteResult r = store.write(w);
    if (!r.ok)
        error = r.error;
    return r.ok;
}

} // namespace

void TableSeating::open(const TableOpening& table, bool seating, QWidget* parent)
{
    tableno_ = table.tableno.trimmed();
    areano_ = table.areano.trimmed();
    intime_ = table.intime.trimmed();
    seating_ = seating;
    guests_ = 0;
    if (tableno_.isEmpty() || !seating)
        return;
    input::KeypadVars vars;
    vars.lnTradeqty = text::Decimal(1);
    framework::openForm(
        QStringLiteral("qtyadd"),
        {QVariant::fromValue(&vars), 113, 447, QVariant::fromValue(vars.lnTradeqty)}, parent);
    guests_ = vars.lnTradeqty.isZero() ? 1 : vars.lnTradeqty.round(0).raw() / text::Decimal::kOne;
}

bool TableSeating::allPrinted(db::View& lines)
{
    int field = -1;
    for (int i = 0; i < lines.fieldCount(); ++i)
        if (lines.field(i).name == "prtmark")
            field = i;
    const int rows = lines.rowCount();
    bool printed = rows > 0 && field >= 0;
    for (int r = 0; printed && r < rows; ++r)
        printed = db::asInt(lines.valueAt(r, field)) == 1;
    return printed;
}

bool TableSeating::write(TableStore& store, text::Decimal amount, bool printed,
                         QString* error) const
{
    if (tableno_.isEmpty())
        return true;
    QString why;
    const bool ok =
        writeRow(store, tableno_, areano_, intime_, seating_, guests_, amount, printed, why);
    if (!ok && error)
        *error = why;
    return ok;
}

} // namespace memberpos::ordering
