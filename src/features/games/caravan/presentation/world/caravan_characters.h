#pragma once

#include "features/games/caravan/domain/caravan_records.h"
#include "features/games/caravan/domain/caravan_snap.h"
#include "features/games/caravan/presentation/world/caravan_draw_kit.h"

#include <QHash>
#include <QImage>
#include <QList>

class QPainter;

namespace tavrune {

// The player's colour: a hash of the id as the service writes it (its case
// matters), so every client paints a player alike.
int cvColorIndex(const QString& id);
QColor cvColorFor(const QString& id);
// A walker's phase: a fixed hash of the id (the same in every run).
int cvWalkPhase(const QString& id);

struct CvAvatar {
  CvVec at;
  QString id;
  int dir = 0;  // 0 down, 1 left, 2 right, 3 up
  bool ghost = false;
  bool me = false;
  bool moving = false;
  bool vented = false;
  bool traitorRing = false;  // the own ring in the traitor's red
};

// The living things of the world: avatars with their name tags, vent
// hatches, bodies and the kill animation. Blurred shapes are sprites made
// once; name tags are laid out once per name and look.
class CvCharacterPainter {
 public:
  CvCharacterPainter();

  void drawAvatar(QPainter& p, const CvAvatar& a, double tau);
  void nameTag(QPainter& p, const QPointF& anchor, const QString& name, bool ghost);
  static void drawHatch(QPainter& p, const CvVec& m, double z);
  void drawBodies(QPainter& p, const QList<CvBody>& bodies);
  // Each effect by its age on the wall clock, so it plays on through a
  // paused frame loop.
  void drawKillFx(QPainter& p, const QList<CvKillFx>& effects, qint64 nowMs);

  // Drops the name tags of every name not in `keep`.
  void keepTags(const QSet<QString>& keep);
  void clear();
  int tagCount() const { return static_cast<int>(living_.size() + ghosts_.size()); }

 private:
  const QImage& tagImage(const QString& name, bool ghost);
  // Sprites are made at the painter's pixel ratio; another ratio drops them.
  void useRatio(qreal ratio);
  const CvSprite& legSprite(int colour);
  const CvSprite& bodySprite(int colour, int dir, bool ghost);
  const CvSprite& victimSprite(int colour, bool upper);
  const CvSprite& killerSprite();

  CvSoftSprite shadow_;
  CvSoftSprite pool_;
  QHash<QString, QImage> living_;
  QHash<QString, QImage> ghosts_;
  qreal spriteRatio_ = 1;
  QHash<int, CvSprite> legs_;
  QHash<int, CvSprite> bodies_;
  QHash<int, CvSprite> victims_;
  CvSprite killer_;
  CvSprite body_;
  CvDiscStamps specks_;
};

}  // namespace tavrune
