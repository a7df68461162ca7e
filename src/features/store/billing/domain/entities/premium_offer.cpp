/*
 * Turns the raw billing JSON and status records into the values and messages the premium page
 * shows. Everything here is a pure function of its input and the language in use, and malformed
 * fields fall back to defaults instead of failing.
 */
#include "features/store/billing/domain/entities/premium_offer.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"

#include <QJsonValue>
#include <QVariant>

#include <cmath>

namespace tavrune {

namespace {

// A price the service sent as text or number, written as it came.
QString priceText(const QJsonValue& value) {
  // Missing and null both become the empty text, which the page reads as no price. The number 4.5
  // becomes "4.5", with no currency added.
  if (value.isUndefined() || value.isNull()) return {};
  if (value.isString()) return value.toString();
  return value.toVariant().toString();
}

}  // namespace

PremiumPricing PremiumPricing::fromJson(const QJsonObject& json) {
  PremiumPricing p;
  // Presence decides, not content: a "monthly" of null still wins over "amount" and gives an empty
  // price.
  const QJsonValue monthly = json.contains(QStringLiteral("monthly")) ? json.value(QStringLiteral("monthly"))
                                                                      : json.value(QStringLiteral("amount"));
  p.monthly = priceText(monthly);
  p.yearly = priceText(json.value(QStringLiteral("annual")));
  const QJsonValue open = json.value(QStringLiteral("salesOpen"));
  // Only a JSON false closes sales; a missing field, null, 0 or the text "false" leaves them open.
  p.salesOpen = !(open.isBool() && !open.toBool());
  return p;
}

RefundEligibility RefundEligibility::fromJson(const QJsonObject& json) {
  RefundEligibility e;
  e.refundable = json.value(QStringLiteral("refundable")).toBool(false);
  const QJsonValue hours = json.value(QStringLiteral("windowHours"));
  // Without a readable whole number the default window of 48 hours stays.
  if (const std::optional<int> n = json::intNumber(hours)) e.windowHours = *n;
  return e;
}

BillingOutcome checkoutOutcome(const PostJsonResult& reply) {
  if (reply.status == 200) {
    const QString url = reply.json.value(QStringLiteral("url")).toVariant().toString();
    if (url.isEmpty()) return {{}, L10n::t(QStringLiteral("error_short"))};
    return {url, {}};
  }
  if (reply.status == 503) return {{}, L10n::t(QStringLiteral("premium_soon"))};
  // A request that got no reply arrives with status 0 and ends as "an_error (0).".
  return {{}, L10n::t(QStringLiteral("an_error")) + QStringLiteral(" (") + QString::number(reply.status) +
                  QStringLiteral(").")};
}

QString refundFailureMessage(const PostJsonResult& reply) {
  if (reply.status == 403) return L10n::t(QStringLiteral("refund_closed"));
  const QJsonValue error = reply.json.value(QStringLiteral("error"));
  if (!error.isUndefined() && !error.isNull()) {
    // An "error" that is an object has no text form, so it falls through to the general message.
    const QString text = error.toVariant().toString();
    if (!text.isEmpty()) return text;
  }
  return L10n::t(QStringLiteral("error_short"));
}

QString refundWindowNote(int hours) {
  QString note = L10n::t(QStringLiteral("refund_window_note"));
  note.replace(QStringLiteral("{h}"), QString::number(hours));
  return note;
}

}  // namespace tavrune
