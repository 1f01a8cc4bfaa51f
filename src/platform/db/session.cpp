/*
 * Keeps a session's resources in a list in the order they were opened, and holds the one
 * connection of the process. Names are lower-cased before they are stored or looked up, so "Tmp"
 * and "tmp" are one entry. Closing means destroying: a temporary cursor drops its table through
 * the connection, which must therefore outlive the session.
 */
#include "platform/db/session.h"

#include "platform/db/ddl.h"
#include "platform/db/schema_registry.h"

namespace memberpos::db {

SessionResource::~SessionResource() = default;

namespace {

std::unique_ptr<Connection>& processConnection()
{
    static std::unique_ptr<Connection> connection;
    return connection;
}

class TempCursor final : public SessionResource {
public:
    TempCursor(Connection& c, std::string name) : c_(c), name_(std::move(name)) {}
    ~TempCursor() override
    {
        try {
            dropTempTable(c_, name_);
        } catch (...) {
            // The connection may already be gone with its temporary tables.
        }
    }

private:
    Connection& c_;
    std::string name_;
};

} // namespace

Session::Session() : connection_(defaultConnection()) {}

Session::Session(Connection& connection) : connection_(connection) {}

Session::~Session()
{
    closeAll();
}

void Session::addResource(const std::string& name, std::unique_ptr<SessionResource> resource)
{
    const std::string key = lowerName(name);
    close(key);
    resources_.emplace_back(key, std::move(resource));
}

SessionResource* Session::find(const std::string& name) const
{
    const std::string key = lowerName(name);
    for (const auto& [n, r] : resources_) {
        if (n == key)
            return r.get();
    }
    return nullptr;
}

bool Session::close(const std::string& name)
{
    const std::string key = lowerName(name);
    for (auto it = resources_.begin(); it != resources_.end(); ++it) {
        if (it->first == key) {
            // Take it out first: a resource that closes others of the session on its way
            // out must not find itself half destroyed.
            std::unique_ptr<SessionResource> r = std::move(it->second);
            resources_.erase(it);
            r.reset();
            return true;
        }
    }
    return false;
}

void Session::closeAll()
{
    // The list is checked afresh on each pass and the entry leaves it before its destructor runs,
    // so a resource may close others meanwhile.
    while (!resources_.empty()) {
        std::unique_ptr<SessionResource> r = std::move(resources_.back().second);
        resources_.pop_back();
        r.reset();
    }
}

std::vector<std::string> Session::names() const
{
    std::vector<std::string> out;
    for (const auto& [n, r] : resources_)
        out.push_back(n);
    return out;
}

std::string Session::createTempCursor(const std::string& name, const std::vector<FieldDef>& fields)
{
    std::string key = lowerName(name);
    // An old cursor of this name must go before the new table is made. Left to the close in
    // addResource, its destructor would run after createTempTable and drop the new table, which
    // has the same name.
    close(key);
    createTempTable(connection_, key, fields);
    addResource(key, std::make_unique<TempCursor>(connection_, key));
    return key;
}

void Session::setOption(const std::string& name, const std::string& value)
{
    options_[lowerName(name)] = value;
}

std::string Session::option(const std::string& name) const
{
    auto it = options_.find(lowerName(name));
    // An option set to an empty text reads the same as one never set.
    return it == options_.end() ? std::string{} : it->second;
}

Connection& defaultConnection()
{
    if (!processConnection())
        throw DbError(DbError::Kind::Connection, "the store is not open");
    return *processConnection();
}

bool hasDefaultConnection()
{
    return processConnection() != nullptr;
}

void setDefaultConnection(std::unique_ptr<Connection> connection)
{
    // Destroys the connection held before, and null leaves none set. Sessions keep a plain
    // reference, so those on the old connection must be gone first.
    processConnection() = std::move(connection);
}

} // namespace memberpos::db
