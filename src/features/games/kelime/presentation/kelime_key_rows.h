#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace tavrune {

// The on-screen keys in centred rows that wrap to the width they are given:
// two even rows where both fit, more (kept even) where the game area is
// narrow, so no key runs past the edge. The height follows the width.
class KelimeKeyRows final : public QWidget {
  Q_OBJECT
 public:
  explicit KelimeKeyRows(int gap, QWidget* parent = nullptr);

  // The keys, in order; they become children of this view.
  void setKeys(const QList<QWidget*>& keys);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The keys of each row for `width`.
  QList<QList<QWidget*>> rowsFor(int width) const;
  void place();

  int gap_;
  QList<QPointer<QWidget>> keys_;
};

}  // namespace tavrune
