#include "features/guild_assets/guild_assets_providers.h"

#include "core/di/providers.h"
#include "features/guild_assets/data/repositories/guild_assets_repository_impl.h"

namespace tavrune {

namespace {

constexpr auto kAutoDispose = ProviderBase::Lifetime::AutoDispose;

template <typename U>
Provider<U> useCaseProvider(const char* name) {
  return Provider<U>(QString::fromLatin1(name),
                     [](ProviderRef& ref) { return std::make_shared<U>(ref.watch(guildAssetsRepositoryProvider)); },
                     kAutoDispose);
}

}  // namespace

const Provider<GuildAssetsRemoteDataSource> guildAssetsRemoteDataSourceProvider(
    "guildAssetsRemoteDataSourceProvider",
    [](ProviderRef& ref) -> std::shared_ptr<GuildAssetsRemoteDataSource> {
      return std::make_shared<GuildAssetsRemoteDataSourceImpl>(ref.watch(dioProvider));
    },
    kAutoDispose);

const Provider<GuildAssetsRepository> guildAssetsRepositoryProvider(
    "guildAssetsRepositoryProvider",
    [](ProviderRef& ref) -> std::shared_ptr<GuildAssetsRepository> {
      return std::make_shared<GuildAssetsRepositoryImpl>(ref.watch(guildAssetsRemoteDataSourceProvider));
    },
    kAutoDispose);

const Provider<GetEmojis> getEmojisUseCaseProvider = useCaseProvider<GetEmojis>("getEmojisUseCaseProvider");
const Provider<GetStickers> getStickersUseCaseProvider = useCaseProvider<GetStickers>("getStickersUseCaseProvider");
const Provider<GetSounds> getSoundsUseCaseProvider = useCaseProvider<GetSounds>("getSoundsUseCaseProvider");
const Provider<CreateEmoji> createEmojiUseCaseProvider = useCaseProvider<CreateEmoji>("createEmojiUseCaseProvider");
const Provider<CreateSticker> createStickerUseCaseProvider =
    useCaseProvider<CreateSticker>("createStickerUseCaseProvider");
const Provider<CreateSound> createSoundUseCaseProvider = useCaseProvider<CreateSound>("createSoundUseCaseProvider");
const Provider<DeleteEmoji> deleteEmojiUseCaseProvider = useCaseProvider<DeleteEmoji>("deleteEmojiUseCaseProvider");
const Provider<DeleteSticker> deleteStickerUseCaseProvider =
    useCaseProvider<DeleteSticker>("deleteStickerUseCaseProvider");
const Provider<DeleteSound> deleteSoundUseCaseProvider = useCaseProvider<DeleteSound>("deleteSoundUseCaseProvider");

const Provider<GuildAssetsController> guildAssetsControllerProvider(
    "guildAssetsControllerProvider",
    [](ProviderRef& ref) { return std::make_shared<GuildAssetsController>(ref.container()); }, kAutoDispose);

}  // namespace tavrune
