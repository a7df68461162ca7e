/*
 * Turns stored codes into what the user sees: permission bits, presence, activities and linked
 * accounts. Each function compares its code exactly, case included, and has its own answer for
 * codes it doesn't know. Words that depend on the language go through t() by key, while emoji and
 * account names are put together here.
 */
#include "core/format_helpers/labels.h"

#include "core/app_kernel/l10n.h"

namespace tavrune {

// Takes a single bit, not a mask: 3 (1 and 2 together) matches no case and gives "", so a caller
// with a mask must ask for each bit in turn.
QString permLabel(qint64 bit) {
  switch (bit) {
    case 1:
      return t(QStringLiteral("perm_channels"));
    case 2:
      return t(QStringLiteral("perm_messages"));
    case 4:
      return t(QStringLiteral("perm_kick"));
    case 8:
      return t(QStringLiteral("perm_ban"));
    case 16:
      return t(QStringLiteral("perm_roles"));
    case 32:
      return t(QStringLiteral("perm_everyone"));
    case 64:
      return t(QStringLiteral("perm_mute"));
    case 128:
      return t(QStringLiteral("perm_events"));
    case 256:
      return t(QStringLiteral("perm_webhooks"));
    case 512:
      return t(QStringLiteral("perm_view"));
    default:
      return {};
  }
}

QString statusLabel(const QString& presence) {
  if (presence == QLatin1String("online")) return QStringLiteral("🟢 ") + t(QStringLiteral("online"));
  if (presence == QLatin1String("idle")) return QStringLiteral("🟡 ") + t(QStringLiteral("idle"));
  if (presence == QLatin1String("dnd")) return QStringLiteral("🔴 ") + t(QStringLiteral("dnd"));
  if (presence == QLatin1String("invisible")) return QStringLiteral("⚫ ") + t(QStringLiteral("invisible"));
  // Any unknown or empty presence reads as offline. It shares the black dot with invisible, so
  // only the word tells the two apart.
  return QStringLiteral("⚫ ") + t(QStringLiteral("offline"));
}

QString activityLabel(const QString& type, const QString& name) {
  if (name.isEmpty()) return {};
  if (type == QLatin1String("listening")) return QStringLiteral("🎧 ") + t(QStringLiteral("act_listening")) + u' ' + name;
  if (type == QLatin1String("watching")) return QStringLiteral("📺 ") + t(QStringLiteral("act_watching")) + u' ' + name;
  // Every other type, unknown ones included, counts as a game and shows the name without a verb.
  return QStringLiteral("🎮 ") + name;
}

QString connectionTypeLabel(const QString& kind) {
  if (kind == QLatin1String("twitter")) return QStringLiteral("Twitter / X");
  if (kind == QLatin1String("website")) return t(QStringLiteral("website"));
  if (kind.isEmpty()) return {};
  // Only the first letter changes: "steam" becomes "Steam". Kinds whose shown name differs from
  // that need a case of their own above.
  return kind.left(1).toUpper() + kind.mid(1);
}

ConnectionIcon connectionIcon(const QString& kind) {
  struct Entry {
    const char* kind;
    ConnectionIcon icon;
  };
  static constexpr Entry kIcons[] = {
      {"github", ConnectionIcon::code},         {"steam", ConnectionIcon::sportsController},
      {"twitter", ConnectionIcon::atSign},      {"youtube", ConnectionIcon::smartDisplay},
      {"twitch", ConnectionIcon::gamePad},      {"spotify", ConnectionIcon::musicNote},
      {"instagram", ConnectionIcon::camera},    {"reddit", ConnectionIcon::forum},
      {"website", ConnectionIcon::globe},
  };
  for (const Entry& e : kIcons) {
    if (kind == QLatin1String(e.kind)) return e.icon;
  }
  // Kinds missing from the table still get an icon, so a new kind works before it is added there.
  return ConnectionIcon::link;
}

}  // namespace tavrune
