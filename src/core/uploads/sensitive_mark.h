#pragma once

#include <QString>

namespace tavrune {

// The file host marks an image as sensitive through its file name: the last
// path segment begins with "s_". Only the path counts (a query or fragment
// cannot mark or unmark), and a bare name without any "/" is never marked.
bool isSensitiveMarked(const QString& url);

}  // namespace tavrune
