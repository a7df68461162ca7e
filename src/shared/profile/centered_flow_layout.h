#pragma once

#include <QLayout>
#include <QList>

namespace tavrune {

// Lays items out in rows that wrap at the available width, each row centred,
// or from the leading edge when `centred` is false.
class CenteredFlowLayout : public QLayout {
 public:
  CenteredFlowLayout(int spacing, QWidget* parent = nullptr, bool centred = true);
  ~CenteredFlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
  int gap_;
  bool centred_;
};

}  // namespace tavrune
