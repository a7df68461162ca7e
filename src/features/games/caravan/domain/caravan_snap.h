#pragma once

#include "features/games/caravan/domain/caravan_map.h"

#include <QByteArray>

#include <variant>

namespace tavrune {

// A player entry of a snapshot, the own one included.
struct CvPlayerEntry {
  QString id;
  CvPose pose;
};

struct CvBody {
  QString id;  // "b0", "b1", ... by position among the entries read
  CvVec at;
};

// One whole "snap" frame, read into a temporary and applied only when every
// part of it read.
struct CaravanSnap {
  std::optional<CaravanMapData> map;
  CaravanState state;
  QString you;
  QStringList tasks;
  QList<CvPlayerEntry> players;
  QList<CvBody> bodies;
};

// One "fx" frame.
struct CaravanFx {
  QString kind;
  // "kill"
  std::optional<CvVec> at;
  QString victim;
  // "eject"
  QString who;
  QString role;
};

using CaravanFrame = std::variant<CaravanSnap, CaravanFx>;

// A received text frame: a snapshot, an effect, or none for anything that
// is not one of them or holds a value of a kind no fallback covers.
std::optional<CaravanFrame> readCaravanFrame(const QByteArray& text);

}  // namespace tavrune
