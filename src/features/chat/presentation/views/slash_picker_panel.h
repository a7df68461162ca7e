#pragma once

#include <QFrame>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tavrune {

class SlashController;

// The card above the composer that lists the slash picker's rows: commands
// while none is being filled in, else the current option's values. Rows are
// stacked from the bottom up, so the first sits next to the composer.
class SlashPickerPanel : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kMaxHeight = 280;

  explicit SlashPickerPanel(SlashController& slash, QWidget* parent = nullptr);

  void refresh();
  // Brings the highlighted row into view.
  void scrollToHighlighted();

 private:
  SlashController& slash_;
  QLabel* header_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* rows_ = nullptr;
  QVBoxLayout* rowsLayout_ = nullptr;
  QList<QWidget*> rowWidgets_;
};

}  // namespace tavrune
