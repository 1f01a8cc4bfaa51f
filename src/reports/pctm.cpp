/*
 * Collects filters for a member list on one screen and turns them into a single INSERT ... SELECT.
 * The constructor builds the inputs, and the two pick methods write their answers into those
 * inputs. The fill step reads them back, adding a condition and a bound value for the address,
 * kind and salesperson only when they are not blank. The output values are taken from the same
 * inputs, so a printed heading describes the rows only while the inputs stay as they were at the
 * fill.
 */
#include "reports/pctm.h"

#include "core/msgbox.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/rangefields.h"
#include "framework/showgrid.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "reports/distinct_pick.h"
#include "reports/keyrange.h"
#include "reports/listfields.h"
#include "reports/messages.h"
#include "touchkit/form_parts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>

namespace memberpos::reports {

namespace {

// Used for the range input, for the padded bounds in the query and for the printed bounds, so all
// three cut a member code at the same place.
constexpr int kCtmnoWidth = 10;

ReportSetup pctmSetup()
{
    return directReport(QStringLiteral("pctm"), msg::pctmCaption, msg::pctmTitle, 0,
                        QStringLiteral("rpctm"), 900);
}

// Text that a stored column contains: bound, never part of the statement.
std::string containsText(const db::Dialect& d, const std::string& column)
{
    // Both functions give a position counted from 1, and 0 when the text is absent, so > 0 means
    // found. Unlike LIKE, a typed % or _ is an ordinary character here. The caller must add
    // exactly one value for the question mark.
    return d.engine() == db::Engine::Sqlite ? "instr(" + column + ", ?) > 0"
                                            : "strpos(" + column + ", ?) > 0";
}

} // namespace

Pctm::Pctm(QWidget* parent, const QVariantList& args) : ReportScreen(pctmSetup(), parent)
{
    // The report's fields start as all of the ctm table's own, so a column added there reaches the
    // report without a change here. The two fields appended next have no source in ctm; fill
    // supplies them by name.
    fields_ = tableFieldDefinitions(session().connection(), "ctm");
    fields_ << QStringLiteral("salesname C(10)") << QStringLiteral("idno1 C(10)");
    members = addCodeRange("pchoice_w1", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn",
                           "seekctm", kCtmnoWidth);

    address = new framework::Getkey(this);
    address->setObjectName(QStringLiteral("getkey1"));
    address->setCaption(QStringLiteral("地　　址"));
    address->setLabelWidth(96);
    address->text1()->setMaxLength(60);
    address->text1()->setMinimumHeight(40);
    addressPick = touchkit::image(this, "addrimage", "search2.png", msg::pick);
    addressPick->setFixedSize(64, 44);
    addFilterRow(address, addressPick, nullptr);

    // The pick button comes back through the last argument, so this must run before kindPick is
    // connected below.
    kind = addText("ctmkname", QStringLiteral("類　　別"), 20, &kindPick);

    auto* salesRow = new QWidget(this);
    auto* sl = new QHBoxLayout(salesRow);
    sl->setContentsMargins(0, 0, 0, 0);
    salesno = new framework::Fgetkey(salesRow);
    salesno->setObjectName(QStringLiteral("fgetkey1"));
    salesno->setCaption(QStringLiteral("業務代號"));
    salesno->setLookup(QStringLiteral("sales"), QStringLiteral("salesno"), QStringLiteral("salesn"),
                       QStringLiteral("seeksales"));
    salesno->text1()->setMaxLength(10);
    salesno->setMinimumHeight(40);
    salesname = new QLineEdit(salesRow);
    salesname->setObjectName(QStringLiteral("salesname"));
    // Display only: the query filters on the code in salesno and does not look at this name.
    salesname->setReadOnly(true);
    salesname->setFocusPolicy(Qt::NoFocus);
    salesname->setMinimumHeight(40);
    sl->addWidget(salesno, 1);
    sl->addWidget(salesname, 1);
    salesPick = touchkit::image(this, "salesimage", "search2.png", msg::pick);
    salesPick->setFixedSize(64, 44);
    addFilterRow(salesRow, salesPick, nullptr);

    printType = addOptions("opkey1", QStringLiteral("列印方式"),
                           {QStringLiteral("一般"), QStringLiteral("地址")});

    connect(kindPick, &QToolButton::clicked, this, [this] {
        pickDistinctInto(this, kind, QStringLiteral("ctm"), QStringLiteral("ctmkname"),
                         QStringLiteral("lookctmkname"), true);
    });
    connect(addressPick, &QToolButton::clicked, this, &Pctm::pickAddress);
    connect(salesPick, &QToolButton::clicked, this, &Pctm::pickSalesperson);
    // Comes last because fields_ and the input pointers must be set first; several of those
    // pointers have no initial value in the class.
    open(args);
}

void Pctm::pickAddress()
{
    const QString answer =
        framework::answerOf(framework::openForm(QStringLiteral("getaddr"), {}, this));
    // The picked piece is added after what is already typed, so an address can be built in steps:
    // "台北市" and then "中山路" give "台北市中山路". An empty answer leaves the typed text, trimmed.
    address->setText(address->text().trimmed() + answer.trimmed());
    address->text1()->setFocus(Qt::OtherFocusReason);
    // Puts the cursor at the end without selecting, so further typing continues the address
    // instead of replacing it.
    address->text1()->end(false);
}

void Pctm::pickSalesperson()
{
    const QString answer =
        framework::answerOf(framework::openForm(QStringLiteral("seeksales"), {QString()}, this));
    if (answer.trimmed().isEmpty()) {
        salesname->clear();
    } else {
        salesno->setText(answer.trimmed());
        // The name is looked up from the code just picked, because the picking form answers with
        // the code alone.
        salesname->setText(
            QString::fromStdString(
                db::asText(db::getfldname(session().connection(), answer.trimmed().toStdString(),
                                          "sales", "salesno", "salesname")))
                .trimmed());
    }
    salesno->text1()->setFocus(Qt::OtherFocusReason);
}

void Pctm::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    std::vector<db::Value> params;
    // A condition that is always true lets each filter start with AND, and keeps the statement
    // valid when no filter applies. Values must be added to params in the order their question
    // marks appear in the text.
    std::string where = "1 = 1";
    andRange(where, params, d, "m.ctmno", kCtmnoWidth, members, Bound::Padded);
    const QString addr = address->text().trimmed();
    if (!addr.isEmpty()) {
        where += " AND " + containsText(d, "coalesce(m.addressc, '')");
        params.emplace_back(addr.toStdString());
    }
    // The typed kind is trimmed and the stored one loses its trailing blanks, so padding does not
    // prevent a match. The comparison is otherwise for the whole kind, not a part of it.
    const QString k = kind->text().trimmed();
    if (!k.isEmpty()) {
        where += " AND rtrim(coalesce(m.ctmkname, '')) = ?";
        params.emplace_back(k.toStdString());
    }
    const QString s = salesno->text().trimmed();
    if (!s.isEmpty()) {
        where += " AND coalesce(m.salesno, '') = ?";
        params.emplace_back(s.toStdString());
    }
    const std::string fields = tableFieldNames(c, "ctm").toStdString();
    // Both column lists come from tableFieldNames for ctm, the second with the prefix m., so names
    // and values pair up by position; salesname and idno1 must stay last in both. The left join
    // keeps a member without a matching salesperson and gives an empty name. Rows are inserted in
    // member code order.
    c.exec("INSERT INTO " + table + " (" + fields + ", salesname, idno1) SELECT " +
               tableFieldNames(c, "ctm", QStringLiteral("m.")).toStdString() +
               ", coalesce(s.salesname, ''), '' FROM ctm m LEFT JOIN sales s ON s.salesno = "
               "m.salesno WHERE " +
               where + " ORDER BY " + d.machineOrder("m.ctmno"),
           params);
}

core::Message Pctm::noRowsMessage() const
{
    return msg::nothing;
}

QVariantMap Pctm::outputValues() const
{
    // A blank kind means no filter, so the layout is given "全部" in its place.
    const QString k = kind->text().trimmed();
    return {{QStringLiteral("cBctmno"), beginText(members).left(kCtmnoWidth)},
            {QStringLiteral("cEctmno"), endText(members).left(kCtmnoWidth)},
            {QStringLiteral("cAddrno"), address->text().trimmed()},
            {QStringLiteral("lcCkname"), k.isEmpty() ? QStringLiteral("全部") : k},
            {QStringLiteral("lcSalesno"), salesno->text().trimmed()},
            {QStringLiteral("lnOpkey"), printType->checkedId()},
            {QStringLiteral("lcPtype"), layoutName()}};
}

QString Pctm::layoutName() const
{
    // Only button 2 selects the address layout. Any other state, including no button checked (-1),
    // gives the ordinary one. The name is also passed to the layout as lcPtype.
    return printType->checkedId() == 2 ? QStringLiteral("rpctm1") : QStringLiteral("rpctm");
}

void registerPctm()
{
    framework::registerFormClass<Pctm>(QStringLiteral("pctm"));
}

} // namespace memberpos::reports
