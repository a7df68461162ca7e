#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tavrune {

// One step of the reward ladder: paid referrals needed, coins or premium days.
struct ReferralTier {
  int threshold = 0;
  QString rewardKind = QStringLiteral("coins");  // "premium_days" or coins
  int reward = 0;
  QString label;  // a text key
  bool reached = false;
  bool earned = false;
  bool soldOut = false;

  bool operator==(const ReferralTier&) const = default;
  bool pending() const { return reached && !earned && !soldOut; }
  static ReferralTier fromJson(const QJsonObject& json);
};

// The user's code, what it brought in and the ladder.
struct ReferralInfo {
  QString code;
  int referred = 0;
  int paidCount = 0;
  int earned = 0;
  int reward = 0;
  int welcome = 0;
  QList<ReferralTier> tiers;

  bool operator==(const ReferralInfo&) const = default;
  static ReferralInfo fromJson(const QJsonObject& json);
};

// The first tier neither earned nor sold out, and the bar towards it
// (paid / threshold, clamped to 0..1, 0 for a threshold of 0).
const ReferralTier* nextReferralTier(const ReferralInfo& info);
double referralProgress(int paid, int threshold);
// The title of a tier: its label's text, or "invite_tier_n" with the
// threshold when the table has none.
QString referralTierTitle(const ReferralTier& tier);
// "invite_share_text" with the code and the link.
QString referralShareText(const QString& code, const QString& link);
// The web base followed by "/?ref=" and the code.
QString referralLink(const QString& webBase, const QString& code);
// The page's message for a claim status.
QString referralClaimMessage(int status, const QJsonObject& reply);

}  // namespace tavrune
