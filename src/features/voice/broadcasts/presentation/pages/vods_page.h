#pragma once

#include "core/di/provider_container.h"
#include "features/voice/broadcasts/domain/entities/broadcast_records.h"

#include <QString>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace tavrune {

class Vods;

// One streamer's saved recordings: each plays full screen, and on the own
// list each can be deleted.
class VodsPage : public QWidget {
  Q_OBJECT
 public:
  VodsPage(std::shared_ptr<Vods> vods, QString streamer, QString me, QWidget* parent = nullptr);

 Q_SIGNALS:
  void backRequested();

 private:
  void sync();
  void play(const Vod& vod);
  void remove(const Vod& vod);
  bool own() const;

  std::shared_ptr<Vods> vods_;
  QString streamer_;
  QString me_;
  QVBoxLayout* body_ = nullptr;
};

}  // namespace tavrune
