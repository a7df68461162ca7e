/*
 * Maps a cycle position to the rune's opacity and the bolt's brightness. Both take their phase
 * limits from the durations in the metrics, so they stay in step when a duration changes.
 */
#include "shared/widgets/branding/wordmark_timing.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>

namespace tavrune {

namespace {

QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return curve;
}

}  // namespace

// The values follow the struct's field order. For the large size the cycle is 440 + 1200 + 900 =
// 2540 ms, so the strike-in ends near t = 0.173 and the hold near 0.646.
WordmarkMetrics WordmarkMetrics::forSize(bool large) {
  if (large) return {15, 1.0, 21, -0.42, 1.0, 440, 1200, 900, 5.0, 520, 900};
  return {12, 0.6, 15, -0.30, 0.82, 360, 900, 720, 4.0, 440, 700};
}

qreal easeOutCubic(qreal t) {
  static const QEasingCurve curve = bezier(0.215, 0.61, 0.355, 1.0);
  return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

qreal easeInOutSine(qreal t) {
  static const QEasingCurve curve = bezier(0.445, 0.05, 0.55, 0.95);
  return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

qreal runeAlphaAt(qreal t, bool running, const WordmarkMetrics& m) {
  if (!running) return 1;
  const qreal fIn = m.fIn();
  const qreal fHold = m.fHold();
  // Dividing by 0.55 completes the rise after 55% of the strike-in.
  if (t < fIn) return easeOutCubic(std::clamp(t / fIn / 0.55, 0.0, 1.0));
  if (t < fHold) return 1;
  // The fade ends at 0.32, not at zero.
  return 1 - 0.68 * easeInOutSine(std::clamp((t - fHold) / (1 - fHold), 0.0, 1.0));
}

qreal boltIntensityAt(qreal t, const WordmarkMetrics& m) {
  const qreal fIn = m.fIn();
  if (t < 0 || t >= fIn) return 0;
  const qreal u = t / fIn;
  // Over the strike-in, v climbs to 1 at u = 0.18, dips to 0.45 at 0.34, returns to 1 at 0.68 and
  // falls to 0.
  qreal v;
  if (u < 0.18) v = u / 0.18;
  else if (u < 0.34) v = 1 - 0.55 * (u - 0.18) / 0.16;
  else if (u < 0.68) v = 0.45 + 0.55 * (u - 0.34) / 0.34;
  else v = 1 - (u - 0.68) / 0.32;
  return std::clamp(v, 0.0, 1.0) * m.flashGain;
}

}  // namespace tavrune
