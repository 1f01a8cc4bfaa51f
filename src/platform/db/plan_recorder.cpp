/*
 * Keeps the process-wide pointer to the plan recorder, tells by the first word whether a statement
 * is worth planning, and walks the stack to name the program functions behind it. The recorder is
 * not owned here, so it must outlive the time it is set.
 */
#include "platform/db/plan_recorder.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace memberpos::db {

namespace {

std::atomic<PlanRecorder*> current{nullptr};

// Only the SQL side is raised to upper case, so the word must be given in capitals. The match must
// end at a character that is no letter or digit: "selected" is not SELECT.
bool startsWithWord(std::string_view sql, std::string_view word)
{
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    if (sql.size() - i < word.size())
        return false;
    for (std::size_t j = 0; j < word.size(); ++j)
        if (std::toupper(static_cast<unsigned char>(sql[i + j])) != word[j])
            return false;
    return sql.size() == i + word.size() ||
           !std::isalnum(static_cast<unsigned char>(sql[i + word.size()]));
}

std::string demangled(const char* name)
{
    int status = 0;
    // The demangler allocates with malloc, hence free as the deleter; a name it refuses is
    // returned as it stands.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

} // namespace

void setPlanRecorder(PlanRecorder* recorder)
{
    current.store(recorder);
}

PlanRecorder* planRecorder()
{
    return current.load(std::memory_order_relaxed);
}

bool hasPlan(std::string_view sql)
{
    if (startsWithWord(sql, "SELECT") || startsWithWord(sql, "WITH") ||
        startsWithWord(sql, "UPDATE") || startsWithWord(sql, "DELETE"))
        return true;
    // An insert reads only when it takes its rows from a query.
    return startsWithWord(sql, "INSERT") && sql.find("SELECT") != std::string_view::npos;
}

std::vector<std::string> callersOutsideStorage(int most)
{
    void* frames[64];
    const int n = backtrace(frames, 64);
    std::vector<std::string> out;
    // Frame 0 is this function itself, so the walk starts at 1.
    for (int i = 1; i < n && int(out.size()) < most; ++i) {
        Dl_info info{};
        if (!dladdr(frames[i], &info) || !info.dli_sname)
            continue;
        const std::string name = demangled(info.dli_sname);
        if (name.rfind("memberpos::db::", 0) == 0 || name.rfind("std::", 0) == 0 ||
            name.find("memberpos::") == std::string::npos)
            continue;
        // Neighbouring repeats are merged, so direct recursion takes one place of the limit.
        if (out.empty() || out.back() != name)
            out.push_back(name);
    }
    return out;
}

} // namespace memberpos::db
