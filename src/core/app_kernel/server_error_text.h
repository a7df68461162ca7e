#pragma once

#include <QString>

namespace tavrune {

// A translated message for an error text of the service. Known texts (case
// and surrounding blanks ignored) map to their own keys; anything else,
// including a null or empty text, gives `fallbackKey`. The service's own
// wording is never shown.
QString tServerError(const QString& errorText, const QString& fallbackKey = QStringLiteral("error_occurred"));

}  // namespace tavrune
