/*
 * Reads five figures out of the service's reply and turns a card into text to share. The text
 * takes its labels from L10n at the moment of the call, so a string made earlier keeps the wording
 * it was made with.
 */
#include "features/store/wrapped/domain/entities/wrapped_card.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"

#include <QStringList>

namespace tavrune {

WrappedCard WrappedCard::fromJson(const QJsonObject& json) {
  WrappedCard card;
  card.memberSinceDays = json::numberInt(json.value(QStringLiteral("memberSinceDays")));
  card.servers = json::numberInt(json.value(QStringLiteral("servers")));
  card.coinsEarned = json::numberInt(json.value(QStringLiteral("coinsEarned")));
  card.streak = json::numberInt(json.value(QStringLiteral("streak")));
  card.referred = json::numberInt(json.value(QStringLiteral("referred")));
  return card;
}

QString wrappedShareText(const WrappedCard& card) {
  // The emoji strings hold UTF-8 and bring their own trailing space, while the labels are plain
  // Latin table keys. A streak of 7 gives "🔥 7 " followed by the text for wrapped_streak.
  const auto line = [](const char* emoji, qint64 value, const char* label) {
    return QString::fromUtf8(emoji) + QString::number(value) + QLatin1Char(' ') + L10n::t(QString::fromLatin1(label));
  };
  // The figures come in the same order as the tiles on WrappedPage, so the copied text reads like
  // the card.
  const QStringList lines{L10n::t(QStringLiteral("wrapped_heading")) + QStringLiteral(" — Tavrune"),
                          line("🎂 ", card.memberSinceDays, "wrapped_days"),
                          line("🗂️ ", card.servers, "wrapped_servers"),
                          line("🪙 ", card.coinsEarned, "wrapped_coins"),
                          line("🔥 ", card.streak, "wrapped_streak"),
                          line("👥 ", card.referred, "wrapped_referred")};
  return lines.join(QLatin1Char('\n'));
}

}  // namespace tavrune
