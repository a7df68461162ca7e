#pragma once

#include <QVariant>

#include <optional>

namespace tavrune {

// Readers for host replies: the standard method codec carries integers and
// reals as distinct types, and a reply of the wrong type counts as missing.
std::optional<qint64> nativeInt(const QVariant& value);
// Integers and reals.
std::optional<double> nativeNumber(const QVariant& value);

}  // namespace tavrune
