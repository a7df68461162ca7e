#pragma once

namespace tavrune {

// Where the frame's parts go for a window width.
struct FrameLayout {
  bool compact = false;           // below 900: rail and channel list in the drawer
  bool showRail = false;          // the rail in the row
  bool showChannelPanel = false;  // the channel list in the row
  bool channelPanelFills = false; // the channel list takes the rest of the row
  bool showRoutedPane = false;    // the routed pane in the row
  bool memberPaneInRow = false;   // 1040 and wider, with a guild
  bool memberDrawer = false;      // narrower than 1040, with a guild
  bool membersButton = false;     // the app bar opens the member drawer
  bool moreMenu = false;          // the app bar's "more" menu in place of the action icons

  bool operator==(const FrameLayout&) const = default;
};

inline constexpr int kCompactBelow = 900;
inline constexpr int kContentBesideListsFrom = 800;
inline constexpr int kMemberPaneFrom = 1040;
inline constexpr int kDrawerWidth = 300;
inline constexpr int kRailWidth = 72;
inline constexpr int kChannelPanelWidth = 240;
inline constexpr int kMemberPaneWidth = 220;

// `screenW` is the window's width, `bodyW` the width the content area has.
FrameLayout frameLayoutFor(int screenW, int bodyW, bool guildOpen, bool channelOpen, bool railVisible);

}  // namespace tavrune
