#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace tavrune {

// The body of a game page while its controller holds an error: the message,
// "cv_close" (closes the game of `room`) and "retry".
class GameErrorView : public QWidget {
  Q_OBJECT
 public:
  GameErrorView(const QString& message, QString room, std::function<void()> onRetry, QWidget* parent = nullptr);

 private:
  QString room_;
};

}  // namespace tavrune
