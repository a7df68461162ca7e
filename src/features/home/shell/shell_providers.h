#pragma once

#include "core/di/provider_container.h"

#include <QString>

#include <memory>

namespace tavrune {

class HomeShellController;
class ShellRemoteDataSource;
struct ShellPorts;

extern const Provider<ShellRemoteDataSource> shellRemoteDataSourceProvider;

// The frame state of the signed-in session, keyed by user name and token:
// the same pair answers the same controller (route changes keep it), a new
// pair starts a fresh one and drops the old. Started on creation.
std::shared_ptr<HomeShellController> homeShellFor(const QString& username, const QString& token);
// Drops the session's frame state (sign-out).
void releaseHomeShell();

// The hooks the running client gives the frame; set by the UI layer before
// the first frame opens (tests set their own).
ShellPorts& appShellPorts();

}  // namespace tavrune
