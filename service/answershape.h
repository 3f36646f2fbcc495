// What the client reads from an answer, checked before anything is shown: a
// table without a column the screens read, or a sign-in record with an unknown
// user type, is a malformed answer rather than zeros and wrong menus.
#pragma once

#include "dataset.h"

#include <QJsonValue>

namespace kestro {

class TSonucBilgisi;

// The columns a table answer of `method` must carry (none for most methods).
QStringList requiredColumns(const char *method);
// Raises ServerError naming the method and the first missing column.
void checkTableShape(const char *method, const DataSet &table);
// Raises ServerError when a record the client reads lacks a field it must carry
// (a left-out field would silently keep its default); null passes.
void checkRecordFields(const char *method, const char *typeName, const QJsonValue &record);
// Raises ServerError when the user type is none of the known ones.
void checkUserType(const char *method, const TSonucBilgisi &user);

} // namespace kestro
