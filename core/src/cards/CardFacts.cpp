#include "cards/CardFacts.h"

#include <exception>

#include "catalog/Catalog.h"
#include "catalog/StepRating.h"
#include "edit/MergeChoice.h"
#include "edit/PlantView.h"
#include "scheme/StepTitle.h"

namespace vude::cards {
namespace {

// A question that fails for one step leaves that fact out, as the single
// function's error would, and the other facts stand.
template <class F>
auto guarded(F f) -> std::optional<decltype(f())> {
  try {
    return f();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::vector<CardFacts> cardFacts(const scheme::Scheme& s,
                                 const std::optional<std::vector<std::optional<layout::Plan>>>& positions) {
  // The layout is that of the scheme with its groups normalised, as the
  // evaluation and the single functions lay it out.
  scheme::Scheme grouped = s;
  std::optional<layout::Layout> y;
  edit::PlantView view;
  try {
    scheme::normaliseGroups(grouped);
    y = layout::placeStations(grouped);
    view = edit::plantViewOf(grouped, *y);
  } catch (const std::exception&) {
    y.reset();
    view = edit::PlantView{};
  }
  if (positions) edit::overridePositions(view, s, *positions);

  const edit::CandidateIndex index = edit::candidateIndex(s, view);
  const auto titles = guarded([&] { return scheme::stepTitles(s); });
  std::vector<CardFacts> out(s.steps.size());
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    const scheme::Step& st = s.steps[k];
    const int i = static_cast<int>(k);
    CardFacts& f = out[k];
    f.title = titles ? std::optional<std::string>((*titles)[k]) : guarded([&] { return scheme::stepTitle(s, i); });
    if (const catalog::Record* rec = catalog::lookupModel(st.m)) {
      catalog::StepSetting setting{st.css, st.ch.value_or(0), st.po.value_or(0)};
      f.range = guarded([&] { return catalog::settingRange(*rec, setting); }).value_or(std::nullopt);
    }
    f.cands = guarded([&] { return edit::mergeCandidates(s, view, st.id, index); });
    if (y) f.nbrs = guarded([&] { return layout::neighboursOf(grouped, *y, i); }).value_or(std::nullopt);
    f.partners = guarded([&] { return edit::beltPartners(s, st.id); });
    for (std::size_t j = 0; j < st.to.size(); ++j)
      f.same.push_back(guarded([&] { return edit::sameTargetOutlets(s, st.id, static_cast<int>(j)); }));
  }
  return out;
}

}  // namespace vude::cards
