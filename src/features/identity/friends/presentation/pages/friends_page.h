#pragma once

#include "features/identity/friends/domain/entities/friend.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QScrollArea;

namespace tavrune {

class FriendsController;
class GatewayClient;
class IdentityStore;
class ProviderContainer;
struct GwEvent;

// An entry another feature puts into every friend row's menu (the party's
// invitation): the action's object name, its text key and what it does with
// the page and the friend's user name.
struct FriendMenuEntry {
  QString objectName;
  QString textKey;
  std::function<void(QWidget* page, const QString& username)> run;
  // Whether the row offers it now (none: always), e.g. a game invite only
  // while this client has a game to invite to.
  std::function<bool()> offered = {};
  // Where it stands among the added entries, lowest first (the game invite
  // before the party's); all of them come before removing and blocking.
  int place = 0;
};
// Added once at start-up by the feature it belongs to; a second entry with
// the same object name replaces it. Rows show them by place, then in the
// order added.
void addFriendMenuEntry(FriendMenuEntry entry);

// The friends route: open requests both ways, friends with presence and
// blocked users in one list, with every friend operation. Friendships are
// read and changed only through FriendsController; the page adds a guard
// against running one operation twice, the confirmations and the messages.
class FriendsPage : public QWidget {
  Q_OBJECT
 public:
  explicit FriendsPage(ProviderContainer& container, QWidget* parent = nullptr);
  ~FriendsPage() override;

  // Runs one operation; answers whether it succeeded. Nothing is sent while
  // the same operation for the same user is still running, or when a removal
  // or block is not confirmed.
  QCoro::Task<bool> act(FriendAction action, QString username, bool confirm = true);
  QCoro::Task<> addFriend();

  bool pending(FriendAction action, const QString& username) const;

 Q_SIGNALS:
  void pushRequested(const QString& location);
  void backRequested();

 private:
  void rebuild();
  QWidget* buildList();
  QWidget* friendRow(const Friend& f, QWidget* parent);
  QWidget* requestRow(const QString& name, bool incoming, QWidget* parent);
  QWidget* blockedRow(const QString& name, QWidget* parent);
  void onGatewayEvent(const GwEvent& event);
  static QString pendingKey(FriendAction action, const QString& username);

  std::shared_ptr<FriendsController> controller_;
  std::shared_ptr<GatewayClient> gateway_;
  std::shared_ptr<IdentityStore> identity_;
  QScrollArea* scroll_ = nullptr;
  QSet<QString> pending_;
};

}  // namespace tavrune
