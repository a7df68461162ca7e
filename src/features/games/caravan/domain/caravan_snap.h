#pragma once

#include "features/games/caravan/domain/caravan_map.h"

#include <QByteArray>
#include <QByteArrayView>

#include <variant>

namespace tavrune {

// What a snapshot may hold; the rest is cut. A game has 3 to 10 players, and
// the lobby lets a few more join; a crew member has at most 6 tasks.
inline constexpr int kCvMaxSnapPlayers = 16;
inline constexpr int kCvMaxSnapBodies = 16;
inline constexpr int kCvMaxSnapTasks = 16;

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

// A frame read once: the room's socket hands the text here first, so a
// snapshot is not parsed again as a JSON object. `isCaravan` is whether the
// text is a "snap" or "fx" frame at all (the socket parses any other itself);
// `frame` is what it read, none when it was no good one.
struct CaravanFrameRead {
  bool isCaravan = false;
  QByteArray type;
  std::optional<CaravanFrame> frame;
};
CaravanFrameRead readCaravanFrameOnce(QByteArrayView text);

}  // namespace tavrune
