/*
 * Reads the referral reply into plain values and derives what is shown from them: the next tier,
 * its progress, titles, the share text and claim messages. Parsing is lenient, so a missing or
 * unusable field falls back to a default instead of failing the whole reply.
 */
#include "features/store/referrals/domain/entities/referral_info.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

int referralWhole(const QJsonValue& v) { return json::intNumber(v).value_or(0); }

// Replaces one occurrence only and returns the text unchanged when the token is absent: "{n} of
// {n}" with 5 gives "5 of {n}".
QString referralReplaceFirst(QString text, const QString& token, const QString& value) {
  const qsizetype at = text.indexOf(token);
  if (at >= 0) text.replace(at, token.size(), value);
  return text;
}

}  // namespace

ReferralTier ReferralTier::fromJson(const QJsonObject& json) {
  ReferralTier t;
  t.threshold = referralWhole(json.value(QStringLiteral("threshold")));
  // A missing or non-string kind keeps the default "coins".
  if (json.value(QStringLiteral("rewardKind")).isString()) t.rewardKind = json.value(QStringLiteral("rewardKind")).toString();
  t.reward = referralWhole(json.value(QStringLiteral("reward")));
  t.label = json.value(QStringLiteral("label")).toString();
  t.reached = json.value(QStringLiteral("reached")).toBool(false);
  t.earned = json.value(QStringLiteral("earned")).toBool(false);
  t.soldOut = json.value(QStringLiteral("soldOut")).toBool(false);
  return t;
}

ReferralInfo ReferralInfo::fromJson(const QJsonObject& json) {
  ReferralInfo i;
  const QJsonValue code = json.value(QStringLiteral("code"));
  // Going through QVariant also accepts a numeric code, so 123 becomes "123"; null or absent
  // leaves it empty.
  if (!code.isUndefined() && !code.isNull()) i.code = code.toVariant().toString();
  i.referred = referralWhole(json.value(QStringLiteral("referred")));
  // The presence of "paidCount" decides, not its value: a 0 there is kept and "paid" is not
  // consulted.
  i.paidCount = json.contains(QStringLiteral("paidCount")) ? referralWhole(json.value(QStringLiteral("paidCount")))
                                                           : referralWhole(json.value(QStringLiteral("paid")));
  i.earned = referralWhole(json.value(QStringLiteral("earned")));
  i.reward = referralWhole(json.value(QStringLiteral("reward")));
  i.welcome = referralWhole(json.value(QStringLiteral("welcome")));
  for (const QJsonValue& t : json.value(QStringLiteral("tiers")).toArray()) {
    if (t.isObject()) i.tiers.append(ReferralTier::fromJson(t.toObject()));
  }
  return i;
}

const ReferralTier* nextReferralTier(const ReferralInfo& info) {
  for (const ReferralTier& t : info.tiers) {
    // Takes the list in reply order without sorting. The pointer refers into `info.tiers`, so it
    // is valid only while that list lives unchanged; null means no tier is left.
    if (!t.earned && !t.soldOut) return &t;
  }
  return nullptr;
}

double referralProgress(int paid, int threshold) {
  if (threshold <= 0) return 0;
  // The cast avoids integer division: 3 of 4 gives 0.75, and 7 of 5 is held at 1.
  return std::clamp(double(paid) / threshold, 0.0, 1.0);
}

QString referralTierTitle(const ReferralTier& tier) {
  const QString text = L10n::t(tier.label);
  // A lookup that returns the key itself counts as missing text, so the numbered title is used
  // instead.
  if (!tier.label.isEmpty() && text != tier.label) return text;
  return referralReplaceFirst(L10n::t(QStringLiteral("invite_tier_n")), QStringLiteral("{n}"), QString::number(tier.threshold));
}

QString referralShareText(const QString& code, const QString& link) {
  const QString withCode = referralReplaceFirst(L10n::t(QStringLiteral("invite_share_text")), QStringLiteral("{code}"), code);
  return referralReplaceFirst(withCode, QStringLiteral("{link}"), link);
}

QString referralLink(const QString& webBase, const QString& code) { return webBase + QStringLiteral("/?ref=") + code; }

QString referralClaimMessage(int status, const QJsonObject& reply) {
  switch (status) {
    case 200:
      // A reply without a usable "bonus" shows 0.
      return referralReplaceFirst(L10n::t(QStringLiteral("invite_claim_ok")), QStringLiteral("{n}"),
                                  QString::number(referralWhole(reply.value(QStringLiteral("bonus")))));
    case 400: return L10n::t(QStringLiteral("invite_err_self"));
    case 404: return L10n::t(QStringLiteral("invite_err_unknown"));
    case 409: return L10n::t(QStringLiteral("invite_err_already"));
    case 403: return L10n::t(QStringLiteral("invite_err_too_old"));
    // Other statuses, such as 0, 408 or 500, give an empty string that the caller has to handle.
    default: return {};
  }
}

}  // namespace tavrune
