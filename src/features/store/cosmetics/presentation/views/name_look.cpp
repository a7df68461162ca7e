/*
 * Builds a name look from the data of the worn colour, badge and nameplate, passed in that order.
 */
#include "features/store/cosmetics/presentation/views/name_look.h"

namespace tavrune {

CosmeticNameLook nameLookOf(const UserCosmetics& worn) {
  return CosmeticNameLook{worn.value(QStringLiteral("namecolor")).data, worn.value(QStringLiteral("badge")).data,
                          worn.value(QStringLiteral("nameplate")).data};
}

}  // namespace tavrune
