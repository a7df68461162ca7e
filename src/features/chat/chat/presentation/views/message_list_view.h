#pragma once

#include "features/chat/messages/presentation/views/row_part_walk.h"
#include "features/chat/chat/presentation/controllers/message_actions.h"
#include "features/chat/chat/presentation/views/row_placement.h"
#include "features/chat/messages/presentation/views/component_press.h"
#include "features/chat/messages/presentation/views/message_row_layout.h"
#include "shared/a11y/painted_accessible.h"

#include <QColor>
#include <QJsonObject>
#include <QListView>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QStyleOptionViewItem>

#include <functional>
#include <memory>

namespace tavrune {

// A tap on a poll card of a row.
struct PollTap {
  enum class Kind { Vote, Voters, Close };
  Kind kind = Kind::Vote;
  qint64 pollId = 0;
  qint64 optionId = 0;
  QString optionText;
};

class AudioAttachmentPlayer;
class AudioPlayback;
class ChatPageModel;
class MessageDelegate;
class PictureCache;
struct RowPart;
class MessageListModel;

// The painted message list of the chat page: one model, one delegate, and
// the pointer handling over the rows' own layouts. The only live widget over
// a row is the hover bar of the message under the pointer, or of the row the
// keyboard is on while the list has the focus (Tab goes on into the bar).
// Assistive technology reads every row and its pieces (PaintedContent).
class MessageListView : public QListView, public PaintedContent {
  Q_OBJECT
 public:
  static constexpr int kLoadOlderWithinPx = 30;
  static constexpr int kAtBottomWithinPx = 120;
  static constexpr int kNearBottomPx = 40;
  static constexpr int kSettleSteps = 30;
  static constexpr qint64 kFrameMs = 16;
  static constexpr qint64 kLateMoveMs = 150;
  static constexpr int kLateMoveWithinPx = 200;

  MessageListView(ChatPageModel& page, QString viewer, QWidget* parent = nullptr);

  bool atBottom() const { return atBottom_; }
  MessageListModel* listModel() const { return model_; }
  MessageDelegate* messageDelegate() const { return delegate_; }
  // Supplies what the menus need beyond the record (kind, saved ids, apps).
  void setActionInput(std::function<MessageActionInput(const QJsonObject& record)> input) {
    actionInput_ = std::move(input);
  }
  // Settle: follow the list's growth frame by frame (at most 30 steps) until
  // it stops growing; plain: two moves and one more after 150 ms.
  void scrollToEnd(bool settle);
  qint64 hoveredId() const { return hoveredId_; }
  // Page Up and Page Down move by a screen, Ctrl+Home and Ctrl+End (and, with
  // `plainHomeEnd`, Home and End) to either end; false for any other key. At
  // the top a key that goes up asks for the older page.
  bool scrollByKey(int key, Qt::KeyboardModifiers modifiers, bool plainHomeEnd = false);
  // The rows' pictures; by default the process's cache when there is an app
  // container, else none (rows keep their placeholders).
  void setPictureCache(std::shared_ptr<PictureCache> cache);
  // Replaces the audio output of the list's attachments (tests).
  void setAudioPlayer(std::unique_ptr<AudioAttachmentPlayer> player);
  AudioPlayback* audioPlayback() const { return audio_; }
  QWidget* hoverBar() const { return hoverBar_; }
  // A control that stands over the rows (the jump buttons) goes into the
  // viewport and keeps its place there while the rows scroll under it: a
  // widget laid over a scrolled area makes the toolkit paint the whole area
  // again at each scroll instead of moving its pixels. Its position is then
  // in the viewport's coordinates.
  void standOver(QWidget* control);

  // Every row placed again: what the last paints found in place is forgotten.
  void doItemsLayout() override;
  // The rows stand where their own placement puts them (a row's real height
  // moves the rows below it in logarithmic time), not where the list view's
  // running sum of every row's height would.
  QRect visualRect(const QModelIndex& index) const override;
  QModelIndex indexAt(const QPoint& point) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  // PaintedContent: one piece per row, keyed by the message id.
  QStringList paintedKeys() const override;
  std::optional<PaintedNode> paintedNode(const QString& key) const override;
  QString paintedKeyAt(const QPoint& local) const override;
  QStringList paintedFocus() const override;
  QList<QWidget*> paintedOverlays() const override;

