#pragma once
// Flow editing through the core entry point (`vude::api::call`).
//
// Every function takes {scheme, ...} — `scheme` is the whole scheme record
// as stored — and answers {scheme, result}: the scheme after the operation
// (unchanged for the queries) and the operation's result. Steps are named
// by their `id`; `i` and `k` are step indices (from 0), `j` an outlet index.
// Refusals are results (`null`, or false), never errors; an error answer
// means unusable arguments (a step id that is not in the scheme, an unknown
// model, an outlet that does not exist).
//
// Operations marked Y read the plant's layout: they lay out the scheme they
// are given, or take the positions passed in `P` (a list in step order of
// {x, z} or null), as the 3D move mode does before it asks for neighbours.
//
// | Function          | Arguments                                     | result                                    |
// |-------------------|-----------------------------------------------|-------------------------------------------|
// | isSingleOutlet    | scheme, id                                    | true / false                              |
// | sameGroup         | scheme, a, b                                  | true / false                              |
// | sameOutlet        | scheme, a, b                                  | true / false                              |
// | beltPartners      | scheme, id                                    | [step id, ...]                            |
// | outletShared      | scheme, id, j                                 | true / false                              |
// | sameTargetOutlets | scheme, id, j                                 | [{X: step id, a: outlet, on}, ...]        |
// | canShareOutlet    | scheme, a, b                                  | true / false                              |
// | addStep           | scheme, m                                     | the new step record                       |
// | removeStep        | scheme, id                                    | null                                      |
// | changeModel       | scheme, id, m                                 | null                                      |
// | insertBin       Y | scheme, id, j, q (t/h of outlet j), [P]       | the new bin step record, or null          |
// | moveCard          | scheme, i, k                                  | "flow" / "row" / "list", null: refused    |
// | swapInGroup       | scheme, id                                    | null                                      |
// | turnStep          | scheme, id, [turn 0–3]                        | null                                      |
// | setRowDirection   | scheme, id, d (0 横排 / 1 竖排)               | null                                      |
// | setShare          | scheme, id, j, on                             | null                                      |
// | setBeltShare    Y | scheme, id, j, on, [P]                        | null                                      |
// | routeIntoBelt     | scheme, id, target (step id)                  | null                                      |
// | groupNeighbours Y | scheme, i, k, feedOnly, [P]                   | {merged: true, a, n, text} for screens,   |
// |                   |                                               | {a, b, text} for crushers, null: refused  |
// | leaveGroup        | scheme, id, remember                          | null                                      |
// | takeOutOfGroup  Y | scheme, id, [P]                               | null                                      |
// | splitGroup        | scheme, id (the head)                         | the new head's id, or null                |
// | shareOutlet     Y | scheme, a, b, reroute, [P]                    | null                                      |
// | separateOutlet    | scheme, id                                    | null                                      |
// | detachFromBelt    | scheme, id                                    | null                                      |
// | pickToDetach      | scheme, a, b                                  | a's or b's id                             |
// | routeCoarseFine   | scheme, a, b                                  | null                                      |
// | mergeCandidates Y | scheme, id, [P]                               | [{X, k, after, feed: {on, ok}, j, scr,    |
// |                   |                                               |   out: {on, ok, why}}, ...]               |
// | applyMergeChoice Y| scheme, id, x (row step id), j (row outlet,   | true: done, null: refused                 |
// |                   |   -1 for a machine row), kind "i" / "o", on,  |                                           |
// |                   |   [P]                                         |                                           |
// | setGroupMode    Y | scheme, id, partner, mode "n"/"i"/"o"/"a", [P]| the message, or null                      |
//
// Flags (`on`, `feedOnly`, `reroute`, `remember`) are true or false and
// default to false; `a` and `b` name steps by id.
#include "api/Registry.h"
#include "edit/PlantView.h"
#include "scheme/Scheme.h"

namespace vude::edit {

// The plant view for an operation: the layout of `s`, with the caller's
// positions `P` laid over it when `args` has them. A scheme that cannot be
// laid out gives a view without positions (the operations then skip their
// alignment steps).
PlantView plantViewFor(const scheme::Scheme& s, const api::Json& args);

}  // namespace vude::edit
