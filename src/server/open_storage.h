#pragma once
// The storage a --database argument names.
#include <memory>
#include <string>

#include "server/storage.h"

// "postgresql://..." or "postgres://...": PostgreSQL (a libpq connection URI); anything else
// is the path of a SQLite file, made when missing. nullptr (and *error) when it cannot be opened.
std::unique_ptr<Storage> OpenStorage(const std::string& where, std::string* error);

bool IsPostgresUrl(const std::string& where);
