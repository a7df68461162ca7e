#include "features/admin/guild_assets/presentation/controllers/guild_assets_controller.h"

#include "features/community/channels/presentation/controllers/result_folds.h"
#include "features/admin/guild_assets/guild_assets_providers.h"

namespace tavrune {

GuildAssetsController::GuildAssetsController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<std::optional<QList<Emoji>>> GuildAssetsController::getEmojis(QString guildId) {
  return foldValueOrNone(useCase(getEmojisUseCaseProvider)->call(guildId));
}

QCoro::Task<std::optional<QList<Sticker>>> GuildAssetsController::getStickers(QString guildId) {
  return foldValueOrNone(useCase(getStickersUseCaseProvider)->call(guildId));
}

QCoro::Task<std::optional<QList<Sound>>> GuildAssetsController::getSounds(QString guildId) {
  return foldValueOrNone(useCase(getSoundsUseCaseProvider)->call(guildId));
}

QCoro::Task<bool> GuildAssetsController::createEmoji(QString guildId, QString name, QString url) {
  return foldFlag(useCase(createEmojiUseCaseProvider)->call({guildId, name, url}));
}

QCoro::Task<bool> GuildAssetsController::createSticker(QString guildId, QString name, QString url) {
  return foldFlag(useCase(createStickerUseCaseProvider)->call({guildId, name, url}));
}

QCoro::Task<bool> GuildAssetsController::createSound(QString guildId, QString name, QString url) {
  return foldFlag(useCase(createSoundUseCaseProvider)->call({guildId, name, url}));
}

QCoro::Task<bool> GuildAssetsController::deleteEmoji(qint64 emojiId) {
  return foldFlag(useCase(deleteEmojiUseCaseProvider)->call(emojiId));
}

QCoro::Task<bool> GuildAssetsController::deleteSticker(QString stickerId) {
  return foldFlag(useCase(deleteStickerUseCaseProvider)->call(stickerId));
}

QCoro::Task<bool> GuildAssetsController::deleteSound(QString soundId) {
  return foldFlag(useCase(deleteSoundUseCaseProvider)->call(soundId));
}

}  // namespace tavrune
