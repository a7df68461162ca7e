#pragma once

#include "features/social/profile/domain/entities/profile.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QJsonObject;
class QWidget;

namespace tavrune {

class ProviderContainer;

// A bot's command that acts on a user, offered on the card.
struct UserApp {
  QString name;
  QString bot;
};

// What the card shows, gathered before it opens.
struct ProfileCardData {
  Profile profile;
  QString username;
  QString me;
  QStringList mutualGuilds;
  bool isFriend = false;
  QString activityLine;
  // The guild channel the card was opened from, and its bots' user apps.
  std::optional<QString> channelId;
  QList<UserApp> apps;
};

// The profile card of one user: header, presence, bio, linked accounts,
// mutual guilds, the private note, and message / friend / block actions.
// Every text from the service is shown as plain text; a linked account
// opens only through safeLaunch. Friend actions close the card and report
// through a short message on `context`.
class ProfileCard : public QDialog {
  Q_OBJECT
 public:
  ProfileCard(ProfileCardData data, ProviderContainer& container, std::function<void(const QString&)> navigate,
              QWidget* context);

  bool ownCard() const { return data_.username == data_.me; }
  QCoro::Task<> addFriend();
  QCoro::Task<> removeFriend();
  QCoro::Task<> block();
  QCoro::Task<> runApp(UserApp app);

 private:
  void addActions();
  void wearCosmetics(QWidget* header, QLabel* name, const QJsonObject& map);
  QWidget* appChips();

  ProfileCardData data_;
  ProviderContainer* container_;
  std::function<void(const QString&)> navigate_;
  QPointer<QWidget> context_;
};

// Opens the card for `username` over `context` once the profile has been
// read; a failed read opens nothing and says nothing. Completes when the
// card is on screen (or was not opened). `navigate` pushes a location (the
// app router when none).
QCoro::Task<> showUserProfile(QWidget* context, ProviderContainer& container, QString username, QString me,
                              std::optional<QString> channelId = std::nullopt,
                              std::function<void(const QString&)> navigate = {});

}  // namespace tavrune
