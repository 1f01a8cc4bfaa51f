#include "ordering/open_order.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "ordering/messages.h"
#include "platform/db/session.h"
#include "platform/db/view.h"

#include <QDateTime>

namespace memberpos::ordering {

OpenOrder::OpenOrder(db::Session& session)
    : session_(session), header_(&db::View::open(session, "toutp_v")),
      lines_(&db::View::open(session, "topitem_v"))
{
}

QVariantList OpenOrder::tableArgs(const TableOpening& table)
{
    return {5, 1, table.tableno, table.intime, table.areano, table.opuser, table.addmode};
}

void OpenOrder::open(const QVariantList& args, bool server, QWidget* parent)
{
    server_ = server;
    saved_ = false;
    QString tradeno = args.value(0).toString();
    db::Connection& conn = session_.connection();
    if (args.size() >= 7) {
        table_ = {args.value(2).toString(), args.value(3).toString(), args.value(4).toString(),
                  args.value(5).toString(), args.value(6).toBool()};
        tradeno.clear();
        if (auto v = conn.scalar(
                "SELECT tradeno FROM toutp WHERE deskno = ? ORDER BY tradeno DESC LIMIT 1",
                {db::Value{table_.tableno.toStdString()}}))
            tradeno = QString::fromStdString(db::asText(*v));
    } else {
        table_ = {};
    }
    header_->setParameter(db::Value{tradeno.toStdString()});
    header_->requery();
    new_ = !header_->hasRow();
    seating_.open(table_, new_, parent);
    if (!new_)
        return;
    // A new order: its number from the machine's clock, its table and time.
    if (tradeno.isEmpty())
        tradeno = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszz"));
    const QDateTime now = QDateTime::currentDateTime();
    header_->append();
    header_->setValue("tradeno", db::Value{tradeno.toStdString()}, db::Fit::Cut);
    header_->setValue("deskno", db::Value{table_.tableno.toStdString()}, db::Fit::Cut);
    header_->setValue("tradedate", db::Value{now.date().toString(Qt::ISODate).toStdString()});
    header_->setValue(
        "tradetime",
        db::Value{(table_.intime.isEmpty() ? now.toString(QStringLiteral("HH:mm")) : table_.intime)
                      .toStdString()},
        db::Fit::Cut);
}

bool OpenOrder::save(text::Decimal amount, QString* error)
{
    const bool printed = TableSeating::allPrinted(*lines_);
    try {
        db::SaveTransaction save(session_.connection());
        header_->commit(save);
        lines_->commit(save);
        if (seating_.forTable() && !server_)
            seating_.write(save.connection(), amount, printed);
        save.commit();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    QString why;
    if (seating_.forTable() && server_ &&
        !seating_.writeServer(core::globals()._xconnectionid, amount, printed, &why))
        core::msgbox(core::text(msg::channelFailed));
    saved_ = true;
    new_ = false;
    return true;
}

void OpenOrder::leave()
{
    if (saved_)
        return;
    lines_->revertAll();
    header_->revertAll();
}

} // namespace memberpos::ordering
