#pragma once

#include <QWidget>

namespace tavrune {

// The fixed emoji grid as a pop-up, shared by the reaction picker and the
// composer's emoji button; closes on a pick.
class EmojiSheet : public QWidget {
  Q_OBJECT
 public:
  explicit EmojiSheet(QWidget* parent = nullptr);
  // Opens at `globalPos`; `onPick` runs with the chosen emoji.
  static EmojiSheet* popUp(QWidget* anchor, const QPoint& globalPos, std::function<void(const QString&)> onPick);

 Q_SIGNALS:
  void picked(const QString& emoji);
};

}  // namespace tavrune
