#pragma once

#include "support/fake_service.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <random>

namespace tavrune::testing {

// The prize wheel as the service plays it: eight slices (one a limited
// prize with its stock), the spin decided here from a random source a test
// can fix, a cool-down per user on the process clock, 429 with the wait for
// a spin too early and 403 for a flagged user. Prizes go to whatever wallet
// the owner hands in (by default one kept here, 500 coins to start).
class WheelStandIn {
 public:
  static constexpr qint64 kCooldownMs = 8LL * 3600 * 1000;

  struct Slice {
    qint64 id = 0;
    QString label;
    QString kind;
    qint64 amount = 0;
    QString color;
    QString itemId;  // the cosmetic a "cosmetic" slice gives
    int weight = 1;
    std::optional<qint64> stock;  // a limited prize's stock
  };

  // Adds coins to `user`'s wallet and answers the new balance.
  using Credit = std::function<qint64(const QString& user, qint64 coins)>;
  // Gives `user` a cosmetic item and answers the balance.
  using GrantItem = std::function<qint64(const QString& user, const QString& itemId)>;

  WheelStandIn();

  const QList<Slice>& slices() const { return slices_; }
  // Uniform in [0, 1): which slice a spin lands on (by weight).
  void setRandomSource(std::function<double()> random) { random_ = std::move(random); }
  void seed(quint32 seed) { engine_.seed(seed); }
  void flag(const QString& user, bool flagged = true);
  void setWallet(Credit credit, GrantItem grant);
  // Lets `user` spin again now.
  void endCooldown(const QString& user) { lastSpinMs_.remove(user.toLower()); }

  QJsonObject wheelFor(const QString& user) const;
  FakeReply spin(const QString& user);
  // The slice a random value in [0, 1) lands on, among those in stock.
  int sliceFor(double random) const;

  // GET "/wheel" and POST "/wheel/spin" on `service`, the user named by
  // `caller` ("" answers 401).
  static std::shared_ptr<WheelStandIn> installOn(FakeService& service,
                                                 std::function<QString(const RecordedRequest&)> caller);

 private:
  QJsonArray segmentsJson() const;
  static QJsonObject sliceJson(const Slice& s);
  qint64 waitFor(const QString& user) const;

  QList<Slice> slices_;
  QSet<QString> flagged_;
  QHash<QString, qint64> lastSpinMs_;
  QHash<QString, qint64> balances_;
  Credit credit_;
  GrantItem grant_;
  std::mt19937 engine_{20261216};
  std::function<double()> random_;
};

}  // namespace tavrune::testing