 Q_SIGNALS:
  void atBottomChanged(bool atBottom);
  void actionChosen(const QString& action, const QJsonObject& record);
  void linkActivated(const QString& url);
  void reactionClicked(qint64 messageId, const QString& emoji);
  void reactorsRequested(qint64 messageId, const QString& emoji);
  void replyClicked(qint64 replyToId);
  void authorClicked(const QString& username);
  void componentPressed(const tavrune::ComponentPress& press);
  void pollTapped(const tavrune::PollTap& tap);

 protected:
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void verticalScrollbarValueChanged(int value) override;
  void paintEvent(QPaintEvent* event) override;
  void updateGeometries() override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

 private:
  void onScrolled();
  // Starts the older page while the position is within 30 of the top and no
  // load runs.
  void loadOlderNearTop();
  void repaintAtNewDay();
  void setHovered(int row);
  void placeHoverBar();
  // Where the hover bar goes for a row at `rowRect`.
  QPoint hoverBarPlace(const QRect& rowRect) const;
  void raiseStanding();
  void openMenu(const QList<MessageAction>& actions, const QJsonObject& record, const QPoint& globalPos, bool fromBar);
  void settleStep(quint64 run, int step, int stillSteps, int lastExtent);
  void measureVisibleRows();
  void forgetPlacement() {
    placedFrom_ = 0;
    placedTo_ = -1;
  }
  // The rows placed again from their sizes when rows came or went or the
  // width changed since they were; true when they were.
  bool ensurePlaced();
  void placeAllRows();
  // Rows [first, last] take the sizes the delegate answers now; true when
  // one of them moved the rows below it.
  bool placeRows(int first, int last);
  static QStyleOptionViewItem sizingOption(int width);
  // One band of a paint's region: the rows that meet it, drawn.
  void paintRows(QPainter& painter, const QRect& band);
  void touchRows(const QSet<qint64>& ids);
  bool pressPart(const QJsonObject& record, const RowPart& part, const QPointF& local);
  // What a left tap on `hit` of the row does; `local` is the point in the
  // row. False when the tap meant nothing there.
  bool tapRow(int row, const RowLayout::Hit& hit, const QPointF& local);
  int rowOfKey(const QString& key) const;
  QString keyOfRow(int row) const;
  // The keyboard inside the current row (RowPartWalk).
  bool partKey(QKeyEvent* event);
  std::optional<PaintedNode> currentRowNode() const;
  std::optional<PaintedNode> currentPartNode() const;
  // The bar belongs to the row the keyboard is on while the focus is in the
  // list or in the bar itself.
  bool keyboardOnList() const;
  // The row of the message `id` among the loaded ones, -1 when not loaded.
  int rowOf(qint64 id) const;
  QJsonObject recordAt(int row) const;
  MessageActionInput inputFor(const QJsonObject& record) const;

  QPointer<ChatPageModel> page_;
  QString viewer_;
  QColor background_;
  MessageListModel* model_ = nullptr;
  MessageDelegate* delegate_ = nullptr;
  QWidget* hoverBar_ = nullptr;
  QList<QPointer<QWidget>> standing_;  // standOver()
  qint64 hoverBarId_ = 0;  // the message the bar was built for
  qint64 keptCurrentId_ = 0;  // the keyboard's message while the rows are put back
  qint64 hoveredId_ = 0;
  RowPartWalk partWalk_;  // the keyboard's piece of the current row
  bool hoverMenuOpen_ = false;
  bool atBottom_ = true;
  bool newestPainted_ = false;
  // Counts the moves to the end and the jumps; a step of an older one stops.
  quint64 scrollRun_ = 0;
  // The first row in view at the last paint: which way the reader is going.
  int measuredTop_ = -1;
  // The rows found to end where the next one begins (or, the newest, where
  // the contents end) since the list last placed its rows; none when empty.
  int placedFrom_ = 0;
  int placedTo_ = -1;
  int placedWidth_ = 0;  // the rows' width when they were found so
  RowPlacement placement_;
  int placementWidth_ = -1;  // the width the rows were placed for
  // The delegate reads only a row's place and focus from the option it
  // paints with: one option serves every paint, where the view's own would
  // copy the palette and measure the font at every band.
  QStyleOptionViewItem paintOption_ = sizingOption(0);
  // Distance from the end kept while an older page is put in above.
  std::optional<int> anchorFromEnd_;
  std::function<MessageActionInput(const QJsonObject&)> actionInput_;
  std::shared_ptr<PictureCache> pictures_;
  AudioPlayback* audio_ = nullptr;
};

}  // namespace tavrune
