/*
 * Declares the providers through which other code reaches the voice controls, from the data source
 * up to the controller.
 */
#pragma once

#include "core/di/provider_container.h"
#include "core/voice_session/voice_remote_data_source.h"
#include "features/voice/voice/domain/repositories/voice_control_repository.h"
#include "features/voice/voice/domain/usecases/voice_control_usecases.h"

namespace tavrune {

// Enough for the extern declaration below, and it keeps the controller's header out of each
// includer. Code that uses the controller's members has to include that header itself.
class VoiceControlController;

// Every provider is released when nothing holds its value any more.
extern const Provider<VoiceRemoteDataSource> voiceRemoteDataSourceProvider;
extern const Provider<VoiceControlRepository> voiceControlRepositoryProvider;

extern const Provider<PlaySoundboard> playSoundboardUseCaseProvider;
extern const Provider<ModVoiceMember> modVoiceMemberUseCaseProvider;
extern const Provider<StageAction> stageActionUseCaseProvider;
extern const Provider<SignalVoice> signalVoiceUseCaseProvider;
extern const Provider<SetEntranceSound> setEntranceSoundUseCaseProvider;

extern const Provider<VoiceControlController> voiceControlControllerProvider;

}  // namespace tavrune
