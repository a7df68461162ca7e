#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;
class QWidget;

namespace tavrune {

// The small parts the broadcast pages share.

// A small round dot (the live mark).
QWidget* broadcastDot(const QColor& colour, QWidget* parent, int size = 8);
// A small rounded dark chip: an eye and the viewer count.
QWidget* viewerChip(qint64 count, QWidget* parent);
// A round control that is green while on and dark grey while off, with its
// label as tooltip and accessible name.
QAbstractButton* broadcastControl(const QString& glyph, bool on, const QString& label, QWidget* parent);
// A label in small grey type.
QLabel* broadcastNote(const QString& text, QWidget* parent, int px = 12);
// The duration of a recording: "" unless it ends after a start > 0, else
// m:ss, or h:mm:ss from an hour on.
QString broadcastDuration(qint64 startMs, qint64 endMs);
// The setup steps of an encoder: the text split at every "→", each piece
// trimmed, empty pieces kept.
QStringList broadcastSteps(const QString& text);

}  // namespace tavrune
