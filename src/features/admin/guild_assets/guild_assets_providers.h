#pragma once

#include "core/di/provider_container.h"
#include "features/admin/guild_assets/data/datasources/guild_assets_remote_data_source.h"
#include "features/admin/guild_assets/domain/repositories/guild_assets_repository.h"
#include "features/admin/guild_assets/domain/usecases/guild_assets_usecases.h"

namespace tavrune {

class GuildAssetsController;

// Every provider is released when nothing holds its value any more.
extern const Provider<GuildAssetsRemoteDataSource> guildAssetsRemoteDataSourceProvider;
extern const Provider<GuildAssetsRepository> guildAssetsRepositoryProvider;

extern const Provider<GetEmojis> getEmojisUseCaseProvider;
extern const Provider<GetStickers> getStickersUseCaseProvider;
extern const Provider<GetSounds> getSoundsUseCaseProvider;
extern const Provider<CreateEmoji> createEmojiUseCaseProvider;
extern const Provider<CreateSticker> createStickerUseCaseProvider;
extern const Provider<CreateSound> createSoundUseCaseProvider;
extern const Provider<DeleteEmoji> deleteEmojiUseCaseProvider;
extern const Provider<DeleteSticker> deleteStickerUseCaseProvider;
extern const Provider<DeleteSound> deleteSoundUseCaseProvider;

extern const Provider<GuildAssetsController> guildAssetsControllerProvider;

}  // namespace tavrune
