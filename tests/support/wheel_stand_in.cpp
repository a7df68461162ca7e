#include "support/wheel_stand_in.h"

#include "core/time/clock.h"

#include <QJsonArray>

namespace tavrune::testing {

WheelStandIn::WheelStandIn() {
  slices_ = {
      {1, QStringLiteral("wheel_prize_coins_10"), QStringLiteral("coins"), 10, QStringLiteral("#4B8DEF"), {}, 22, {}},
      {2, QStringLiteral("wheel_prize_coins_50"), QStringLiteral("coins"), 50, QStringLiteral("#37C871"), {}, 14, {}},
      {3, QStringLiteral("wheel_prize_nothing"), QStringLiteral("nothing"), 0, QStringLiteral("#5A6270"), {}, 20, {}},
      {4, QStringLiteral("wheel_prize_coins_25"), QStringLiteral("coins"), 25, QStringLiteral("#B05CE6"), {}, 18, {}},
      {5, QStringLiteral("Ateş rozeti"), QStringLiteral("cosmetic"), 0, QStringLiteral("#E05C9A"), QStringLiteral("bd-fire"), 8, {}},
      {6, QStringLiteral("wheel_prize_coins_100"), QStringLiteral("coins"), 100, QStringLiteral("#F2A93B"), {}, 8, {}},
      {7, QStringLiteral("Taç rozeti"), QStringLiteral("cosmetic"), 0, QStringLiteral("#E23B3B"), QStringLiteral("bd-crown"), 3, 3},
      {8, QStringLiteral("wheel_prize_coins_500"), QStringLiteral("coins"), 500, QStringLiteral("#12B6A6"), {}, 2, {}},
  };
  random_ = [this] { return std::uniform_real_distribution<double>(0, 1)(engine_); };
  credit_ = [this](const QString& user, qint64 coins) {
    auto it = balances_.find(user.toLower());
    if (it == balances_.end()) it = balances_.insert(user.toLower(), 500);
    *it += coins;
    return *it;
  };
  grant_ = [this](const QString& user, const QString&) { return credit_(user, 0); };
}

void WheelStandIn::flag(const QString& user, bool flagged) {
  if (flagged) {
    flagged_.insert(user.toLower());
  } else {
    flagged_.remove(user.toLower());
  }
}

void WheelStandIn::setWallet(Credit credit, GrantItem grant) {
  credit_ = std::move(credit);
  grant_ = std::move(grant);
}

QJsonObject WheelStandIn::sliceJson(const Slice& s) {
  QJsonObject o{{"id", double(s.id)}, {"label", s.label}, {"kind", s.kind}, {"amount", double(s.amount)}, {"color", s.color}};
  if (s.stock) {
    o.insert("limited", true);
    o.insert("stockLeft", double(*s.stock));
  }
  return o;
}

QJsonArray WheelStandIn::segmentsJson() const {
  QJsonArray out;
  for (const Slice& s : slices_) out.append(sliceJson(s));
  return out;
}

qint64 WheelStandIn::waitFor(const QString& user) const {
  const auto it = lastSpinMs_.constFind(user.toLower());
  if (it == lastSpinMs_.constEnd()) return 0;
  return std::max<qint64>(0, *it + kCooldownMs - Clock::instance().nowMs());
}

QJsonObject WheelStandIn::wheelFor(const QString& user) const {
  const qint64 wait = waitFor(user);
  return QJsonObject{{"segments", segmentsJson()},
                     {"canSpin", wait == 0 && !flagged_.contains(user.toLower())},
                     {"nextInMs", double(wait)}};
}

int WheelStandIn::sliceFor(double random) const {
  int total = 0;
  for (const Slice& s : slices_) total += (s.stock && *s.stock <= 0) ? 0 : s.weight;
  double at = std::clamp(random, 0.0, 0.999999) * total;
  int last = 0;
  for (int i = 0; i < slices_.size(); ++i) {
    const Slice& s = slices_[i];
    if (s.stock && *s.stock <= 0) continue;
    last = i;
    if (at < s.weight) return i;
    at -= s.weight;
  }
  return last;
}

FakeReply WheelStandIn::spin(const QString& user) {
  if (flagged_.contains(user.toLower())) return FakeReply::error(QStringLiteral("flagged"), 403);
  if (const qint64 wait = waitFor(user); wait > 0) {
    return FakeReply::json(QJsonObject{{"error", "too_early"}, {"nextInMs", double(wait)}}, 429);
  }
  const int index = sliceFor(random_());
  Slice& won = slices_[index];
  if (won.stock) *won.stock -= 1;
  qint64 balance = 0;
  if (won.kind == QLatin1String("cosmetic")) {
    balance = grant_(user, won.itemId);
  } else {
    balance = credit_(user, won.amount);
  }
  lastSpinMs_.insert(user.toLower(), Clock::instance().nowMs());
  return FakeReply::json(QJsonObject{{"segments", segmentsJson()},
                                     {"index", index},
                                     {"prize", sliceJson(won)},
                                     {"balance", double(balance)},
                                     {"nextInMs", double(kCooldownMs)}});
}

std::shared_ptr<WheelStandIn> WheelStandIn::installOn(FakeService& service,
                                                      std::function<QString(const RecordedRequest&)> caller) {
  auto wheel = std::make_shared<WheelStandIn>();
  service.on("GET", "/wheel", [wheel, caller](const RecordedRequest& r) {
    const QString me = caller(r);
    if (me.isEmpty()) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    return FakeReply::json(wheel->wheelFor(me));
  });
  service.on("POST", "/wheel/spin", [wheel, caller](const RecordedRequest& r) {
    const QString me = caller(r);
    if (me.isEmpty()) return FakeReply::error(QStringLiteral("unauthorized"), 401);
    return wheel->spin(me);
  });
  return wheel;
}

}  // namespace tavrune::testing
