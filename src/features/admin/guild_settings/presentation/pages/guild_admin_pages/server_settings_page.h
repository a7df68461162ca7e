#pragma once

#include "features/admin/guild_assets/domain/entities/guild_asset.h"
#include "features/community/guilds/domain/entities/guild.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tavrune {

class CategorizedSettings;
class LazyPane;
class GatewayClient;
class PictureCache;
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

  // The guild's profile: description, vanity code, discovery and rules.
  void editDescription();
  void setVanity();
  void togglePublic(bool listed);
  void editRules();

  // The guild's pictures and assets; every file goes through the upload
  // helpers, which strip image metadata.
  const QList<Emoji>& emojis() const { return emojis_; }
  const QList<Sticker>& stickers() const { return stickers_; }
  const QList<Sound>& sounds() const { return sounds_; }
  void loadGuildEmojis();
  void loadGuildStickers();
  void loadGuildSounds();
  void addEmoji();
  void addSticker();
  void addSound();
  void deleteEmoji(qint64 emojiId);
  void deleteSticker(const QString& stickerId);
  void deleteSound(const QString& soundId);
  void uploadGuildImage(bool banner);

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
  // Asks first, sends, then reads the list again whatever the answer.
  void deleteAsset(std::function<QCoro::Task<bool>()> send, void (ServerSettingsPage::*reload)());
  // After a channel write: the row shows `changed` and `doneKey` is said once
  // the service accepted it; a refusal says "error_short" and keeps the row.
  void showChannelWrite(bool accepted, const GuildChannel& changed, const QString& doneKey);
  QWidget* membersBody();
  void fillMemberRows();
  QWidget* memberRow(const QJsonObject& member, QWidget* parent);
  // The category's embedded administration page, or null for the page's own.
  LazyPane* embeddedAdminPage(const QString& key);
  QWidget* overviewBody();
  QWidget* rulesBody();
  QWidget* assetControls(QWidget* parent);
  void fillAssetChips();
  QWidget* profileTiles(QWidget* parent);
  QWidget* nicknameBody();
  void snack(const QString& key);
  void snackText(const QString& text);

  Guild guild_;
  QString token_;
  ProviderContainer& container_;
  std::shared_ptr<GatewayClient> gateway_;
  std::shared_ptr<PictureCache> pictures_;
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

  QList<Emoji> emojis_;
  QList<Sticker> stickers_;
  QList<Sound> sounds_;
  QPointer<QWidget> emojiChips_;
  QPointer<QWidget> stickerChips_;
  QPointer<QWidget> soundChips_;
  QPointer<QLabel> vanityLine_;
  QPointer<QAbstractButton> publicSwitch_;
  bool publicInFlight_ = false;
};

}  // namespace tavrune
