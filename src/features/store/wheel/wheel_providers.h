#pragma once

#include "core/di/provider_container.h"
#include "features/store/wheel/data/datasources/wheel_remote_data_source.h"
#include "features/store/wheel/domain/repositories/wheel_repository.h"
#include "features/store/wheel/domain/usecases/wheel_usecases.h"

namespace tavrune {

class WheelController;

extern const Provider<WheelRemoteDataSource> wheelRemoteDataSourceProvider;
extern const Provider<WheelRepository> wheelRepositoryProvider;
extern const Provider<GetWheelSnapshot> getWheelSnapshotUseCaseProvider;
extern const Provider<SpinWheel> spinWheelUseCaseProvider;
// Released with the page: opening the wheel again reads it again.
extern const Provider<WheelController> wheelControllerProvider;

}  // namespace tavrune
