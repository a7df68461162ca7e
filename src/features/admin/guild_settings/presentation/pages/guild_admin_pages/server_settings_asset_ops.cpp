// The overview's pictures and assets of the server settings page: the icon
// and banner, and the guild's emoji, stickers and soundboard sounds. Every
// file reaches the service through the upload helpers; after every await
// nothing touches a page that has been closed.

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "features/admin/guild_assets/guild_assets_providers.h"
#include "features/admin/guild_assets/presentation/controllers/guild_assets_controller.h"
#include "features/admin/guild_settings/domain/rules/guild_profile_rules.h"
#include "features/admin/guild_settings/guild_settings_providers.h"
#include "features/admin/guild_settings/presentation/controllers/guild_settings_controller.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_page.h"
#include "shared/dialogs/confirm_action.h"
#include "shared/dialogs/text_prompt.h"
#include "shared/uploads/pick_and_upload.h"
#include "shared/uploads/upload_bytes.h"

#include <QPointer>

namespace tavrune {

namespace {

using AssetPage = QPointer<ServerSettingsPage>;
using Assets = std::shared_ptr<GuildAssetsController>;

// The name dialog before an add; none or an empty name ends the add.
QCoro::Task<std::optional<QString>> askAssetName(AssetPage page, QString titleKey, QString labelKey) {
  QCoro::Task<std::optional<QString>> asking = promptText(page, t(titleKey), t(labelKey), QString(), QStringLiteral("next"));
  std::optional<QString> name = co_await asking;
  if (!page || !name || name->isEmpty()) co_return std::nullopt;
  co_return name;
}

QCoro::Task<bool> confirmAssetDelete(AssetPage page) {
  if (!page) co_return false;
  QCoro::Task<bool> asking = confirmAction(page, t(QStringLiteral("delete")) + QLatin1Char('?'));
  const bool confirmed = co_await asking;
  co_return confirmed && page;
}

}  // namespace

void ServerSettingsPage::loadGuildEmojis() {
  auto run = [](AssetPage page, Assets assets, QString guildId) -> QCoro::Task<> {
    QCoro::Task<std::optional<QList<Emoji>>> request = assets->getEmojis(guildId);
    const std::optional<QList<Emoji>> list = co_await request;
    if (!page || !list) co_return;
    page->emojis_ = *list;
    page->fillAssetChips();
  };
  run(AssetPage(this), container_.read(guildAssetsControllerProvider), guild_.id());
}

void ServerSettingsPage::loadGuildStickers() {
  auto run = [](AssetPage page, Assets assets, QString guildId) -> QCoro::Task<> {
    QCoro::Task<std::optional<QList<Sticker>>> request = assets->getStickers(guildId);
    const std::optional<QList<Sticker>> list = co_await request;
    if (!page || !list) co_return;
    page->stickers_ = *list;
    page->fillAssetChips();
  };
  run(AssetPage(this), container_.read(guildAssetsControllerProvider), guild_.id());
}

void ServerSettingsPage::loadGuildSounds() {
  auto run = [](AssetPage page, Assets assets, QString guildId) -> QCoro::Task<> {
    QCoro::Task<std::optional<QList<Sound>>> request = assets->getSounds(guildId);
    const std::optional<QList<Sound>> list = co_await request;
    if (!page || !list) co_return;
    page->sounds_ = *list;
    page->fillAssetChips();
  };
  run(AssetPage(this), container_.read(guildAssetsControllerProvider), guild_.id());
}

void ServerSettingsPage::addEmoji() {
  auto run = [](AssetPage page, Assets assets, QString guildId, QString token) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> naming =
        askAssetName(page, QStringLiteral("add_emoji"), QStringLiteral("emoji_name_hint"));
    const std::optional<QString> name = co_await naming;
    if (!name) co_return;
    PickAndUploadOptions options;
    options.imageOnly = true;
    QCoro::Task<std::optional<QString>> uploading = pickAndUpload(page, token, options);
    const std::optional<QString> url = co_await uploading;
    if (!page || !url) co_return;
    QCoro::Task<bool> request = assets->createEmoji(guildId, name->toLower(), *url);
    const bool ok = co_await request;
    if (!page) co_return;
    if (!ok) {
      page->snack(QStringLiteral("upload_failed"));
      co_return;
    }
    page->loadGuildEmojis();
    page->snackText(QLatin1Char(':') + *name + QStringLiteral(": ") + t(QStringLiteral("added_w")));
  };
  run(AssetPage(this), container_.read(guildAssetsControllerProvider), guild_.id(), token_);
}

