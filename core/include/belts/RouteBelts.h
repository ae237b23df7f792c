#pragma once
#include <optional>
#include <vector>

#include "belts/BeltSegment.h"
#include "belts/Pile.h"
#include "belts/Room.h"
#include "belts/SharedBelt.h"
#include "flow/MassBalance.h"
#include "layout/Layout.h"
#include "scheme/Scheme.h"

// Connecting the placed stations: belts from every outlet to the next
// machine, onto another belt or onto a stockpile, the stockpiles, the
// raw-material pile spot and the control room.
//
// The layout result `Y` is the placed stations (layout::Layout) together
// with a `Routing`: `B`, `piles`, `shared`, `room` and `geo.raw` (`Y.raw` at
// the JSON boundary).
namespace vude::belts {

struct Routing {
  std::vector<BeltSegment> B;
  std::vector<Pile> piles;
  std::vector<SharedBelt> shared;
  std::optional<PlanSpot> raw;  // raw-material pile, when a raw-material belt exists
  std::optional<Room> room;
};

// Routes every belt and places the piles (not the room), in routing order;
// the belts are raw segments until `finishBelts`.
Routing routeBelts(const scheme::Scheme& s, const flow::FlowResult& f, const layout::Layout& y);

// Sorts and numbers the belts and sizes each one (width, length, motor,
// corridor side, description). `on` indices follow the new order.
void finishBelts(const scheme::Scheme& s, const flow::FlowResult& f, std::vector<BeltSegment>& B);

// The control room, out of the way of stations, piles and belts; none when
// the scheme turns it off or has no steps.
std::optional<Room> placeRoom(const scheme::Scheme& s, const layout::Layout& y, const std::vector<BeltSegment>& B,
                              const std::vector<Pile>& piles);

// All of the above in order: what `layoutPlant` adds to the placed stations.
Routing connectStations(const scheme::Scheme& s, const flow::FlowResult& f, const layout::Layout& y);

}  // namespace vude::belts
