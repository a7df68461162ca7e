#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

class HomeShellController;
class ProviderContainer;

// What the rail's guild menu, the add-server menu and the server search do
// once the user has answered their dialogs: the guild operations, the folder
// edits and the message search, each followed by the frame's reload where
// the list may have changed. The dialogs themselves stay in the views.
class GuildMenuActions : public QObject {
  Q_OBJECT
 public:
  GuildMenuActions(HomeShellController& shell, ProviderContainer* container, QObject* parent = nullptr);

  // Leaves (or, for the owner, deletes) the guild, goes home and reloads.
  // A refusal keeps the route and shows the service's reason.
  QCoro::Task<> leaveOrDelete(QString guildId, bool deleteGuild);
  QCoro::Task<> markRead(QString guildId);
  // The answer of the folder dialog: a name moves the guild there, blanks
  // take it out of its folder. Persists and sends the map when it changed.
  void setFolder(const QString& guildId, const QString& answer);
  // The code as typed, only trimmed; an empty code does nothing.
  QCoro::Task<> join(QString code);
  QCoro::Task<> create(QString name, QString templateValue);
  // The hits of a message search in the guild; none when the search failed.
  QCoro::Task<std::optional<QList<QJsonObject>>> search(QString guildId, QString query);

 Q_SIGNALS:
  void navigateRequested(const QString& location);
  void snackRequested(const QString& text);

 private:
  QPointer<HomeShellController> shell_;
  ProviderContainer* container_ = nullptr;
};

}  // namespace tavrune
