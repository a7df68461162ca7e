/*
 * Defines the chain of providers behind the voice controls: the data source is built on
 * dioProvider, the repository on the data source, and each use case on the repository. Definitions
 * in one file are initialised from top to bottom, so a provider must stay below the one it takes
 * as an argument.
 */
#include "features/voice/voice/voice_providers.h"
#include "features/voice/voice/presentation/controllers/voice_control_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/voice/voice/data/repositories/voice_control_repository_impl.h"

namespace tavrune {

const Provider<VoiceRemoteDataSource> voiceRemoteDataSourceProvider =
    providerOf<VoiceRemoteDataSource>("voiceRemoteDataSourceProvider", dioProvider);

// The first type is what dependents see, the second what is built; they depend on the interface
// alone.
const Provider<VoiceControlRepository> voiceControlRepositoryProvider =
    providerOf<VoiceControlRepository, VoiceControlRepositoryImpl>("voiceControlRepositoryProvider",
                                                                   voiceRemoteDataSourceProvider);

const Provider<PlaySoundboard> playSoundboardUseCaseProvider =
    providerOf<PlaySoundboard>("playSoundboardUseCaseProvider", voiceControlRepositoryProvider);
const Provider<ModVoiceMember> modVoiceMemberUseCaseProvider =
    providerOf<ModVoiceMember>("modVoiceMemberUseCaseProvider", voiceControlRepositoryProvider);
const Provider<StageAction> stageActionUseCaseProvider =
    providerOf<StageAction>("stageActionUseCaseProvider", voiceControlRepositoryProvider);
const Provider<SignalVoice> signalVoiceUseCaseProvider =
    providerOf<SignalVoice>("signalVoiceUseCaseProvider", voiceControlRepositoryProvider);
const Provider<SetEntranceSound> setEntranceSoundUseCaseProvider =
    providerOf<SetEntranceSound>("setEntranceSoundUseCaseProvider", voiceControlRepositoryProvider);

// Names no dependency here, unlike the use cases. The header only forward-declares the controller,
// so its full definition is included above.
const Provider<VoiceControlController> voiceControlControllerProvider =
    containerProvider<VoiceControlController>("voiceControlControllerProvider");

}  // namespace tavrune
