#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tavrune {

// The debug flag "--screenshot <file>" (with "--screenshot-size WxH" and
// "--screenshot-delay <ms>"): the client grabs its window to a PNG once it
// has settled, then quits. Used to look at the real window headless.
struct ScreenshotOption {
  QString file;
  QSize size{1400, 900};
  int delayMs = 2500;

  static std::optional<ScreenshotOption> parse(const QStringList& arguments);
  // Resizes the window now and saves it after the delay, then quits.
  void schedule(QWidget* window) const;
};

}  // namespace tavrune
