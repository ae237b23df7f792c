/*
 * Supplies starting values for new schemes; samplePlant overwrites all but the rock.
 */
#include "scheme/Scheme.h"

namespace vude::scheme {

Scheme newScheme() {
  Scheme s;
  s.name = "新方案";
  s.rock = "玄武岩";
  s.tph = 200;
  s.top = 600;
  return s;
}

}  // namespace vude::scheme
