#pragma once

#include "shared/status/window_layer.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrune {

// A page that covers its whole window above the frame: the match and guest
// game pages. Its content is closed through `requestClose` (Escape, or the
// game's own close for the room it shows), which asks the guard first when
// one is set. Closing deletes the layer and its content and emits closed().
class FullScreenPage : public WindowLayer {
  Q_OBJECT
 public:
  // Answers whether the page may close now.
  using CloseGuard = std::function<QCoro::Task<bool>()>;

  // Opens over `context`'s window (null context: none). `room` is the game
  // room the content plays in, if any.
  static FullScreenPage* open(QWidget* context, QWidget* content, QString room = {}, CloseGuard guard = {});
  // The open page that shows `room`'s game; null when none.
  static FullScreenPage* showing(const QString& room);

  QWidget* content() const { return content_; }
  const QString& room() const { return room_; }
  // Asks the guard (once at a time), then closes.
  QCoro::Task<> requestClose();
  // Closes without asking.
  void closeNow();

 Q_SIGNALS:
  void closed();

 protected:
  QRect layerRect(const QRect& area) const override { return area; }
  void keyPressEvent(QKeyEvent* event) override;

 private:
  FullScreenPage(QWidget* window, QWidget* content, QString room, CloseGuard guard);

  QWidget* content_;
  QString room_;
  CloseGuard guard_;
  bool asking_ = false;
  bool closing_ = false;
};

// Opens a full-screen page and completes once it has closed, by any means.
QCoro::Task<> showFullScreenPage(QWidget* context, QWidget* content, QString room = {},
                                 FullScreenPage::CloseGuard guard = {});

}  // namespace tavrune
