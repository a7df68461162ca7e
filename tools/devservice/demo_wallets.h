#pragma once

#include "support/fake_service.h"

#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

namespace tavrune::devservice {

// One coin wallet per account, shared by the store, the wheel, the quests and
// the season ladder: whatever grants or spends coins goes through it. Lives as
// a child of its FakeService, so every service starts fresh.
class DemoWallets : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kStartBalance = 500;
  static constexpr qint64 kDailyEveryMs = 24LL * 3600 * 1000;

  struct Wallet {
    qint64 balance = kStartBalance;
    QSet<QString> owned;                // item ids
    QMap<QString, QString> equipped;    // category -> item id
    qint64 lastDailyMs = -1;            // on the process clock
    qint64 streak = 0;
    qint64 longestStreak = 0;           // of daily claims in a row
    qint64 earned = 0;                  // every coin granted, none of the spent taken off
  };

  static DemoWallets& of(testing::FakeService& service);

  // By lower-cased user name, made on first use.
  Wallet& of(const QString& user);
  // Adds (or takes, when negative) coins; what it adds counts as earned.
  qint64 grant(const QString& user, qint64 coins);

 private:
  explicit DemoWallets(testing::FakeService& service);
  QHash<QString, Wallet> wallets_;
};

}  // namespace tavrune::devservice
