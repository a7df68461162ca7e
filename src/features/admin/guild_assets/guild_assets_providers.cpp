#include "features/admin/guild_assets/guild_assets_providers.h"
#include "features/admin/guild_assets/presentation/controllers/guild_assets_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/admin/guild_assets/data/repositories/guild_assets_repository_impl.h"

namespace tavrune {

const Provider<GuildAssetsRemoteDataSource> guildAssetsRemoteDataSourceProvider =
    providerOf<GuildAssetsRemoteDataSource, GuildAssetsRemoteDataSource>("guildAssetsRemoteDataSourceProvider",
                                                                             dioProvider);

const Provider<GuildAssetsRepository> guildAssetsRepositoryProvider =
    providerOf<GuildAssetsRepository, GuildAssetsRepositoryImpl>("guildAssetsRepositoryProvider",
                                                                 guildAssetsRemoteDataSourceProvider);

const Provider<GetEmojis> getEmojisUseCaseProvider =
    providerOf<GetEmojis>("getEmojisUseCaseProvider", guildAssetsRepositoryProvider);
const Provider<GetStickers> getStickersUseCaseProvider =
    providerOf<GetStickers>("getStickersUseCaseProvider", guildAssetsRepositoryProvider);
const Provider<GetSounds> getSoundsUseCaseProvider =
    providerOf<GetSounds>("getSoundsUseCaseProvider", guildAssetsRepositoryProvider);
const Provider<CreateEmoji> createEmojiUseCaseProvider =
    providerOf<CreateEmoji>("createEmojiUseCaseProvider", guildAssetsRepositoryProvider);
const Provider<CreateSticker> createStickerUseCaseProvider =
    providerOf<CreateSticker>("createStickerUseCaseProvider", guildAssetsRepositoryProvider);
const Provider<CreateSound> createSoundUseCaseProvider =
    providerOf<CreateSound>("createSoundUseCaseProvider", guildAssetsRepositoryProvider);
const Provider<DeleteEmoji> deleteEmojiUseCaseProvider =
    providerOf<DeleteEmoji>("deleteEmojiUseCaseProvider", guildAssetsRepositoryProvider);
const Provider<DeleteSticker> deleteStickerUseCaseProvider =
    providerOf<DeleteSticker>("deleteStickerUseCaseProvider", guildAssetsRepositoryProvider);
const Provider<DeleteSound> deleteSoundUseCaseProvider =
    providerOf<DeleteSound>("deleteSoundUseCaseProvider", guildAssetsRepositoryProvider);

const Provider<GuildAssetsController> guildAssetsControllerProvider =
    containerProvider<GuildAssetsController>("guildAssetsControllerProvider");

}  // namespace tavrune
