#pragma once

#include <QString>

namespace tavrune {

// Meeting codes come from outside (a link, a reply): only letters, digits
// and "-" name a meeting, anything else is refused before it reaches a path
// or a settings key.
bool isMeetingCode(const QString& code);

// One path segment as literal text: "/", "?", "#" and "." cannot change
// which path is asked for.
QString meetingPathSegment(const QString& text);

// The link a guest opens: the web app base, "/#/j/" and the code.
QString meetingLink(const QString& webBase, const QString& code);

}  // namespace tavrune
