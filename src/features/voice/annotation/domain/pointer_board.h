#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QString>
#include <QJsonObject>

#include <optional>

namespace tavrune {

class AnnotationTransport;
struct ActivityMessage;
class Timer;

// The remote pointers over a shared screen: the others' pointers and click
// rings as "rc" messages bring them, the local user's hover and clicks sent
// out, and whether the sharer's desktop shows the pointers (its "cap").
class PointerBoard : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kSendEveryMs = 50;
  static constexpr qint64 kTickMs = 50;
  static constexpr qint64 kPointerLifeMs = 2000;
  static constexpr qint64 kRingLifeMs = 900;
  static constexpr qint64 kHintAfterMs = 4000;
  static constexpr int kMaxPointers = 32;
  static constexpr int kMaxRings = 64;
  static constexpr int kMaxLabel = 40;

  struct Pointer {
    QString id;
    QString label;
    QPointF at;
    qint64 updatedMs = 0;
  };
  struct Ring {
    QPointF at;
    qint64 createdMs = 0;
  };

  // `sharer`: the participant whose screen this is; only their "cap" counts.
  PointerBoard(AnnotationTransport& transport, QString sharer, QObject* parent = nullptr);
  ~PointerBoard() override;

  void open();
  void close();

  // The local pointer moved over the screen with no button held.
  void hover(QPointF point);
  // A button went down on the screen.
  void click(QPointF point);
  void dismissHint();

  const QList<Pointer>& pointers() const { return pointers_; }
  const QList<Ring>& rings() const { return rings_; }
  bool hintShown() const { return hintShown_; }
  bool desktopSeen() const { return desktopSeen_; }
  bool ticking() const;

 Q_SIGNALS:
  void changed();

 private:
  void onMessage(const ActivityMessage& message);
  void send(const QString& verb, QPointF point);
  void tick();
  void showHint();
  void keepTicking();

  QPointer<AnnotationTransport> transport_;
  QString sharer_;
  QList<Pointer> pointers_;
  QList<Ring> rings_;
  std::optional<qint64> lastSendMs_;
  bool desktopSeen_ = false;
  bool hintShown_ = false;
  bool hintDone_ = false;
  bool open_ = false;
  bool closed_ = false;
  Timer* tick_;
  Timer* hint_;
  QMetaObject::Connection subscription_;
};

}  // namespace tavrune
