/*
 * Turns two widths and the open guild and channel into layout flags: the drawers and the menu
 * follow the window's width, the row mostly the content area's.
 */
#include "features/home/shell/domain/frame_layout.h"

namespace tavrune {

FrameLayout frameLayoutFor(int screenW, int bodyW, bool guildOpen, bool channelOpen, bool railVisible) {
  FrameLayout l;
  l.compact = screenW < kCompactBelow;
  l.memberDrawer = guildOpen && screenW < kMemberPaneFrom;
  l.membersButton = l.memberDrawer;
  l.moreMenu = l.compact;
  // In a 950 window with a 780 body, an open channel takes the whole row; without one, the channel
  // list fills it.
  if (l.compact || (bodyW < kContentBesideListsFrom && channelOpen)) {
    l.showRoutedPane = true;
    return l;
  }
  const bool wide = bodyW >= kContentBesideListsFrom;
  l.showRail = railVisible;
  l.showChannelPanel = true;
  l.channelPanelFills = !wide;
  l.showRoutedPane = wide;
  l.memberPaneInRow = wide && guildOpen && bodyW >= kMemberPaneFrom;
  return l;
}

}  // namespace tavrune
