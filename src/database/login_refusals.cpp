#include "database/login_refusals.h"

#include "core/blanks.h"
#include "database/sys_tables.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"

#include <QDateTime>
#include <QTimeZone>
#include <functional>
#include <stdexcept>

namespace memberpos::database {

namespace {

constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss.zzz";

std::string logno(const QString& account)
{
    QString key = core::rightTrimmed(account);
    return key.toStdString();
}

std::string timeText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())
        .toString(QLatin1String(kTimeFormat))
        .toStdString();
}

qint64 timeOf(const std::string& text)
{
    QDateTime t = QDateTime::fromString(QString::fromStdString(text), QLatin1String(kTimeFormat));
    if (!t.isValid())
        return 0;
    t.setTimeZone(QTimeZone::utc());
    return t.toMSecsSinceEpoch();
}

class StoredRefusals final : public core::LoginRefusalStore {
public:
    explicit StoredRefusals(std::function<db::Connection*()> connection)
        : connection_(std::move(connection))
    {
    }

    std::optional<Entry> read(const QString& account) override
    {
        db::Connection& c = ready();
        auto cur = c.query("SELECT refusals, lastat FROM loginrefusal WHERE logno = ?",
                           {db::Value{logno(account)}});
        if (!cur->next())
            return std::nullopt;
        return Entry{int(db::asInt(cur->value(0))), timeOf(db::asText(cur->value(1)))};
    }

    void write(const QString& account, const Entry& entry) override
    {
        db::Connection& c = ready();
        const std::vector<db::Value> values{db::Value{std::int64_t(entry.refusals)},
                                            db::Value{timeText(entry.last)},
                                            db::Value{logno(account)}};
        db::Transaction tx(c);
        if (c.exec("UPDATE loginrefusal SET refusals = ?, lastat = ? WHERE logno = ?", values) == 0)
            c.exec("INSERT INTO loginrefusal (refusals, lastat, logno) VALUES (?, ?, ?)", values);
        tx.commit();
    }

    void clear(const QString& account) override
    {
        db::Connection& c = ready();
        c.exec("DELETE FROM loginrefusal WHERE logno = ?", {db::Value{logno(account)}});
    }

private:
    db::Connection& ready()
    {
        db::Connection* c = connection_();
        if (!c)
            throw std::runtime_error("no store is open");
        // A store of an earlier version gets the table here, once a connection: the wait
        // is looked up as the account is typed.
        if (c != ensured_) {
            ensureSysTables(*c);
            ensured_ = c;
        }
        return *c;
    }

    std::function<db::Connection*()> connection_;
    db::Connection* ensured_ = nullptr;
};

} // namespace

std::shared_ptr<core::LoginRefusalStore> loginRefusalStore(db::Connection& connection)
{
    return std::make_shared<StoredRefusals>([&connection] { return &connection; });
}

std::shared_ptr<core::LoginRefusalStore> defaultLoginRefusalStore()
{
    return std::make_shared<StoredRefusals>(
        [] { return db::hasDefaultConnection() ? &db::defaultConnection() : nullptr; });
}

} // namespace memberpos::database
