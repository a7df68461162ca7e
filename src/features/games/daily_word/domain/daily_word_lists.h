#pragma once

#include <QtGlobal>

namespace tavrune {

// The word of a day number: the Turkish list for a Turkish interface, the
// English one for every other, at the day number modulo the list's length
// (a non-negative remainder). UTF-8, lower case.
const char* dailyWordAt(qint64 dayNumber, bool turkish);
int dailyWordListSize(bool turkish);

}  // namespace tavrune
