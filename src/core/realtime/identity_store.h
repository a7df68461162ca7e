#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace tavrune {

class GatewayClient;
struct GwEvent;

// Latest known avatar, colour, nickname, presence and activity per user,
// keyed by the lower-cased user name, so every list shows the same picture
// without reloading. Fed by the loaded lists and kept current by gateway
// events; changed() tells the views.
class IdentityStore : public QObject {
  Q_OBJECT
 public:
  // `gateway` is the event source for start(); null means the process client.
  explicit IdentityStore(GatewayClient* gateway = nullptr, QObject* parent = nullptr);

  static IdentityStore& instance();

  // Subscribes to the gateway's events once; later calls change nothing.
  void start();

  // How far the gateway's events have come; taken when a read is sent.
  quint64 eventMark() const { return events_; }
  // Stores each given value; values not given stay as they are. No
  // notification. A read sent at `sentAt` (an eventMark()) is older than a
  // presence event that came after it: that event's status stays.
  void seed(const QString& username, const std::optional<QString>& avatar,
            const std::optional<QString>& colour = std::nullopt, const std::optional<QString>& nickname = std::nullopt,
            const std::optional<QString>& status = std::nullopt, std::optional<quint64> sentAt = std::nullopt);
  // Stores the given avatar and colour and notifies at once.
  void update(const QString& username, const std::optional<QString>& avatar, const std::optional<QString>& colour);
  // The user's own activity; notifies at once, only on a change.
  void setActivityLocal(const QString& username, const QString& activity);
  void clear();

  QString displayName(const QString& username, const std::optional<QString>& fallbackNick = std::nullopt) const;
  QString colourFor(const QString& username, const QString& fallback) const;
  QString statusFor(const QString& username, const QString& fallback) const;
  QString avatarFor(const QString& username, const QString& fallback) const;
  QString activityFor(const QString& username) const;
  QString activityTypeFor(const QString& username) const;

 Q_SIGNALS:
  void changed();

 private:
  void onEvent(const GwEvent& event);
  void renameUser(const QString& from, const QString& to);
  void scheduleNotify();

  QPointer<GatewayClient> gateway_;
  QHash<QString, QString> avatar_;
  QHash<QString, QString> colour_;
  QHash<QString, QString> nickname_;
  QHash<QString, QString> status_;
  QHash<QString, QString> activity_;
  QHash<QString, QString> activityType_;
  // The event count at each user's last presence event.
  QHash<QString, quint64> presenceAt_;
  quint64 events_ = 0;
  QMetaObject::Connection subscription_;
  bool notifyScheduled_ = false;
};

}  // namespace tavrune
