#pragma once

#include "core/app_kernel/l10n.h"
#include "shared/theme/theme.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrune::testing {

// Whether screenshots were asked for ($TAVRUNE_SHOTS_DIR set).
inline bool shotsWanted() { return !qEnvironmentVariableIsEmpty("TAVRUNE_SHOTS_DIR"); }

// How one set of shots is made. `build` makes a fresh view in `host` each
// time (so texts, theme and direction apply) and answers the view to size;
// `settle` runs after the host is shown (to finish animations); with no
// sizes the view's own size hint is used. A view that is a window of its own
// (a dialog, a popup) is pictured alone; any other view in its host. Each size is written as
// <name>[_<w>x<h>]_<dark|light|ar>.png.
struct ShotSpec {
  QString name;
  std::function<QWidget*(QWidget* host)> build;
  QList<QSize> sizes;
  std::function<void()> settle;
};

// Renders in the dark and light themes and in Arabic (right to left, dark)
// into $TAVRUNE_SHOTS_DIR, for looking at; answers the files written.
inline QStringList saveShots(const ShotSpec& spec) {
  const QString dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
  QStringList written;
  if (dir.isEmpty()) return written;
  QDir().mkpath(dir);
  struct Variant {
    const char* suffix;
    bool dark;
    const char* lang;
  };
  const QString lang = L10n::lang();
  const QList<QSize> sizes = spec.sizes.isEmpty() ? QList<QSize>{QSize()} : spec.sizes;
  for (const QSize& size : sizes) {
    for (const Variant& v : {Variant{"dark", true, "en"}, Variant{"light", false, "en"}, Variant{"ar", true, "ar"}}) {
      applyTheme(brandTheme(v.dark));
      L10n::setLang(QString::fromLatin1(v.lang));
      QApplication::setLayoutDirection(QString::fromLatin1(v.lang) == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
      auto host = std::make_unique<QWidget>();
      host->setAutoFillBackground(true);
      if (size.isValid()) host->resize(size);
      QWidget* view = spec.build(host.get());
      const QSize wanted = size.isValid() ? size : view->sizeHint().expandedTo(QSize(120, 40));
      host->resize(wanted);
      if (view != host.get() && !view->isWindow()) view->setGeometry(QRect(QPoint(), wanted));
      host->show();
      QApplication::processEvents();
      if (spec.settle) spec.settle();
      QApplication::processEvents();
      const QString sizePart = size.isValid() ? QStringLiteral("_%1x%2").arg(size.width()).arg(size.height()) : QString();
      const QString path = QStringLiteral("%1/%2%3_%4.png").arg(dir, spec.name, sizePart, QString::fromLatin1(v.suffix));
      // A dialog or popup is its own window: it is the picture.
      QWidget* target = view->isWindow() ? view : host.get();
      if (target->grab().save(path)) written << path;
    }
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
  L10n::setLang(lang);
  applyTheme(brandTheme(true));
  return written;
}

// The common case: one view, placed in the host, at one size (or its own).
inline QStringList saveViewShots(const QString& name, const std::function<QWidget*()>& build, QSize size = {}) {
  ShotSpec spec{name, [&build](QWidget* host) {
                  QWidget* view = build();
                  view->setParent(host);
                  return view;
                },
                {}, {}};
  if (size.isValid()) spec.sizes = {size};
  return saveShots(spec);
}

// Every variant was written and is a real picture.
inline void expectShots(const QStringList& paths, int sizes = 1) {
  EXPECT_EQ(paths.size(), 3 * sizes);
  for (const QString& path : paths) EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
}

}  // namespace tavrune::testing
