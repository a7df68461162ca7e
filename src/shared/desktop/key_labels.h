#pragma once

#include <QString>

#include <optional>

namespace tavrune {

// Between the toolkit's keys and the logical key ids that stored bindings
// use. The display name is what AppSettings::keyLabelLookup answers.
QString logicalKeyLabel(qint64 keyId);
// The logical key id of a Qt key (as a key event reports it), or none.
std::optional<qint64> logicalKeyIdFromQtKey(int qtKey, const QString& text = {});

}  // namespace tavrune
