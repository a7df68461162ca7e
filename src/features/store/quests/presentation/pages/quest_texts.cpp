#include "features/store/quests/presentation/pages/quest_texts.h"

#include "core/app_kernel/l10n.h"
#include "features/store/quests/presentation/controllers/quests_controller.h"

#include <QStringList>

namespace tavrune {

QString questTitle(const QString& id) {
  static const QStringList known{QStringLiteral("msg3"),  QStringLiteral("play1"),         QStringLiteral("rsvp1"),
                                 QStringLiteral("word1"), QStringLiteral("premium_bonus"), QStringLiteral("weekly_active")};
  // Other ids go through the table too, which gives them back unchanged
  // when it has no such key.
  return L10n::t(known.contains(id) ? QStringLiteral("quest_") + id : id);
}

QString questClaimMessage(const QuestClaim& claim) {
  switch (claim.status) {
    case 200: {
      QString text = QStringLiteral("+") + QString::number(claim.granted) + QStringLiteral(" 🪙");
      if (claim.balance) {
        text += QStringLiteral("  ·  ") + L10n::t(QStringLiteral("quests_balance")) + QStringLiteral(": ") +
                QString::number(*claim.balance);
      }
      return text;
    }
    case 403:
      return L10n::t(QStringLiteral("quests_premium_locked"));
    case 409:
      return L10n::t(QStringLiteral("quests_not_ready"));
    default:
      return L10n::t(QStringLiteral("quests_claim_failed"));
  }
}

}  // namespace tavrune
