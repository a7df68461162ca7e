#include "core/app_kernel/prefs.h"
#include "core/router/feature_pages.h"
#include "features/chat/threads/presentation/controllers/thread_message_ops.h"
#include "features/chat/threads/presentation/controllers/thread_route.h"
#include "features/chat/threads/presentation/pages/forum_channel_page.h"
#include "features/chat/threads/presentation/pages/thread_view_page.h"
#include "features/chat/threads/presentation/pages/threads_page.h"
#include "features/community/channels/presentation/channel_page_ports.h"

namespace tavrune {

void registerThreadsPages(const FeaturePages& pages) {
  pages.add(RouteId::Threads, [back = pages.back()](const RouteMatch& match) -> QWidget* {
    auto* page = new ThreadsPage(match.param(QStringLiteral("channelId")), match.queryText(QStringLiteral("name")));
    QObject::connect(page, &ThreadsPage::backRequested, page, back);
    return page;
  });
  pages.add(RouteId::ThreadView, [session = pages.session(), back = pages.back()](const RouteMatch& match) -> QWidget* {
    auto* page = new ThreadViewPage(match.param(QStringLiteral("id")), match.queryText(QStringLiteral("title")),
                                    Prefs::currentUser().value_or(session.username()), session.token(),
                                    restThreadMessageOps());
    QObject::connect(page, &ThreadViewPage::backRequested, page, back);
    return page;
  });
  // A forum channel opened in the channel pane.
  setForumPageFactory([](const ForumPageArgs& args, QWidget* parent) -> QWidget* {
    return new ForumChannelPage(args.channelId, args.channelName, args.username, args.canManage, appRoutePusher(),
                                parent);
  });
}

}  // namespace tavrune
