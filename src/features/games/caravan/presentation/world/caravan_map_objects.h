#pragma once

#include "features/games/caravan/domain/caravan_map.h"
#include "features/games/caravan/presentation/world/caravan_draw_kit.h"

#include <QSet>
#include <QStringList>

class QPainter;

namespace tavrune {

// Where the built-in themes hang their lights, whatever the map's walls.
const QList<CvVec>& campLanternPosts();
const QList<CvVec>& bazaarLampSpots();
inline constexpr CvVec kCvCampFire{1200, 800};

// What of the player the stations show: my undone tasks glow and carry a
// yellow ring, my done ones a green one; a traitor's show nothing.
struct CvStationMarks {
  bool traitor = false;
  QStringList tasks;
  QSet<QString> done;
};

// The objects of the world that change or move, drawn each frame on the
// game clock `tau` over the recorded world.
class CvMapObjectPainter {
 public:
  CvMapObjectPainter();

  void drawStations(QPainter& p, const QList<CvStation>& stations, const CvStationMarks& marks, double tau);
  static void drawStationDevice(QPainter& p, const QPointF& c, const QString& kind, double tau);
  static void miniCrate(QPainter& p, const QPointF& m, double z);
  void drawPanels(QPainter& p, const QList<CvPanel>& panels, bool sabotage, double tau);
  void drawEmergency(QPainter& p, const CvVec& e, double tau);
  static void drawVents(QPainter& p, const QList<CvVent>& vents);
  static void drawFireFlames(QPainter& p, double tau);
  static void drawLanternFlicker(QPainter& p, double tau);
  static void drawBazaarLanternFlicker(QPainter& p, double tau);

 private:
  CvSoftSprite stationGlow_;
  CvSoftSprite panelGlow_;
  CvSoftSprite bellGlow_;
  // A station's case and its inset, the same for every station.
  CvSprite stationBase_;
  qreal stationRatio_ = 0;
  CvSprite bell_;
  qreal bellRatio_ = 0;
};

}  // namespace tavrune
