#pragma once
// The control room's records under their short keys, as the page reads them.
#include "api/Registry.h"
#include "control/Numbering.h"
#include "control/Sequencer.h"

namespace vude::control {

// {"N": [node ...] in N order, "order": [id ...], "up": {id: [id ...]}, "kw"}.
// A belt node carries its belt segment record under `b`.
api::Json toJson(const Numbering& n, const plant::Evaluation& e);

// {"st": {id: state}, "run": null | {"ids", "k", "left", "dir"}}.
api::Json toJson(const Numbering& n, const SeqState& s);

// A state the page passed back. A missing id counts as stopped; an id this
// plant does not have, or a malformed record, is refused (api::ApiError).
SeqState seqFromJson(const Numbering& n, const api::Json& j);

}  // namespace vude::control
