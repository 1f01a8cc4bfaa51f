/*
 * Turns a touched set item into sale lines: it reads the set's components, shows them with their
 * quantities and, on confirmation, appends the set's line followed by one line per component. The
 * caller passes a BomaddContext by pointer; the form takes its inputs from there and writes back
 * how many lines it added. The component list is read once in the constructor and used again on
 * confirmation, so the lines come from the same list the grid showed. setComponents and
 * addSetLines work without the dialog.
 */
#include "tiles/bomadd.h"

#include "core/messages.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "framework/formregistry.h"
#include "input/keypad.h"
#include "platform/db/connection.h"
#include "platform/db/view.h"
#include "sale/sale.h"
#include "tiles/thobjps_messages.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace memberpos::tiles {

using text::Decimal;
namespace pm = msg::pics;

namespace {

// The setting is held to 0 to 6 decimals: 8 gives 6, and a negative value gives 0.
int qtyDecimals()
{
    return std::clamp(int(core::settingNumber(core::mark(core::marks::qty_decimals)).toInt()), 0,
                      6);
}

} // namespace

std::vector<BomComponent> setComponents(db::Connection& c, const QString& prodno, bool standardCost)
{
    std::vector<BomComponent> out;
    // The EXISTS test asks for a head row in bom, so bitem rows without one yield an empty list.
    // The LEFT JOIN keeps a component that has no goods row; its name then comes back null and
    // stays empty.
    auto cur = c.query("SELECT b.goodno, g.goodname, b.bomqty, g.cost, g.scost FROM bitem b "
                       "LEFT JOIN goods g ON g.goodno = b.goodno "
                       "WHERE b.prodno = ? AND EXISTS (SELECT 1 FROM bom m WHERE m.prodno = "
                       "b.prodno) ORDER BY b.line_no",
                       {prodno.trimmed().toStdString()});
    while (cur->next()) {
        BomComponent p;
        p.goodno = QString::fromStdString(db::asText(cur->value(0))).trimmed();
        p.goodname = db::isNull(cur->value(1))
                         ? QString()
                         : QString::fromStdString(db::asText(cur->value(1))).trimmed();
        p.bomqty = db::asDecimal(cur->value(2));
        // Column 4 is scost and column 3 is cost, so this choice depends on the order of the
        // SELECT list.
        const db::Value cost = cur->value(standardCost ? 4 : 3);
        p.cost = db::isNull(cost) ? Decimal() : db::asDecimal(cost);
        out.push_back(p);
    }
    return out;
}

void addSetLines(BomaddContext& ctx, const std::vector<BomComponent>& parts, int qtyDecimals)
{
    sale::Sale& sale = *ctx.sale;
    db::View& lines = sale.lines();
    const auto set = [&](const char* f, const db::Value& v) { lines.setValue(f, v, db::Fit::Cut); };
    // The set's own line under the key the tile reserved.
    lines.append();
    set("pkno", ctx.pkno);
    set("line_no", ctx.lineNo);
    set("goodno", ctx.goodno.toStdString());
    set("tradeqty", ctx.quantity);
    set("saleprice", ctx.price);
    set("saleprice2", ctx.price);
    set("cost", ctx.cost);
    set("stax", ctx.stax);
    set("rem", std::string("   "));
    set("bommark", std::int64_t{1});
    ctx.added = 1;
    // New keys start above both the header's highest key and the reserved one, whichever is
    // larger. With imaxno 7 and pkno 8, two components get 9 and 10, and the header ends at 10.
    std::int64_t imaxno =
        std::max<std::int64_t>(db::asInt(sale.header().value("imaxno")), ctx.pkno);
    Decimal lineNo = ctx.lineNo;
    // Each quantity is rounded after multiplying: 3 sets of 0.333 at two decimals give 0.999 and
    // so 1.00, where rounding first would give 0.99. Components carry zero prices because the
    // set's line holds the price.
    for (const BomComponent& p : parts) {
        lines.append();
        ++imaxno;
        lineNo += 1;
        set("pkno", imaxno);
        set("line_no", lineNo);
        set("goodno", p.goodno.toStdString());
        set("tradeqty", (ctx.quantity * p.bomqty).round(qtyDecimals));
        set("saleprice", Decimal());
        set("saleprice2", Decimal());
        set("cost", p.cost);
        set("okind", std::string(ctx.english ? "Attach" : "附"));
        set("prodno", ctx.goodno.toStdString());
        set("gnote15", p.bomqty.toString(qtyDecimals));
        ++ctx.added;
    }
    sale.setHeader("imaxno", imaxno);
    // The set's line is the current one.
    const int key = lines.fieldIndex("pkno");
    // The appends left a component as the current row, so the set's row is found again by its key.
    for (int i = 0; i < lines.rowCount(); ++i)
        if (db::asInt(lines.valueAt(i, key)) == ctx.pkno)
            lines.moveTo(i);
}

