#pragma once

#include <QtGlobal>

namespace tavrune {

// The size-dependent constants of the maker wordmark.
struct WordmarkMetrics {
  qreal baseSize;
  qreal letterSpacing;
  qreal runeSize;
  qreal opticalKern;
  qreal flashGain;
  int strikeInMs;
  int holdMs;
  int fadeOutMs;
  qreal shadowBlur;
  int darkPauseBaseMs;
  int darkPauseSpreadMs;  // the pause adds a random 0 .. spread-1

  int visibleMs() const { return strikeInMs + holdMs + fadeOutMs; }
  qreal fIn() const { return qreal(strikeInMs) / visibleMs(); }
  qreal fHold() const { return qreal(strikeInMs + holdMs) / visibleMs(); }
  qreal strokeScale() const { return runeSize / 15; }

  static WordmarkMetrics forSize(bool large);
};

qreal easeOutCubic(qreal t);
qreal easeInOutSine(qreal t);

// The rune's opacity at cycle value t (0..1); fully opaque while the loop
// does not run.
qreal runeAlphaAt(qreal t, bool running, const WordmarkMetrics& m);

// The bolt's brightness at cycle value t: a flash, a dip, a second flash and
// a decay during the strike-in, nothing after it.
qreal boltIntensityAt(qreal t, const WordmarkMetrics& m);

}  // namespace tavrune
