#pragma once

#include "features/voice/annotation/domain/drawing_protocol.h"

#include <cmath>

namespace tavrune::testing {

// What the pictures of a drawing surface show: a red wave, a highlighter
// mark below it and a blue dot.
inline void drawSampleMarks(DrawingProtocol& p) {
  p.beginStroke({200, 300});
  for (int i = 1; i < 30; ++i) p.extendStroke({200.0 + i * 15, 300.0 + 80 * std::sin(i / 4.0)});
  p.endStroke();
  p.setHighlight(true);
  p.beginStroke({300, 650});
  p.extendStroke({700, 650});
  p.endStroke();
  p.setHighlight(false);
  p.setColour(0xFF0A84FFu);
  p.beginStroke({800, 200});
  p.endStroke();
}

}  // namespace tavrune::testing
