#pragma once

#include "features/voice/annotation/domain/annotation_board.h"

#include <QJsonObject>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPointF>

#include <optional>

namespace tavrune {

class AnnotationTransport;
struct ActivityMessage;
class Timer;

// The shared drawing of one surface (the annotation layer over a shared
// screen, the whiteboard): the board, the stroke the local user is drawing,
// and the messages under the surface's key that keep every participant's
// board alike. Positions are virtual units (0..1000 each way).
class DrawingProtocol : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kResendMs = 60;
  static constexpr qint64 kSyncAnswerGapMs = 3000;
  static constexpr qint64 kSyncWindowMs = 15000;
  static constexpr qint64 kFadeTickMs = 250;
  // One "sync" message carries at most about this much JSON text; a larger
  // answer goes in parts (each but the last marked "more"): the media
  // server's data channel carried 32 KB in one message but not 60 KB, and a
  // catch-up of a full board is megabytes.
  static constexpr qsizetype kSyncPartBytes = 24 * 1024;
  // A move closer than 2 units to the last point adds nothing.
  static constexpr double kMinStepSquared = 4;

  struct Setup {
    // "ann" or "wb": the key the surface's messages carry.
    QString key;
    // Highlighter marks fade out (the annotation layer); the whiteboard keeps them.
    bool fadesHighlights = false;
    // Over a meeting's presented screen: this participant's clear empties
    // every board. Anyone else's clear, and everyone's erase, reach only
    // their own strokes on the others' boards.
    std::optional<QString> presenter;
  };

  DrawingProtocol(AnnotationTransport& transport, Setup setup, QObject* parent = nullptr);
  ~DrawingProtocol() override;

  // Subscribes and asks the others for their strokes.
  void open();
  // Stops listening and drops the board; nothing is sent.
  void close();
  bool isOpen() const { return open_; }

  quint32 colour() const { return colour_; }
  double width() const { return width_; }
  bool highlight() const { return highlight_; }
  void setColour(quint32 colour) { colour_ = colour; }
  void setWidth(double width) { width_ = width; }
  void setHighlight(bool on) { highlight_ = on; }

  void beginStroke(QPointF point);
  void extendStroke(QPointF point);
  void endStroke();
  void eraseAt(QPointF point);
  // Takes back the local user's last stroke; whether anything went.
  bool undo();
  void clearAll();

  const AnnotationBoard& board() const { return board_; }
  bool awaitingSync() const { return awaitingSync_; }
  bool drawing() const { return current_.has_value(); }
  bool fading() const;

 Q_SIGNALS:
  // The board changed: repaint.
  void changed();

 private:
  void onMessage(const ActivityMessage& message);
  void takeStroke(const ActivityMessage& message, const QString& sender);
  void takeErase(const QJsonObject& message, const QString& sender);
  void takeClear(const QString& sender);
  void answerSyncRequest();
  void takeSync(const ActivityMessage& message, const QString& sender);
  void send(const QString& verb, QJsonObject fields = {});
  void sendCurrent();
  // Starts a stroke or a continuation piece from the current tools.
  void startPiece(QList<QPointF> points, bool continuation);
  // The local copy of the current stroke goes back to its place on the board,
  // unless the board has dropped it (a fade).
  void storeCurrent();
  void noteHighlight(const AnnotationStroke& stroke);
  void fadeTick();
  QString username() const;

  QPointer<AnnotationTransport> transport_;
  Setup setup_;
  AnnotationBoard board_;
  std::optional<AnnotationStroke> current_;
  quint32 colour_ = AnnotationStroke::kDefaultColour;
  double width_ = AnnotationStroke::kDefaultWidth;
  bool highlight_ = false;
  qint64 counter_ = 1;
  qint64 lastStrokeSendMs_ = 0;
  std::optional<qint64> lastSyncAnswerMs_;
  bool awaitingSync_ = false;
  // Whose answer is being taken, part by part.
  QString syncFrom_;
  int syncTaken_ = 0;
  bool open_ = false;
  bool closed_ = false;
  Timer* syncWindow_;
  Timer* fade_;
  QMetaObject::Connection subscription_;
};

}  // namespace tavrune
