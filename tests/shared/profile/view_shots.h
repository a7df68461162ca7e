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

// Renders a view in the dark and light themes and in Arabic (right to left)
// into $TAVRUNE_SHOTS_DIR, for looking at, and answers the files written.
// `build` makes a fresh view each time, so texts and direction apply.
inline QStringList saveViewShots(const QString& name, const std::function<QWidget*()>& build, QSize size = {}) {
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
  for (const Variant& v : {Variant{"dark", true, "en"}, Variant{"light", false, "en"}, Variant{"ar", true, "ar"}}) {
    applyTheme(brandTheme(v.dark));
    L10n::setLang(QString::fromLatin1(v.lang));
    QApplication::setLayoutDirection(QString::fromLatin1(v.lang) == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
    std::unique_ptr<QWidget> host(new QWidget);
    host->setAutoFillBackground(true);
    QWidget* view = build();
    view->setParent(host.get());
    const QSize wanted = size.isValid() ? size : view->sizeHint().expandedTo(QSize(120, 40));
    host->resize(wanted);
    view->setGeometry(QRect(QPoint(), wanted));
    host->show();
    QApplication::processEvents();
    const QString path = QStringLiteral("%1/%2_%3.png").arg(dir, name, QString::fromLatin1(v.suffix));
    if (host->grab().save(path)) written << path;
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
  L10n::setLang(lang);
  applyTheme(brandTheme(true));
  return written;
}

// Every variant was written and is a real picture.
inline void expectShots(const QStringList& paths) {
  EXPECT_EQ(paths.size(), 3);
  for (const QString& path : paths) EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
}

}  // namespace tavrune::testing
