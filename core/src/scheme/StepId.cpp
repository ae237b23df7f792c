// Step identifiers: "s" + running number + three random characters.
#include <random>

#include "scheme/Scheme.h"

namespace vude::scheme {
namespace {

constexpr char kIdAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";

std::minstd_rand& idRandom() {
  static std::minstd_rand g{std::random_device{}()};
  return g;
}

int& idCounter() {
  static int n = 0;
  return n;
}

}  // namespace

std::string newStepId(const Scheme* in) {
  // The "s" prefix keeps every id clear of "P", "+" and "P:...". The counter
  // alone makes ids unique within one run; the random tail keeps them apart
  // from ids of schemes saved in earlier runs, and a clash with the scheme at
  // hand is drawn again.
  std::uniform_int_distribution<int> pick(0, 35);
  for (;;) {
    std::string id = "s" + std::to_string(++idCounter());
    for (int k = 0; k < 3; ++k) id += kIdAlphabet[pick(idRandom())];
    if (!in || indexOf(*in, id) < 0) return id;
  }
}

}  // namespace vude::scheme
