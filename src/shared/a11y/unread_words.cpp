/*
 * Turns unread state into translated words and joins them onto a label, leaving out the comma when
 * either side is empty.
 */
#include "shared/a11y/unread_words.h"

#include "core/app_kernel/l10n.h"

namespace tavrune {

QString unreadWords(bool unread, int count, int mentions) {
  // Mentions outrank the count, and the count outranks the bare mark: 3 unread with 2 mentions
  // says only the mentions.
  if (mentions > 0) return L10n::t(QStringLiteral("a11y_mentions")).replace(QStringLiteral("{n}"), QString::number(mentions));
  if (count > 0) return L10n::t(QStringLiteral("a11y_unread_count")).replace(QStringLiteral("{n}"), QString::number(count));
  return unread ? L10n::t(QStringLiteral("a11y_unread")) : QString();
}

QString withWords(const QString& text, const QString& words) {
  if (words.isEmpty()) return text;
  if (text.isEmpty()) return words;
  return text + QStringLiteral(", ") + words;
}

}  // namespace tavrune
