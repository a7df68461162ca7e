// A location from a link or a launch argument: the router's redirect and
// route match, signed in and out, and the arguments the pages read of it.
#include "fuzz_target.h"

#include "app/launch_url_argument.h"
#include "core/router/route_args.h"
#include "core/router/route_resolver.h"
#include "core/router/route_table.h"

using namespace tavrune;

TAVRUNE_FUZZ_TARGET(routes) {
  const QString location = fuzz::textOf(data, size);
  SessionState out;
  out.loading = false;
  SessionState in = out;
  in.username = QStringLiteral("demo");
  in.token = QStringLiteral("tok");
  for (const SessionState& state : {out, in}) {
    const RouteMatch match = resolve(location, state);
    messageIdArg(match);
    manageArg(match);
  }
  matchPath(location);
  launchUrlFromArguments({QStringLiteral("tavrune"), location});
}
