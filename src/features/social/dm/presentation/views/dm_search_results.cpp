#include "features/social/dm/presentation/views/dm_search_results.h"

#include "core/app_kernel/l10n.h"
#include "core/json/json_read.h"
#include "features/social/dm/domain/dm_locations.h"
#include "features/identity/friends/presentation/views/social_rows.h"
#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/layout_aligned_text.h"
#include "shared/widgets/material_icon.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/tap_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrune {

namespace {

QWidget* dmSearchRow(const DmSearchHit& hit, const std::function<void(const QString&)>& open, QWidget* parent) {
  auto* row = new TapRow(parent);
  row->setObjectName(QStringLiteral("dm_search_row"));
  row->setProperty("target", hit.target);
  row->setAccessibleName(hit.username + QStringLiteral(" · ") + hit.label);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(12, 6, 12, 6);
  line->setSpacing(10);
  line->addWidget(materialIconLabel(hit.group ? QStringLiteral("groups") : QStringLiteral("person"), 20,
                                    currentTheme().onSurfaceVariant, row),
                  0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* head = new QHBoxLayout;
  head->setSpacing(4);
  // Three labels, so the bullet stays between name and place in either
  // reading direction.
  auto* who = plainLabel(hit.username, row);
  who->setObjectName(QStringLiteral("row_title"));
  head->addWidget(who);
  head->addWidget(plainLabel(QStringLiteral("•"), row));
  auto* where = plainLabel(hit.label, row);
  where->setObjectName(QStringLiteral("row_label"));
  QFont small = where->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  where->setFont(small);
  setTextColor(where, QColor(0xFFF0B232));
  head->addWidget(where);
  head->addStretch(1);
  texts->addLayout(head);
  auto* text = plainLabel(hit.text, row);
  text->setObjectName(QStringLiteral("row_subtitle"));
  text->setWordWrap(true);
  text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2 + 2);
  alignWithLayout(text);
  texts->addWidget(text);
  line->addLayout(texts, 1);
  if (!hit.target.isEmpty()) {
    const QString target = hit.target;
    row->setOnTap([open, target] {
      if (open) open(target);
    });
  }
  return row;
}

}  // namespace

DmSearchHit DmSearchHit::fromJson(const QJsonObject& json) {
  DmSearchHit hit;
  hit.group = json::text(json.value(QStringLiteral("kind"))) == QLatin1String("group");
  const QString peer = json::text(json.value(QStringLiteral("peer")));
  hit.username = json::text(json.value(QStringLiteral("username")));
  hit.text = json::text(json.value(QStringLiteral("text")));
  const QJsonValue channelName = json.value(QStringLiteral("channelName"));
  hit.label = channelName.isUndefined() || channelName.isNull() ? peer : json::text(channelName);
  if (!peer.isEmpty()) {
    hit.target = hit.group ? groupDmLocation(peer, hit.label) : dmLocation(peer);
  }
  return hit;
}

QString dmSearchHeader(const QString& query, qsizetype count) {
  return QStringLiteral("🔍 \"") + query + QStringLiteral("\" — ") + QString::number(count) + QLatin1Char(' ') +
         t(QStringLiteral("results_word"));
}

QWidget* buildDmSearchResults(const QString& query, const QList<DmSearchHit>& hits,
                              const std::function<void(const QString&)>& open) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("dm_search_results"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(8, 12, 8, 12);
  column->setSpacing(4);
  auto* header = plainLabel(dmSearchHeader(query, hits.size()), content);
  header->setObjectName(QStringLiteral("dm_search_header"));
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  alignWithLayout(header);
  column->addWidget(header);
  if (hits.isEmpty()) {
    QLabel* none = socialCentredNote(t(QStringLiteral("no_results")), content);
    none->setObjectName(QStringLiteral("dm_search_none"));
    column->addWidget(none);
    return content;
  }
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (const DmSearchHit& hit : hits) rows->addWidget(dmSearchRow(hit, open, list));
  rows->addStretch(1);
  column->addWidget(paneListScroll(QStringLiteral("dm_search_scroll"), list, content), 1);
  return content;
}

}  // namespace tavrune
