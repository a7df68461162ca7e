#pragma once

#include "features/games/caravan/domain/caravan_records.h"
#include "features/games/caravan/presentation/world/caravan_characters.h"
#include "features/games/caravan/presentation/world/caravan_map_objects.h"

#include <QHash>
#include <QImage>
#include <QSizeF>

class QPainter;

namespace tavrune {

class CaravanController;

// What one frame of the world is drawn from besides the controller.
struct CvFrameInput {
  QSizeF size;
  CvVec me;      // where the own player is drawn this frame
  double tau = 0;  // the game clock, seconds
  qint64 nowMs = 0;
  const QHash<QString, CvVec>* smoothed = nullptr;
  // The ids in the order they were first seen.
  const QList<QString>* order = nullptr;
};

// The caravan world under its camera: the world picture of the active map
// (painted once per map), the lights and objects, bodies, players and kill
// effects in world coordinates, then the fog of sight and the vignette over
// the view. Blurs, the fog and the vignette are images made once per size.
class CvWorldView {
 public:
  void render(QPainter& p, const CaravanController& c, const CvFrameInput& in);
  void release();

  // Read by tests and the bench: the map generation the picture shows, and
  // how often a picture was painted.
  quint64 recordedGeneration() const { return recordedGeneration_; }
  int recordings() const { return recordings_; }
  const QImage& worldImage() const { return world_; }
  int tagCount() const { return characters_.tagCount(); }

 private:
  void drawPlayers(QPainter& p, const CaravanController& c, const CvFrameInput& in);
  void drawFog(QPainter& p, const QSizeF& size, const QPointF& centre, double radius);
  void drawVignette(QPainter& p, const QSizeF& size);

  QImage world_;
  quint64 recordedGeneration_ = 0;
  qreal recordedRatio_ = 0;
  int recordings_ = 0;
  QImage fog_;
  double fogRadius_ = -1;
  QImage vignette_;
  QSizeF vignetteSize_;
  QList<QRect> vignetteParts_;
  CvCharacterPainter characters_;
  CvMapObjectPainter objects_;
};

}  // namespace tavrune
