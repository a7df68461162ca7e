#pragma once

#include "core/app_kernel/ordered_map.h"

#include <QStringList>

// Maps are kept in the preferences as text lists of "key=value" entries, so
// the store needs no map type of its own.
namespace tavrune::kv {

QStringList encode(const OrderedMap<QString>& map);
QStringList encode(const OrderedMap<double>& map);

// Splits each entry at its first "="; entries without one, or starting with
// one, are skipped; a later entry with the same key wins.
OrderedMap<QString> decode(const QStringList& entries);
// As decode(); a value that is not a number reads as 1.0 (an unchanged volume).
OrderedMap<double> decodeVolumes(const QStringList& entries);

// The shortest decimal text that reads back to the same value, with ".0" for
// a whole number: 1.0, 0.35.
QString formatReal(double value);

}  // namespace tavrune::kv
