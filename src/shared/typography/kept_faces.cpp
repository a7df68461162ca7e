#include "shared/typography/kept_faces.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTextLayout>

namespace tavrune {

namespace {

// Only the GUI thread lays out text with these.
struct Faces {
  QList<QFont> loaded;
  QList<QFont> waiting;
  bool posted = false;
};

Faces& faces() {
  static Faces f;
  return f;
}

void loadNext();

void postNext() {
  Faces& f = faces();
  if (f.posted || f.waiting.isEmpty() || !QCoreApplication::instance()) return;
  f.posted = true;
  QMetaObject::invokeMethod(QCoreApplication::instance(), &loadNext, Qt::QueuedConnection);
}

void loadNext() {
  Faces& f = faces();
  f.posted = false;
  if (f.waiting.isEmpty()) return;
  const QFont font = f.waiting.takeFirst();
  // Letters, digits and an emoji: the face and the fallback an emoji
  // reaches, held by the font object kept here from now on.
  QTextLayout line(QStringLiteral("Aa0 \U0001F604"), font);
  line.beginLayout();
  line.createLine();
  line.endLayout();
  QFontMetricsF(font).height();
  f.loaded.append(font);
  postNext();
}

}  // namespace

void keepFacesLoaded(const QList<QFont>& fonts) {
  Faces& f = faces();
  for (const QFont& font : fonts) {
    if (!f.loaded.contains(font) && !f.waiting.contains(font)) f.waiting.append(font);
  }
  postNext();
}

int keptFaceCount() { return static_cast<int>(faces().loaded.size()); }

}  // namespace tavrune
