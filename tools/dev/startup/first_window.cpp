// first_window [--rss-after S] -- program args...
// Starts the program and prints how long it took from exec to the first
// top-level window mapped on the display, then, S seconds after that (10 by
// default), the program's resident memory. One line:
//   first_window_ms=<ms> rss_kib=<KiB>
// The display is watched from before the fork, so no map is missed; windows
// that bypass the window manager (tooltips, menus) do not count.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

double nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

long rssKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  double rssAfter = 10;
  int first = 1;
  while (first < argc && std::strcmp(argv[first], "--") != 0) {
    if (std::strcmp(argv[first], "--rss-after") == 0 && first + 1 < argc) rssAfter = std::atof(argv[++first]);
    ++first;
  }
  if (first + 1 >= argc) {
    std::fprintf(stderr, "usage: first_window [--rss-after S] -- program args...\n");
    return 2;
  }
  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "first_window: no display\n");
    return 2;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_request_check(x, xcb_change_window_attributes_checked(x, screen->root, XCB_CW_EVENT_MASK, &mask));

  const double start = nowMs();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[first + 1], argv + first + 1);
    std::perror("first_window: exec");
    _exit(127);
  }
  double mapped = -1;
  pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
  while (mapped < 0) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (!map->override_redirect && mapped < 0) mapped = nowMs();
      }
      std::free(event);
    }
    if (mapped >= 0) break;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "first_window: the program ended before any window showed\n");
      return 1;
    }
    if (nowMs() - start > 60000) {
      std::fprintf(stderr, "first_window: no window within a minute\n");
      kill(child, SIGKILL);
      return 1;
    }
    poll(&fd, 1, 100);
  }
  // The memory at the first screen, once the start-up's deferred work has run.
  timespec wait{static_cast<time_t>(rssAfter), static_cast<long>((rssAfter - static_cast<long>(rssAfter)) * 1e9)};
  nanosleep(&wait, nullptr);
  const long rss = rssKib(child);
  kill(child, SIGTERM);
  int status = 0;
  for (int i = 0; i < 50 && waitpid(child, &status, WNOHANG) == 0; ++i) usleep(100000);
  if (waitpid(child, &status, WNOHANG) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  std::printf("first_window_ms=%.1f rss_kib=%ld\n", mapped - start, rss);
  xcb_disconnect(x);
  return 0;
}