void ServerSettingsPage::addSticker() {
  auto run = [](AssetPage page, Assets assets, QString guildId, QString token) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> naming = askAssetName(page, QStringLiteral("add_sticker"), QStringLiteral("name_label"));
    const std::optional<QString> name = co_await naming;
    if (!name) co_return;
    PickAndUploadOptions options;
    options.imageOnly = true;
    QCoro::Task<std::optional<QString>> uploading = pickAndUpload(page, token, options);
    const std::optional<QString> url = co_await uploading;
    if (!page || !url) co_return;
    QCoro::Task<bool> request = assets->createSticker(guildId, name->toLower(), *url);
    const bool ok = co_await request;
    if (!page) co_return;
    if (!ok) {
      page->snack(QStringLiteral("error_short"));
      co_return;
    }
    page->loadGuildStickers();
  };
  run(AssetPage(this), container_.read(guildAssetsControllerProvider), guild_.id(), token_);
}

void ServerSettingsPage::addSound() {
  auto run = [](AssetPage page, Assets assets, QString guildId, QString token) -> QCoro::Task<> {
    QCoro::Task<std::optional<QString>> naming = askAssetName(page, QStringLiteral("add_sound"), QStringLiteral("name_label"));
    const std::optional<QString> name = co_await naming;
    if (!name) co_return;
    QCoro::Task<std::optional<UploadFile>> picking =
        pickUploadFile(page, QStringLiteral("Audio (*.mp3 *.ogg *.wav *.m4a *.aac *.opus *.flac *.webm)"), kMaxGuildSoundBytes);
    const std::optional<UploadFile> file = co_await picking;
    if (!page || !file) co_return;
    if (file->status == UploadFile::Status::TooLarge) {
      page->snack(QStringLiteral("sound_too_big"));
      co_return;
    }
    if (file->status != UploadFile::Status::Ok || file->bytes.isEmpty()) co_return;
    QCoro::Task<std::optional<QString>> uploading = uploadBytes(page, token, file->bytes, file->name);
    const std::optional<QString> url = co_await uploading;
    if (!page || !url) co_return;
    // A sound keeps its name as typed; emoji and stickers are lower-cased.
    QCoro::Task<bool> request = assets->createSound(guildId, *name, *url);
    const bool ok = co_await request;
    if (!page) co_return;
    if (!ok) {
      page->snack(QStringLiteral("error_short"));
      co_return;
    }
    page->loadGuildSounds();
  };
  run(AssetPage(this), container_.read(guildAssetsControllerProvider), guild_.id(), token_);
}

void ServerSettingsPage::deleteAsset(std::function<QCoro::Task<bool>()> send, void (ServerSettingsPage::*reload)()) {
  auto run = [](AssetPage page, std::function<QCoro::Task<bool>()> send,
                void (ServerSettingsPage::*reload)()) -> QCoro::Task<> {
    QCoro::Task<bool> asking = confirmAssetDelete(page);
    if (!co_await asking) co_return;
    QCoro::Task<bool> request = send();
    const bool ok = co_await request;
    if (!page) co_return;
    // Reloaded either way: an item the service kept stays shown.
    ((*page).*reload)();
    if (!ok) page->snack(QStringLiteral("error_short"));
  };
  run(AssetPage(this), std::move(send), reload);
}

void ServerSettingsPage::deleteEmoji(qint64 emojiId) {
  Assets assets = container_.read(guildAssetsControllerProvider);
  deleteAsset([assets, emojiId] { return assets->deleteEmoji(emojiId); }, &ServerSettingsPage::loadGuildEmojis);
}

void ServerSettingsPage::deleteSticker(const QString& stickerId) {
  Assets assets = container_.read(guildAssetsControllerProvider);
  deleteAsset([assets, stickerId] { return assets->deleteSticker(stickerId); }, &ServerSettingsPage::loadGuildStickers);
}

void ServerSettingsPage::deleteSound(const QString& soundId) {
  Assets assets = container_.read(guildAssetsControllerProvider);
  deleteAsset([assets, soundId] { return assets->deleteSound(soundId); }, &ServerSettingsPage::loadGuildSounds);
}

void ServerSettingsPage::uploadGuildImage(bool banner) {
  auto run = [](AssetPage page, std::shared_ptr<GuildSettingsController> settings, QString guildId, QString token,
                bool banner) -> QCoro::Task<> {
    PickAndUploadOptions options;
    options.cropAspect = banner ? 2.5 : 1.0;
    options.cropCircle = !banner;
    options.cropWidth = banner ? 1200 : 512;
    QCoro::Task<std::optional<QString>> uploading = pickAndUpload(page, token, options);
    const std::optional<QString> url = co_await uploading;
    if (!page || !url) co_return;
    const std::optional<QString> icon = banner ? std::nullopt : url;
    const std::optional<QString> bannerUrl = banner ? url : std::nullopt;
    QCoro::Task<bool> request = settings->setImage(guildId, icon, bannerUrl);
    const bool ok = co_await request;
    if (!page) co_return;
    page->snack(ok ? QStringLiteral("profile_saved") : QStringLiteral("error_short"));
  };
  run(AssetPage(this), container_.read(guildSettingsControllerProvider), guild_.id(), token_, banner);
}

}  // namespace tavrune
