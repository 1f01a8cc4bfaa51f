#pragma once
// A set of open tables: each form has a Session that owns what it opens (views,
// cursors, temporary cursors) and its run-time options, and closes all of them when the
// form closes. Every session of the process shares the one process connection.
#include "platform/db/connection.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace memberpos::db {

// Something a session owns; closing it is destroying it.
class SessionResource {
public:
    virtual ~SessionResource();
};

class Session {
public:
    // A session on the process connection.
    Session();
    explicit Session(Connection& connection);
    ~Session(); // closes every resource, the last opened first
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Connection& connection() const { return connection_; }

    // Keeps a resource under a name (not case-sensitive); one already held under that
    // name is closed first. Returns the resource.
    template <class T> T& add(const std::string& name, std::unique_ptr<T> resource)
    {
        T& ref = *resource;
        addResource(name, std::move(resource));
        return ref;
    }
    SessionResource* find(const std::string& name) const;
    template <class T> T* get(const std::string& name) const
    {
        return dynamic_cast<T*>(find(name));
    }
    // Closes one resource; false when none has that name.
    bool close(const std::string& name);
    void closeAll();
    std::vector<std::string> names() const; // in the order they were opened

    // A temporary cursor of this session: a temporary table with the given fields that is
    // dropped when the session closes it. Returns the table name to use in SQL.
    std::string createTempCursor(const std::string& name, const std::vector<FieldDef>& fields);

    // Run-time options of the form (name -> value); empty when unset.
    void setOption(const std::string& name, const std::string& value);
    std::string option(const std::string& name) const;

private:
    void addResource(const std::string& name, std::unique_ptr<SessionResource> resource);

    Connection& connection_;
    std::vector<std::pair<std::string, std::unique_ptr<SessionResource>>> resources_;
    std::map<std::string, std::string> options_;
};

// A temporary cursor for one piece of work: made in the session, closed when the piece
// is done, whatever way it ends. A close that fails is let go: the table belongs to the
// connection and goes with it at the latest.
class ScopedTempCursor {
public:
    ScopedTempCursor(Session& session, const std::string& name, const std::vector<FieldDef>& fields)
        : session_(session), name_(session.createTempCursor(name, fields))
    {
    }
    ~ScopedTempCursor()
    {
        try {
            session_.close(name_);
        } catch (...) {
        }
    }
    ScopedTempCursor(const ScopedTempCursor&) = delete;
    ScopedTempCursor& operator=(const ScopedTempCursor&) = delete;
    // The table name to use in SQL.
    const std::string& name() const { return name_; }

private:
    Session& session_;
    std::string name_;
};

// The process connection that every session uses. defaultConnection() throws
// DbError(Connection) while none is set.
Connection& defaultConnection();
bool hasDefaultConnection();
void setDefaultConnection(std::unique_ptr<Connection> connection);

} // namespace memberpos::db
