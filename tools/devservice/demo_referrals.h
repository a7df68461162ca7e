#pragma once

#include "support/fake_service.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace tavrune::devservice {

// What the referral routes know of an account, shared with the demos that
// show it (the yearly summary): whom it brought in, what it earned by them,
// the code it entered, and when the service first saw it. Lives as a child
// of its FakeService, so every service starts fresh.
class DemoReferrals : public QObject {
  Q_OBJECT
 public:
  struct Account {
    int referred = 0;
    int paid = 0;
    int earned = 0;
    int bonus = 0;
    QString claimed;  // the code this account entered
  };

  static DemoReferrals& of(testing::FakeService& service);

  // By lower-cased user name, made on first use.
  Account& account(const QString& user) { return accounts_[user.toLower()]; }
  Account value(const QString& user) const { return accounts_.value(user.toLower()); }
  // How long ago, on the service's clock, the account was first seen; the
  // first ask starts its count.
  qint64 ageMs(const QString& user);

 private:
  explicit DemoReferrals(testing::FakeService& service);
  QHash<QString, Account> accounts_;
  QHash<QString, qint64> firstSeen_;
};

}  // namespace tavrune::devservice
