#pragma once
// The engine's plan of the statements a program runs, recorded for a check that no screen
// reads a whole large table. Off unless a recorder is set (the test build sets one); the
// connections of both engines then ask their engine for the plan of each statement before
// they run it: EXPLAIN QUERY PLAN on the embedded store, EXPLAIN on the shared one.
#include <string>
#include <string_view>
#include <vector>

namespace memberpos::db {

struct StatementPlan {
    std::string sql;                  // as the code gave it
    std::string plan;                 // the engine's plan, one step a line
    std::vector<std::string> callers; // the functions that ran it, nearest first
};

class PlanRecorder {
public:
    virtual ~PlanRecorder() = default;
    // True when the plan of this statement is wanted (a recorder plans each text once).
    virtual bool wants(const std::string& sql) = 0;
    virtual void record(StatementPlan plan) = 0;
};

// The recorder of the process; nullptr (the default) records nothing.
void setPlanRecorder(PlanRecorder* recorder);
PlanRecorder* planRecorder();

// True for a statement whose plan says something: a read, a change or a removal.
bool hasPlan(std::string_view sql);

// The functions on the stack of the calling thread outside the storage layer, nearest
// first (the program's own symbols; a function of no exported name is left out).
std::vector<std::string> callersOutsideStorage(int most = 4);

} // namespace memberpos::db
