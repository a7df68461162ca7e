#pragma once

namespace tavrune {

// Where a picture address came from, which decides the hosts it may be
// fetched from. Service: uploads, stickers and custom emoji, only ever on the
// service's own hosts. Web: link previews and bot embeds, whose pictures live
// on the sites they describe.
enum class PictureSource { Service, Web };

}  // namespace tavrune
