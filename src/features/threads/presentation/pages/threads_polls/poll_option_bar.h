#pragma once

#include "features/messages/presentation/controllers/poll_tally.h"

#include <QWidget>

namespace tavrune {

// One option of a poll card: a rounded bar filled to the option's share, the
// option text and, at the end, "percent% (votes)". When the voters may be
// listed the label is underlined with a people icon and clicking it asks for
// them; a click elsewhere on the bar votes.
//
//   +--------------------------------------------------+
//   |#########  ✓ option text…          [people] 33% (1)|
//   +--------------------------------------------------+
class PollOptionBar : public QWidget {
  Q_OBJECT
 public:
  PollOptionBar(PollOptionView option, bool anonymous, QWidget* parent = nullptr);

  const PollOptionView& option() const { return option_; }
  bool votersListed() const { return !anonymous_ && option_.id.has_value(); }
  // Where the label sits, in widget coordinates (tests click it).
  QRect labelRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  void voteRequested(qint64 optionId);
  void votersRequested(qint64 optionId, const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int labelWidth() const;

  PollOptionView option_;
  bool anonymous_ = false;
};

}  // namespace tavrune
