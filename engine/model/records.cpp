/*
 * Maps each visibility to its document name; anything but Public or Friend gives "private".
 */
#include "model/records.h"

namespace mirebay {

std::string visibilityName(Visibility visibility) {
  switch (visibility) {
    case Visibility::Public:
      return "public";
    case Visibility::Friend:
      return "friend";
    case Visibility::Private:
      break;
  }
  return "private";
}

}  // namespace mirebay
