#pragma once

#include "features/social/dm/domain/entities/dm_conversation.h"
#include "features/social/dm/domain/entities/group_dm.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QHBoxLayout;
class QScrollArea;

namespace tavrune {

class DmInboxController;
class GatewayClient;
class GroupDmController;
class GroupDmInbox;
class IdentityStore;
class MessageOpsController;
class ProviderContainer;
class Timer;
struct GwEvent;

// The direct-message inbox: groups, then one-to-one conversations. From 800
// px wide the selected conversation opens in a right pane; narrower, a tap
// pushes its page. A reload keeps the lists and the selection on screen.
class DMInboxPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 800;
  static constexpr qint64 kReloadDebounceMs = 300;

  DMInboxPage(ProviderContainer& container, QString token, QString me, QWidget* parent = nullptr);
  ~DMInboxPage() override;

  QCoro::Task<> load();
  void openConversation(const QString& username);
  void openGroup(const QString& id, const QString& title);
  QCoro::Task<> newMessage();
  QCoro::Task<> createGroup();
  // Over every direct and group conversation; the hits open in a sheet.
  QCoro::Task<> searchMessages();

  bool wide() const { return width() >= kWideFrom; }
  const std::optional<QString>& selectedPeer() const { return selectedPeer_; }
  const std::optional<QString>& selectedGroup() const { return selectedGroup_; }
  int loads() const { return loads_; }

  // The members typed into the create dialog: split at commas, trimmed,
  // empty pieces dropped.
  static QStringList membersFromText(const QString& text);

 Q_SIGNALS:
  // The inbox loads again when the pushed page closes and this page shows.
  void pushRequested(const QString& location);
  void backRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void push(const QString& location);
  void rebuildList();
  void rebuildPane();
  void layoutPanes();
  void onGatewayEvent(const GwEvent& event);
  QWidget* groupRow(const GroupDm& g, QWidget* parent);
  QWidget* conversationRow(const DmConversation& c, QWidget* parent);

  std::shared_ptr<DmInboxController> inbox_;
  std::shared_ptr<GroupDmController> groups_;
  std::shared_ptr<GroupDmInbox> groupInbox_;
  std::shared_ptr<GatewayClient> gateway_;
  std::shared_ptr<IdentityStore> identity_;
  std::shared_ptr<MessageOpsController> messageOps_;
  QString token_;
  QString me_;

  QList<DmConversation> conversations_;
  QList<GroupDm> groupList_;
  bool loading_ = true;
  bool error_ = false;
  std::optional<QString> selectedPeer_;
  std::optional<QString> selectedGroup_;
  QString selectedGroupTitle_;
  bool reloadOnReturn_ = false;
  int loads_ = 0;

  Timer* reloadTimer_ = nullptr;
  QHBoxLayout* panes_ = nullptr;
  QScrollArea* listScroll_ = nullptr;
  QWidget* divider_ = nullptr;
  QWidget* pane_ = nullptr;
  QString paneKey_;
};

}  // namespace tavrune
