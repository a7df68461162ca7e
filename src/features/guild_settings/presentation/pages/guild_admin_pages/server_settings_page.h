#pragma once

#include "features/guilds/domain/entities/guild.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tavrune {

class CategorizedSettings;
class LazyPane;
class GatewayClient;
class ProviderContainer;
struct GwEvent;

// The settings screen of one guild: a category list and the selected
// category's body. What a viewer sees follows their role in the guild; the
// service decides every write and its refusals show as "error_short".
class ServerSettingsPage : public QWidget {
  Q_OBJECT
 public:
  ServerSettingsPage(Guild guild, QString token, ProviderContainer& container, QWidget* parent = nullptr);
  ~ServerSettingsPage() override;

  // The page's copy of its guild; writes the service accepted are in it.
  const Guild& guild() const { return guild_; }
  QStringList categoryKeys() const { return categoryKeys_; }
  CategorizedSettings* categories() const { return categories_; }
  const QList<QJsonObject>& loadedMembers() const { return members_; }

  // The page's operations, as its controls start them.
  void rename();
  void setMyNickname();
  void editSafety();
  void loadMembers(bool more);
  // Takes the service's channel list of this guild, in its order.
  void refreshChannels();
  void runMemberAction(const QString& value, const QJsonObject& member);

  // The channel block's operations, as its row and header controls start them.
  const QList<GuildChannel>& channels() const { return channels_; }
  void createCategory();
  void moveChannel(int index, int step);
  void editChannel(const GuildChannel& channel);
  void setChannelKind(const GuildChannel& channel, const QString& kind);
  void deleteChannel(const GuildChannel& channel);
  void moveChannelToCategory(const GuildChannel& channel);
  void editChannelPermissions(const GuildChannel& channel);
  void togglePrivate(const GuildChannel& channel);
  void toggleLock(const GuildChannel& channel);
  void setSpecialChannels();
  void followChannel(const GuildChannel& channel);
  void manageFollowers(const GuildChannel& channel);

 Q_SIGNALS:
  void backRequested();

 private:
  void onGatewayEvent(const GwEvent& event);
  void rebuild();
  QList<QWidget*> flatViews();
  QWidget* channelsBody();
  void fillChannelRows();
  QWidget* channelRow(const GuildChannel& channel, int index, QWidget* parent);
  void replaceChannel(const GuildChannel& changed);
  QWidget* membersBody();
  void fillMemberRows();
  QWidget* memberRow(const QJsonObject& member, QWidget* parent);
  // The category's embedded administration page, or null for the page's own.
  LazyPane* embeddedAdminPage(const QString& key);
  QWidget* overviewBody();
  QWidget* rulesBody();
  QWidget* nicknameBody();
  void snack(const QString& key);
  void snackText(const QString& text);

  Guild guild_;
  QString token_;
  ProviderContainer& container_;
  std::shared_ptr<GatewayClient> gateway_;
  QList<GuildChannel> channels_;
  bool reorderInFlight_ = false;
  QStringList categoryKeys_;
  CategorizedSettings* categories_ = nullptr;

  QList<QJsonObject> members_;
  bool membersLoading_ = true;
  QString memberSearch_;
  QString shownMemberSearch_;
  std::optional<QString> nextCursor_;
  QPointer<QVBoxLayout> channelRows_;
  QPointer<QVBoxLayout> memberRows_;
  QPointer<QWidget> memberHeading_;
  QPointer<QLineEdit> memberSearchField_;
  QPointer<QPushButton> loadMore_;
  QPointer<QLabel> noResults_;
  // A first-page load drops the replies of every load started before it.
  int memberLoadGeneration_ = 0;
  bool loadingMore_ = false;

  QPointer<QLineEdit> nameField_;
  QPointer<QPushButton> nameSave_;
  bool renaming_ = false;
};

}  // namespace tavrune
