#pragma once

#include <QStringList>
#include <QUrl>

namespace tavrune {

// The launch link among the command-line arguments (the operating system
// hands a "tavrune:" or web link over as a bare argument): the first bare
// argument that is a valid "tavrune", "http" or "https" URL; values of
// "--flag value" options are skipped. Empty when there is none. Only its
// "invite" and "ref" query values are ever read.
QUrl launchUrlFromArguments(const QStringList& arguments);

}  // namespace tavrune
