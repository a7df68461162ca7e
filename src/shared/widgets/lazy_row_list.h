#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace tavrune {

// A column of rows that are built only as the view comes near them: a first
// batch at once, then another whenever the view is scrolled within a screen
// of the last built row. Rows never reached are never built.
class LazyRowList : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBatch = 20;
  using RowBuilder = std::function<QWidget*(int index, QWidget* list)>;

  // `spacing`: the gap between rows (with no dividers).
  LazyRowList(int count, RowBuilder row, bool dividers, QMargins margins, int spacing = 0);

  // Follows the scroll area the list is shown in.
  void attach(QScrollArea* scroll);
  int count() const { return count_; }
  int built() const { return built_; }
  // Builds on until at least `rows` rows stand (a redraw keeps the reader
  // where they had scrolled to).
  void buildAtLeast(int rows);

 private:
  void buildBatch();
  void fillView();

  int count_;
  RowBuilder row_;
  bool dividers_;
  int spacing_ = 0;
  QVBoxLayout* rows_ = nullptr;
  QPointer<QScrollArea> scroll_;
  int built_ = 0;
};

}  // namespace tavrune
