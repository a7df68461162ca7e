#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QScrollArea;

namespace tavrune {

class Guild;
class HomeShellController;

// The 72-pixel column at the frame's edge: direct messages, notifications,
// matchmaking and meetings, the guild avatars (loose guilds, then folders),
// add server and, outside the compact layout, the hide button. Up and Down
// move the keyboard focus from stop to stop down the column.
class ServerRail : public QWidget {
  Q_OBJECT
 public:
  ServerRail(std::shared_ptr<HomeShellController> shell, bool compact, QWidget* parent = nullptr);

 Q_SIGNALS:
  void pushRequested(const QString& location);
  void goRequested(const QString& location);
  // After a guild's button has sent the frame to the guild.
  void guildOpened(const QString& guildId);
  void guildMenuRequested(const QString& guildId);
  void addServerRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* guildAvatar(const Guild& guild, QWidget* parent);
  // A stop of the arrow keys, in the column's order.
  void addStop(QWidget* stop);

  std::shared_ptr<HomeShellController> shell_;
  QList<QPointer<QWidget>> stops_;
  QScrollArea* items_ = nullptr;
};

}  // namespace tavrune
