#pragma once
// A file of the embedded store that the engine cannot read as a database (damaged, cut
// short, or a file of another kind). The layer that tells the user names the file.
#include "platform/db/connection.h"

#include <string>
#include <utility>

namespace memberpos::db {

class DatabaseFileError : public DbError {
public:
    DatabaseFileError(std::string file, const std::string& detail)
        : DbError(Kind::Connection, "the file " + file + " is not a readable database: " + detail),
          file_(std::move(file))
    {
    }
    const std::string& file() const { return file_; }

private:
    std::string file_;
};

} // namespace memberpos::db
