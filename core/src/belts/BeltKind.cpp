/*
 * Gives each belt kind its short key and its Chinese display name; a value outside the enum falls
 * back to the main belt.
 */
#include "belts/BeltSegment.h"

namespace vude::belts {

const char* beltKindText(BeltKind k) {
  switch (k) {
    case BeltKind::Main: return "main";
    case BeltKind::Ret: return "ret";
    case BeltKind::Out: return "out";
  }
  return "main";
}

const char* beltUseText(BeltKind k) {
  switch (k) {
    case BeltKind::Main: return "主皮带";
    case BeltKind::Ret: return "回笼皮带";
    case BeltKind::Out: return "成品皮带";
  }
  return "主皮带";
}

}  // namespace vude::belts
