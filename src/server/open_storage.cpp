#include "server/open_storage.h"

#include "server/postgres_storage.h"
#include "server/sqlite_storage.h"

bool IsPostgresUrl(const std::string& where) {
  return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Storage> OpenStorage(const std::string& where, std::string* error) {
  if (IsPostgresUrl(where)) return OpenPostgresStorage(where, error);
  return OpenSqliteStorage(where, error);
}
