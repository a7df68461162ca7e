#pragma once

#include <QAbstractButton>

#include <optional>

namespace tavrune {

// One row of the text context menu: the label, and the shortcut hint after
// 24 px when there is one. Hover and press tint it with the accent colour.
class TextMenuRow : public QAbstractButton {
  Q_OBJECT
 public:
  TextMenuRow(const QString& label, std::optional<QString> hint, bool dark, QWidget* parent);

  const std::optional<QString>& hint() const { return hint_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QFont labelFont() const;
  QFont hintFont() const;

  std::optional<QString> hint_;
  bool dark_;
  bool hovered_ = false;
};

}  // namespace tavrune
