/*
 * Paints the caravan world as flat shapes seen from above, with the own player's place at the
 * centre of the view. The world is drawn in map units under a saved transform; later shapes cover
 * earlier ones, so the floor and zones come first and the players last. Once the transform is
 * restored, the edge of sight is painted over it in view pixels. Nothing is kept between calls:
 * the state comes from the controller, the active map and the positions passed in.
 */
#include "features/games/caravan/presentation/caravan_plain_world.h"

#include "core/game_ui/game_room_people.h"
#include "features/games/caravan/domain/caravan_map.h"
#include "features/games/caravan/presentation/controllers/caravan_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tavrune {

namespace {

constexpr double kPlainPlayerRadius = 22;

// The id is hashed in lower case, so spellings that differ only in case get the same colour. The
// remainder picks the entry: a hash of 23 with ten colours gives index 3. Two players can share a
// colour.
QColor plainPlayerColour(const QString& id) {
  static const QRgb palette[] = {0xFFE23B3B, 0xFF2E86FF, 0xFF37C871, 0xFFF2C14E, 0xFFB05CE6,
                                 0xFFFF8A3D, 0xFF4FD1C5, 0xFFEC6FB0, 0xFF9AA7B2, 0xFF8BC34A};
  const size_t at = qHash(id.toLower()) % (sizeof(palette) / sizeof(palette[0]));
  return QColor::fromRgba(palette[at]);
}

void plainFigure(QPainter& p, const CvVec& at, const QColor& colour, const QString& name, bool ghost, bool me) {
  p.setOpacity(ghost ? 0.45 : 1.0);
  p.setPen(me ? QPen(Qt::white, 3) : QPen(QColor(0, 0, 0, 120), 2));
  p.setBrush(colour);
  p.drawEllipse(QPointF(at.x, at.y), kPlainPlayerRadius, kPlainPlayerRadius);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  // The name box runs from 44 to 26 units above the centre, which leaves 4 units over the circle
  // of radius 22.
  p.drawText(QRectF(at.x - 90, at.y - kPlainPlayerRadius - 22, 180, 18), Qt::AlignCenter, name);
  p.setOpacity(1.0);
}

}  // namespace

void paintPlainWorld(QPainter& p, const QSizeF& size, const CaravanController& c,
                     const QHash<QString, CvVec>& smoothed, const CvVec& me) {
  const CaravanMapData& map = CaravanMap::active();
  // The tighter side decides: 1400 by 900 gives 1, while 700 by 900 gives 0.5, which is raised to
  // 0.55.
  const double scale = std::clamp(std::min(size.width() / 1400.0, size.height() / 900.0), 0.55, 1.2);
  p.save();
  // The calls act on a map point in reverse: first the shift by `me`, then the scale, then the
  // move to the centre. So `me` lands in the middle at every scale.
  p.translate(size.width() / 2, size.height() / 2);
  p.scale(scale, scale);
  p.translate(-me.x, -me.y);

  const bool bazaar = map.theme == QLatin1String("bazaar");
  p.fillRect(QRectF(0, 0, kCvWorldW, kCvWorldH), bazaar ? QColor(0xFF26301F) : QColor(0xFF2A2117));
  QFont label = p.font();
  label.setPixelSize(28);
  label.setBold(true);
  label.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  p.setFont(label);
  for (const CvZone& z : campZones()) {
    const QRectF r(z.left, z.top, z.right - z.left, z.bottom - z.top);
    p.fillRect(r, QColor::fromRgba(z.tint));
    p.setPen(QColor(0x59FFE9C8));
    p.drawText(QRectF(z.labelAt.x - 200, z.labelAt.y - 20, 400, 40), Qt::AlignCenter, z.label);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF4E4030));
  for (const CvRect& w : map.walls) p.drawRect(QRectF(w.x, w.y, w.w, w.h));

  // The button, panels, vents (for traitors) and stations.
  p.setBrush(QColor(0xFFE23B3B));
  p.drawEllipse(QPointF(map.emergency.x, map.emergency.y), 18, 18);
  for (const CvPanel& panel : map.panels) {
    p.setBrush(c.view().sabotageActive() ? QColor(0xFFE23B3B) : QColor(0x66B05CE6));
    p.drawRoundedRect(QRectF(panel.pos.x - 16, panel.pos.y - 16, 32, 32), 6, 6);
  }
  if (c.amTraitor()) {
    p.setBrush(QColor(0xFF3A3A3A));
    for (const CvVent& v : map.vents) p.drawEllipse(QPointF(v.pos.x, v.pos.y), 26, 16);
  }
  for (const CvStation& s : map.stations) {
    // For a traitor `mine` is false throughout, so the stations all look alike and show no task
    // state.
    const bool mine = !c.amTraitor() && c.myTasks().contains(s.id);
    const bool done = c.doneLocal().contains(s.id);
    p.setBrush(mine ? (done ? QColor(0xFF37C871) : QColor(0xFFF2C14E)) : QColor(0x66FFFFFF));
    p.drawRoundedRect(QRectF(s.pos.x - 18, s.pos.y - 18, 36, 36), 8, 8);
  }

  // Bodies, then the others, then the own player on top.
  p.setBrush(QColor(0xFF8E1F1F));
  for (const CvBody& b : c.bodies()) p.drawEllipse(QPointF(b.at.x, b.at.y), 26, 14);
  for (const auto& [id, pose] : c.remote()) {
    // A player without a smoothed place yet is drawn at the last received pose.
    const CvVec at = smoothed.value(id, pose.at());
    const bool ghost = std::none_of(c.view().alive.begin(), c.view().alive.end(),
                                    [&](const QString& n) { return sameGameUser(n, id); });
    plainFigure(p, at, plainPlayerColour(id), id, ghost, false);
  }
  if (c.view().phase != QLatin1String("lobby")) {
    plainFigure(p, me, plainPlayerColour(c.me()), c.me(), !c.amAlive(), true);
  }
  p.restore();

  // The edge of sight, for the living in play.
  if (c.inPlay() && c.amAlive()) {
    // The painter is back in view pixels here, so the radius in map units needs the scale: 300 at
    // 0.55 is 165 pixels.
    const double r = c.visionRadius() * scale;
    // Clear up to 80 percent of the radius, then darkening; beyond the radius the gradient holds
    // its last colour, so the rest of the view stays dark.
    QRadialGradient fog(QPointF(size.width() / 2, size.height() / 2), r);
    fog.setColorAt(0.0, QColor(0, 0, 0, 0));
    fog.setColorAt(0.8, QColor(0, 0, 0, 0));
    fog.setColorAt(1.0, QColor(0, 0, 0, 215));
    p.fillRect(QRectF(QPointF(0, 0), size), fog);
  }
}

}  // namespace tavrune
