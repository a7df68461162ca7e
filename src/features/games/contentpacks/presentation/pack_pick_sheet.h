#pragma once

#include "features/games/contentpacks/data/pack_records.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrune {

// A sheet headed "cp_pick_for_game" with one row per pack; answers the
// tapped pack, none when dismissed.
QCoro::Task<std::optional<PackMeta>> pickContentPack(QWidget* context, QList<PackMeta> packs);

}  // namespace tavrune
