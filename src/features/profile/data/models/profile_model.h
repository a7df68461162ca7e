#pragma once

#include "features/profile/domain/entities/profile.h"

namespace tavrune {

// Reads a profile reply. Texts take their text form (missing: ""); of
// "connections" only the entries that are objects count.
struct ProfileModel {
  static Profile fromJson(const QJsonObject& json);
  static Connection connectionFromJson(const QJsonObject& json);
};

}  // namespace tavrune
