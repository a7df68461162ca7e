#pragma once

#include <QString>

#include "core/router/pending_codes.h"

namespace tavrune {

// One path segment as literal text: "/", "?", "#" and "." cannot change
// which path is asked for.
QString meetingPathSegment(const QString& text);

// The link a guest opens: the web app base, "/#/j/" and the code.
QString meetingLink(const QString& webBase, const QString& code);

}  // namespace tavrune
