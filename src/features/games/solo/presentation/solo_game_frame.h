#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tavrune {

// The frame both offline games share: the app bar with its back arrow, the
// bold status line, the board's place and the "solo_again" button that shows
// once the game is over. Back closes the layer the game page was opened in.
class SoloGameFrame : public QWidget {
  Q_OBJECT
 public:
  SoloGameFrame(const QString& titleKey, QWidget* parent = nullptr);

  // Where the board goes; its width is what the board may take.
  QWidget* boardArea() const { return boardArea_; }
  void setBoard(QWidget* board);
  void showStatus(const QString& textKey, bool over);

 Q_SIGNALS:
  void againRequested();

 private:
  QLabel* status_;
  QWidget* boardArea_;
  QVBoxLayout* boardLayout_;
  QPushButton* again_;
};

}  // namespace tavrune
