#pragma once

namespace tavrune {

// Numbers a page's loads so that, when they overlap, only the reply to the
// latest one is applied (and only it ends the loading state): an older reply
// arriving last must not put back what the user has moved away from.
class LatestLoad {
 public:
  int begin() { return ++latest_; }
  bool isLatest(int ticket) const { return ticket == latest_; }

 private:
  int latest_ = 0;
};

}  // namespace tavrune
