/*
 * Wires the wheel feature as a chain: dioProvider feeds the remote data source, that feeds the
 * repository, and both use cases take the repository. The controller is not given a link of the
 * chain but is made through containerProvider.
 */
#include "features/store/wheel/wheel_providers.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/store/wheel/data/repositories/wheel_repository_impl.h"
#include "features/store/wheel/presentation/controllers/wheel_controller.h"

namespace tavrune {

// The definitions go from source to user, since objects at namespace scope in one file are
// initialised from top to bottom.
const Provider<WheelRemoteDataSource> wheelRemoteDataSourceProvider =
    providerOf<WheelRemoteDataSource>("wheelRemoteDataSourceProvider", dioProvider);
// Readers ask for the interface; the second type argument chooses the class behind it.
const Provider<WheelRepository> wheelRepositoryProvider =
    providerOf<WheelRepository, WheelRepositoryImpl>("wheelRepositoryProvider", wheelRemoteDataSourceProvider);
const Provider<GetWheelSnapshot> getWheelSnapshotUseCaseProvider =
    providerOf<GetWheelSnapshot>("getWheelSnapshotUseCaseProvider", wheelRepositoryProvider);
const Provider<SpinWheel> spinWheelUseCaseProvider =
    providerOf<SpinWheel>("spinWheelUseCaseProvider", wheelRepositoryProvider);
const Provider<WheelController> wheelControllerProvider = containerProvider<WheelController>("wheelControllerProvider");

}  // namespace tavrune
