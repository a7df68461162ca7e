#include "features/chat/messages/domain/markup/embed_plan.h"

#include "core/format_helpers/time_format.h"
#include "core/json/json_read.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace tavrune::markup {

namespace {

QString embedText(const QJsonObject& o, const char* key) { return json::text(o.value(QLatin1StringView(key))); }

QString urlOfMap(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1StringView(key));
  return v.isObject() ? embedText(v.toObject(), "url") : QString();
}

}  // namespace

QList<LinkPreview> planLinkPreviews(const QJsonValue& embeds) {
  QList<LinkPreview> out;
  if (!embeds.isArray()) return out;
  for (const QJsonValue& item : embeds.toArray()) {
    if (out.size() == kMaxLinkPreviews) break;
    if (!item.isObject()) continue;
    const QJsonObject o = item.toObject();
    LinkPreview p;
    p.image = embedText(o, "type") == QLatin1String("image");
    p.url = embedText(o, "url");
    p.picture = embedText(o, "image");
    if (p.url.isEmpty() && p.picture.isEmpty()) continue;
    if (p.image && p.picture.isEmpty()) continue;
    p.title = embedText(o, "title");
    p.description = embedText(o, "description");
    p.siteName = embedText(o, "siteName");
    out.append(p);
  }
  return out;
}

QList<EmbedFieldLine> planEmbedFields(const QJsonValue& fields) {
  QList<EmbedFieldLine> lines;
  if (!fields.isArray()) return lines;
  EmbedFieldLine pending{true, {}};
  const auto flushInline = [&] {
    if (pending.fields.isEmpty()) return;
    lines.append(pending);
    pending.fields.clear();
  };
  int taken = 0;
  for (const QJsonValue& item : fields.toArray()) {
    if (!item.isObject()) continue;
    if (taken == kMaxEmbedFields) break;
    ++taken;
    const QJsonObject o = item.toObject();
    const EmbedField field{embedText(o, "name"), embedText(o, "value")};
    if (json::isTrue(o.value(QLatin1StringView("inline")))) {
      pending.fields.append(field);
      if (pending.fields.size() == kInlineFieldsPerRow) flushInline();
      continue;
    }
    flushInline();
    lines.append(EmbedFieldLine{false, {field}});
  }
  flushInline();
  return lines;
}

quint32 embedBarColor(const QJsonValue& color) {
  const std::optional<qint64> rgb = json::boundedInt(color, 0, 0xFFFFFF);
  if (!rgb) return kEmbedBarFallback;
  return 0xFF000000u | static_cast<quint32>(*rgb);
}

QList<RichEmbedCard> planRichEmbeds(const QJsonValue& richEmbeds) {
  QList<RichEmbedCard> out;
  if (!richEmbeds.isArray()) return out;
  for (const QJsonValue& item : richEmbeds.toArray()) {
    if (out.size() == kMaxRichCards) break;
    if (!item.isObject()) continue;
    const QJsonObject o = item.toObject();
    RichEmbedCard c;
    c.barColor = embedBarColor(o.value(QLatin1StringView("color")));
    if (const QJsonValue a = o.value(QLatin1StringView("author")); a.isObject()) {
      c.authorName = embedText(a.toObject(), "name");
      c.authorIcon = embedText(a.toObject(), "icon_url");
      c.authorUrl = embedText(a.toObject(), "url");
    }
    c.title = embedText(o, "title");
    c.url = embedText(o, "url");
    c.description = embedText(o, "description");
    c.fields = planEmbedFields(o.value(QLatin1StringView("fields")));
    c.thumbnail = urlOfMap(o, "thumbnail");
    c.image = urlOfMap(o, "image");
    QStringList footer;
    if (const QJsonValue f = o.value(QLatin1StringView("footer")); f.isObject()) {
      footer << embedText(f.toObject(), "text");
      c.footerIcon = embedText(f.toObject(), "icon_url");
    }
    const QString stamp = embedText(o, "timestamp");
    if (!stamp.isEmpty()) footer << fmtTs(QVariant(stamp));
    footer.removeAll(QString());
    c.footerText = footer.join(QStringLiteral(" • "));
    out.append(c);
  }
  return out;
}

}  // namespace tavrune::markup
