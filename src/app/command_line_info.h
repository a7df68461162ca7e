#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrune {

// The informational options "--help" (also "-h") and "--version"
// ("-v"): the text to print instead of starting, or none to start normally.
// The other options keep their own readers (the service addresses, the
// screenshot and the launch link); unknown options are no reason to stop.
std::optional<QString> commandLineInfo(const QStringList& arguments);

}  // namespace tavrune
