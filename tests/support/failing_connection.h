#pragma once
// A connection that forwards everything to a real one but fails where a test arms it: the
// Nth write (counted over every statement run through it, from 1), or every read once
// `failReads` is set, with the kind of error a store gives.
#include "platform/db/connection.h"

#include <memory>
#include <string>

namespace memberpos::test {

class FailingConnection : public db::Connection {
public:
    explicit FailingConnection(db::Connection& real) : real_(real) {}
    // Owns the connection it forwards to (so it can be the process connection).
    explicit FailingConnection(std::unique_ptr<db::Connection> real)
        : owned_(std::move(real)), real_(*owned_)
    {
    }

    int failAt = 0; // 0: never
    int writes = 0;
    bool failReads = false;
    db::DbError::Kind failure = db::DbError::Kind::Other;
    // The next commit loses its answer (db::CommitUnknown) after the transaction was
    // really committed (Stored) or rolled back (NotStored); then commits answer again.
    enum class LostCommit { No, Stored, NotStored };
    LostCommit loseCommit = LostCommit::No;
    // With it, the store is gone once a commit's answer is lost: reads fail as over a
    // broken connection (failReads) until the test brings the store back, so the save
    // cannot find out in time whether it was stored.
    bool goneAfterLostCommit = false;

    const db::Dialect& dialect() const override { return real_.dialect(); }
    const db::StoreConfig& config() const override { return real_.config(); }
    std::int64_t exec(std::string_view sql, const std::vector<db::Value>& params) override
    {
        countWrite();
        return real_.exec(sql, params);
    }
    std::unique_ptr<db::Cursor> query(std::string_view sql,
                                      const std::vector<db::Value>& params) override
    {
        checkRead();
        return real_.query(sql, params);
    }
    std::unique_ptr<db::Statement> prepare(std::string_view sql) override
    {
        return std::make_unique<Stmt>(*this, real_.prepare(sql));
    }
    void begin() override { real_.begin(); }
    void commit() override
    {
        const LostCommit lose = real_.transactionDepth() == 1 ? loseCommit : LostCommit::No;
        if (lose == LostCommit::No)
            return real_.commit();
        loseCommit = LostCommit::No;
        if (lose == LostCommit::Stored)
            real_.commit();
        else
            real_.rollback();
        if (goneAfterLostCommit) {
            failReads = true;
            failure = db::DbError::Kind::Connection;
        }
        throw db::CommitUnknown("the answer of the commit was lost (test)");
    }
    void rollback() override { real_.rollback(); }
    int transactionDepth() const override { return real_.transactionDepth(); }
    void registerDatabase(const db::DatabaseDef& def) override { real_.registerDatabase(def); }
    const db::TableDef* table(std::string_view name) const override { return real_.table(name); }
    const db::ViewDef* view(std::string_view name) const override { return real_.view(name); }
    std::string databaseOf(std::string_view table) const override
    {
        return real_.databaseOf(table);
    }
    bool tableExists(std::string_view table) override { return real_.tableExists(table); }

private:
    class Stmt : public db::Statement {
    public:
        Stmt(FailingConnection& owner, std::unique_ptr<db::Statement> real)
            : owner_(owner), real_(std::move(real))
        {
        }
        std::int64_t exec(const std::vector<db::Value>& params) override
        {
            owner_.countWrite();
            return real_->exec(params);
        }
        std::unique_ptr<db::Cursor> query(const std::vector<db::Value>& params) override
        {
            owner_.checkRead();
            return real_->query(params);
        }

    private:
        FailingConnection& owner_;
        std::unique_ptr<db::Statement> real_;
    };
    void countWrite()
    {
        ++writes;
        if (failAt > 0 && writes == failAt)
            throw db::DbError(failure, "write refused (test)");
    }
    void checkRead()
    {
        if (failReads)
            throw db::DbError(failure, "read refused (test)");
    }
    std::unique_ptr<db::Connection> owned_;
    db::Connection& real_;
};

} // namespace memberpos::test
