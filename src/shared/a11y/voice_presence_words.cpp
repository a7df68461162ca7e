/*
 * Collects a translated phrase for each flag that holds, in a fixed order, and joins them with
 * commas; with no flag set the result is empty.
 */
#include "shared/a11y/voice_presence_words.h"

#include "core/app_kernel/l10n.h"

#include <QStringList>

namespace tavrune {

QString voicePresenceWords(const VoicePresence& presence) {
  QStringList words;
  if (presence.speaking) words << L10n::t(QStringLiteral("a11y_speaking"));
  if (presence.muted) words << L10n::t(QStringLiteral("a11y_mic_muted"));
  if (presence.deafened) words << L10n::t(QStringLiteral("a11y_deafened"));
  if (presence.mutedForYou) words << L10n::t(QStringLiteral("a11y_muted_for_you"));
  return words.join(QStringLiteral(", "));
}

}  // namespace tavrune
