#pragma once
// The storage classes a header names by pointer or reference, declared once so the header
// needs none of their own headers.

namespace memberpos::db {
class Connection;
class Cursor;
class Dialect;
class LockManager;
class OpenTable;
class SaveTransaction;
class Session;
class StatusSink;
class TableSet;
class Transaction;
class View;
struct DatabaseDef;
struct FieldDef;
struct StoreConfig;
struct TableDef;
} // namespace memberpos::db
