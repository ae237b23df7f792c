#pragma once

namespace vude::belts {

// A product stockpile (a cone of material under the head of its belt).
struct Pile {
  double x = 0, z = 0;  // [m] centre
  double r = 0;         // [m] radius
  double h = 0;         // [m] height
  int i = -1;           // source step (the leader of a shared pile)
  int j = 0;            // source outlet
  double q = 0;         // [t/h] the product's flow, else the belt's flow
  double size = 0;      // [mm] median size
  int pr = -1;          // index of its product in the flow result's products, -1 when none
};

}  // namespace vude::belts
