#pragma once
// The evaluation record: everything the page reads about a scheme, computed
// afresh on every edit.
#include "api/Registry.h"
#include "belts/RouteBelts.h"
#include "flow/MassBalance.h"
#include "layout/Layout.h"
#include "plant/SteelSchedule.h"
#include "scheme/Scheme.h"

namespace vude::plant {

struct Evaluation {
  scheme::Scheme S;    // the scheme as evaluated (groups normalised)
  flow::FlowResult F;  // mass balance
  layout::Layout Y;    // placed stations ...
  belts::Routing R;    // ... and what connects them; together the layout result
  SteelRecord T;
  double kw = 0;   // [kW] installed power of the machines
  double bkw = 0;  // [kW] belt drive motors
  int n = 0;       // machines, feeders and bins included
};

// Mass balance, layout, belt routing and sizing, steel and totals. Throws
// when the balance or the layout cannot be computed (unknown models among
// them); nothing partial is returned.
Evaluation evaluatePlant(scheme::Scheme s);

// [kW] installed power of a step: the power of its configuration times its
// units; 0 for a model the catalog does not know.
double stepKw(const scheme::Step& st);

// The evaluation record under its short keys, as the entry point's answer
// text; the layout result `Y` holds the stations and the routing side by
// side. Same scheme, same bytes.
std::string answerText(const Evaluation& e);
// The same record as a tree, for callers that read it.
api::Json toJson(const Evaluation& e);

}  // namespace vude::plant
