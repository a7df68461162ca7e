#pragma once

#include "core/network/read_list.h"

#include <QJsonObject>
#include <QString>

namespace tavrune {

// The plans as the service prices them, shown as sent.
struct PremiumPricing {
  QString monthly;
  QString yearly;  // empty: no yearly plan
  bool salesOpen = true;

  bool operator==(const PremiumPricing&) const = default;
  // "monthly" (else the older "amount"), "annual", and "salesOpen" that is
  // anything but false.
  static PremiumPricing fromJson(const QJsonObject& json);
};

// Whether the running subscription may still be refunded, and the window.
struct RefundEligibility {
  bool refundable = false;
  int windowHours = 48;

  bool operator==(const RefundEligibility&) const = default;
  static RefundEligibility fromJson(const QJsonObject& json);
};

// What the page does with a checkout or portal answer: open the address in
// the browser, or show a message.
struct BillingOutcome {
  QString launchUrl;  // empty: nothing to open
  QString message;    // empty: nothing to show

  bool operator==(const BillingOutcome&) const = default;
};

// 200 opens "url" ("error_short" without one), 503 "premium_soon", any other
// status "an_error (N).".
BillingOutcome checkoutOutcome(const PostJsonResult& reply);
// The message of a refund answer other than 200: "refund_closed" for 403,
// else the reply's "error", else "error_short".
QString refundFailureMessage(const PostJsonResult& reply);
// "refund_window_note" with every "{h}" replaced by the hours.
QString refundWindowNote(int hours);

}  // namespace tavrune
