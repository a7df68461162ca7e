#pragma once

#include <QString>

namespace tavrune {

// The step after a verified download: starting the installer file.
class UpdateInstaller {
 public:
  virtual ~UpdateInstaller() = default;
  // Whether installers can run here at all.
  virtual bool available() const = 0;
  // Starts the installer detached; false when it could not be started.
  virtual bool start(const QString& path) = 0;
};

// Starts the file as a detached process. Only Windows installers are
// published, so elsewhere nothing is started.
class ProcessUpdateInstaller final : public UpdateInstaller {
 public:
  bool available() const override;
  bool start(const QString& path) override;
};

}  // namespace tavrune
