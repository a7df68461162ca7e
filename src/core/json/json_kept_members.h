#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>

#include <optional>
#include <vector>

namespace tavrune::json {

// A top-level member a reader keeps, and for a list or a map only its first
// `entries` entries (-1 keeps the whole value).
struct KeptMember {
  QLatin1String key;
  qsizetype entries = -1;
};

// The text of a JSON object cut down to the `kept` members, lists and maps
// among them to their first entries, checked whole on the way: parsing the
// result gives exactly the members the whole text gives, each cut the same
// way. A frame of 20,000 names is thus checked once and built only as far as
// it is read.
//
// It takes only a plain form that the general reading surely accepts: texts
// with the common escapes only, numbers without exponents, no kept name
// twice, nesting well within the parser's limit. A map is cut only when its
// first entries name distinct keys that no later entry names again (the
// general reading keeps a key's last value). For anything else, a faulty
// text included, it gives none, and the caller reads the text the general
// way, which then decides.
std::optional<QByteArray> keptMembersText(QByteArrayView text, const std::vector<KeptMember>& kept);

}  // namespace tavrune::json