Bomadd::Bomadd(const QVariantList& args, QWidget* parent)
    : Stdforms(QStringLiteral("bomadd"), parent)
{
    // Without a usable pointer the form keeps its own empty context, which has neither sale nor
    // connection: it lists no components, and confirming answers 0.
    if (!args.isEmpty() && args.front().canConvert<BomaddContext*>())
        if (auto* c = args.front().value<BomaddContext*>())
            ctx_ = c;
    setWindowTitle(core::text(pm::bomaddTitle));
    pxytype = 5;
    if (ctx_->connection)
        parts_ = setComponents(*ctx_->connection, ctx_->goodno, ctx_->standardCost);
    const int qd = qtyDecimals();

    auto* grid = new QGridLayout(this);
    auto* title = input::keypadTitle(core::text(pm::bomaddTitle), this);
    grid->addWidget(title, 0, 0, 1, 2);
    // One arg call fills all four places, so a percent sign inside a goods name is not taken for a
    // placeholder.
    auto* set = new QLabel(QStringLiteral("%1  %2   %3 %4")
                               .arg(ctx_->goodno, ctx_->goodname, core::text(pm::bomaddQty),
                                    QString::fromStdString(ctx_->quantity.toString(qd))),
                           this);
    set->setObjectName(QStringLiteral("Slabel2"));
    set->setStyleSheet(QStringLiteral("font-size: 18px;"));
    grid->addWidget(set, 1, 0, 1, 2);
    grid_ = new QTableWidget(int(parts_.size()), 4, this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    grid_->setHorizontalHeaderLabels({core::text(pm::colGoodno), core::text(pm::colGoodname),
                                      core::text(pm::colPerSet), core::text(pm::colQty)});
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->verticalHeader()->setDefaultSectionSize(44);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setStyleSheet(QStringLiteral("font-size: 16px;"));
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const BomComponent& p = parts_[i];
        // The last cell uses the same product and rounding as addSetLines, so it shows the
        // quantity the line will carry.
        const QStringList cells{
            p.goodno, p.goodname, QString::fromStdString(p.bomqty.toString(qd)),
            QString::fromStdString((ctx_->quantity * p.bomqty).round(qd).toString(qd))};
        for (int c = 0; c < cells.size(); ++c)
            grid_->setItem(int(i), c, new QTableWidgetItem(cells[c]));
    }
    grid->addWidget(grid_, 2, 0, 1, 2);
    // The OK key stays usable here: confirming adds the set's own line alone and answers 1.
    if (parts_.empty()) {
        auto* none = new QLabel(core::text(pm::bomaddNone), this);
        none->setObjectName(QStringLiteral("Slabel3"));
        grid->addWidget(none, 3, 0, 1, 2);
    }
    auto* ok = new input::KeypadKey(QStringLiteral("keyOk"), core::text(pm::ok), this);
    auto* cancel = new input::KeypadKey(QStringLiteral("keyCancel"), core::text(pm::cancel), this);
    for (QPushButton* b : {static_cast<QPushButton*>(ok), static_cast<QPushButton*>(cancel)})
        b->setFixedHeight(64);
    grid->setRowStretch(2, 1);
    grid->addWidget(ok, 4, 0);
    grid->addWidget(cancel, 4, 1);
    connect(ok, &QAbstractButton::clicked, this, &Bomadd::confirm);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    resize(640, 480);
    start(args);
}

void Bomadd::confirm()
{
    if (ctx_->sale) {
        addSetLines(*ctx_, parts_, qtyDecimals());
    }
    // The answer is the line count as text, set before accept ends the dialog.
    pkeyvalue = QString::number(ctx_->added);
    accept();
}

void registerBomadd()
{
    framework::registerForm(QStringLiteral("bomadd"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Bomadd(args, parent);
                            });
}

} // namespace memberpos::tiles
