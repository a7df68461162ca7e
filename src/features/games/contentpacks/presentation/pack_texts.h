#pragma once

#include "features/games/contentpacks/data/pack_records.h"

#include <QString>

namespace tavrune {

// The icon of a pack's kind: a quiz for trivia, a brush for words.
QString packKindIcon(const PackMeta& pack);
// "<count> <unit>", then "  ·  <guild pack>" for a pack shared with a guild.
QString packCountLine(const PackMeta& pack);
// The text of a failed save: the reply's "error" when it has one, else
// "cp_save_failed".
QString packFailureText(const class ContentPackFailure& failure);

}  // namespace tavrune
