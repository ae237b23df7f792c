/*
 * Keeps the product records in a list in order of registration, with an index from name to
 * position beside it, and lays user products over a snapshot of the built-ins. The built-ins are
 * registered first and the snapshot is taken right after; each merge goes back to that layer
 * before it applies the stored products, so repeated merges do not pile up. The index keys view
 * the names inside the records, so the list and the index have to change together.
 */
#include "catalog/Catalog.h"

#include <nlohmann/json.hpp>

namespace vude::catalog {

Catalog Catalog::withBuiltins() {
  Catalog c;
  for (auto& r : builtinRecords()) c.registerModel(std::move(r));
  c.takeSnapshot();
  return c;
}

// The pointer is borrowed: replacing or removing the record can end its life, so look it up again
// after a change.
const Record* Catalog::lookupModel(std::string_view m) const {
  auto it = index_.find(m);
  return it == index_.end() ? nullptr : order_[it->second].get();
}

std::vector<const Record*> Catalog::allModels() const {
  std::vector<const Record*> out;
  out.reserve(order_.size());
  for (const auto& r : order_) out.push_back(r.get());
  return out;
}

// A known name is replaced in its own place, which leaves all other positions valid; a new name
// goes to the end.
void Catalog::put(Shared r) {
  auto it = index_.find(r->m);
  if (it != index_.end()) {
    // The key views the old record's name: re-key it on the new record.
    const std::size_t i = it->second;
    // The erase has to come before the assignment, which may free the old record and with it the
    // text of the key.
    index_.erase(it);
    order_[i] = std::move(r);
    index_.emplace(order_[i]->m, i);
    return;
  }
  order_.push_back(std::move(r));
  index_.emplace(order_.back()->m, order_.size() - 1);
}

void Catalog::registerModel(Record r) { put(std::make_shared<const Record>(std::move(r))); }

void Catalog::unregisterModel(std::string_view m) {
  auto it = index_.find(m);
  if (it == index_.end()) return;
  // Erasing position 2 of 5 moves records 3 and 4 down to 2 and 3, so the stored positions must be
  // rebuilt.
  order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(it->second));
  reindex();
}

void Catalog::reindex() {
  index_.clear();
  index_.reserve(order_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) index_.emplace(order_[i]->m, i);
}

// Shares the records instead of copying them, which keeps a built-in alive after an override has
// taken its place in order_.
void Catalog::takeSnapshot() {
  builtins_ = order_;
  builtinIndex_.clear();
  for (std::size_t i = 0; i < builtins_.size(); ++i) builtinIndex_.emplace(builtins_[i]->m, i);
}

const Record* Catalog::builtinModel(std::string_view m) const {
  auto it = builtinIndex_.find(m);
  return it == builtinIndex_.end() ? nullptr : builtins_[it->second].get();
}

MergeReport Catalog::mergeUserProducts(const nlohmann::ordered_json& products) {
  // Drop the previous user layer; built-in names get their own record back
  // in their own place.
  std::vector<Shared> kept;
  kept.reserve(order_.size());
  for (auto& r : order_) {
    if (!r->mine) {
      kept.push_back(std::move(r));
      continue;
    }
    auto b = builtinIndex_.find(r->m);
    // A user record whose name is not built in has nothing to go back to and is dropped.
    if (b != builtinIndex_.end()) kept.push_back(builtins_[b->second]);
  }
  order_ = std::move(kept);
  reindex();

  MergeReport report;
  if (!products.is_object() && !products.is_array()) return report;
  for (const auto& stored : products) {
    if (!stored.is_object()) {
      ++report.skipped;
      continue;
    }
    auto mIt = stored.find("m");
    if (mIt == stored.end() || !mIt->is_string() || mIt->get_ref<const std::string&>().empty()) {
      ++report.skipped;
      continue;
    }
    const std::string& m = mIt->get_ref<const std::string&>();
    const Record* builtin = builtinModel(m);

    // Stays empty when the field is missing, is not a string or names no user kind; the entry is
    // then handled as a price override.
    std::optional<UserKind> kind;
    if (auto kIt = stored.find("kind"); kIt != stored.end() && kIt->is_string())
      if (auto k = kindFromKey(kIt->get_ref<const std::string&>())) kind = userKind(*k);

    if (!kind) {
      // A price override; only a built-in model can carry one.
      if (!builtin) {
        ++report.skipped;
        continue;
      }
      Record r = *builtin;
      auto pIt = stored.find("price");
      // A missing or non-numeric price becomes 0, not the built-in price.
      r.price = pIt != stored.end() && pIt->is_number() ? pIt->get<double>() : 0;
      r.psrc = std::string(kChangedPrice);
      r.mine = true;
      registerModel(std::move(r));
      ++report.overrides;
      continue;
    }

    Record r;
    if (builtin) {
      r = *builtin;
    } else {
      r.sid = std::string(kOwnSeriesCode);
      r.cat = std::string(kind->category);
      r.kind = kind->kind;
      switch (kind->kind) {
        case Kind::cone: r.voice = "cone"; break;
        case Kind::impact: r.voice = "pf"; break;
        case Kind::vsi: r.voice = "vsi"; break;
        case Kind::hpgr: r.voice = "hpgr"; break;
        default: break;
      }
      if (kind->kind == Kind::jaw) r.look = "orange";
    }
    overlayJson(r, stored);
    if (r.series.empty()) r.series = std::string(kind->name);
    // Set after the overlay so that stored data cannot decide them; mine is what makes the next
    // merge drop this record.
    r.mine = true;
    r.psrc = std::string(kOwnPrice);
    registerModel(std::move(r));
    ++report.own;
  }
  return report;
}

// Built on the first call and shared by all callers, so a merge made through it is seen by every
// later lookup.
Catalog& catalog() {
  static Catalog c = Catalog::withBuiltins();
  return c;
}

}  // namespace vude::catalog
