#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "catalog/Interpolate.h"
#include "catalog/KindTable.h"
#include "catalog/Power.h"
#include "catalog/Record.h"
#include "catalog/StepRating.h"

// The equipment catalog: every known model by exact name, built-in range
// first (series order, row order), then the user's own products in stored
// order. Lookups hash the name and touch no JSON.
//
// Records are shared read-only values. A `const Record*` from a lookup stays
// valid until that name is registered again or removed, or the user layer is
// re-merged; callers look up again after `mergeUserProducts` rather than
// keeping pointers. Not thread-safe: the page (and each native tool) drives
// the catalog from one thread.
namespace vude::catalog {

// What a merge of the user's products did.
struct MergeReport {
  int own = 0;        // own products registered
  int overrides = 0;  // price overrides of built-in models applied
  int skipped = 0;    // entries without a name, or overrides of unknown names
};

class Catalog {
 public:
  // An empty catalog (no built-in range, empty snapshot).
  Catalog() = default;
  // The built-in range registered and its snapshot taken.
  static Catalog withBuiltins();

  // Exact match of the whole name: no trimming, case folding or other
  // normalisation. Nothing for an unknown name.
  const Record* lookupModel(std::string_view m) const;
  // All records in registry order.
  std::vector<const Record*> allModels() const;
  std::size_t size() const { return order_.size(); }

  // Stores the record under its `m`, replacing any record of that name in
  // its place in the order; a new name goes to the end.
  void registerModel(Record r);
  void unregisterModel(std::string_view m);

  // The built-in record of that name as registered at start, whatever the
  // user layer did to it since; nothing for a name outside the built-in range.
  const Record* builtinModel(std::string_view m) const;
  bool isBuiltin(std::string_view m) const { return builtinModel(m) != nullptr; }

  // Re-lays the user's products (the values of the stored `products`
  // section, in stored order; an object or a list) over the registry:
  // previous user records are dropped and their built-in records restored,
  // then each product becomes a price override of a built-in model (kind
  // missing or not a user kind) or an own product.
  MergeReport mergeUserProducts(const nlohmann::ordered_json& products);

 private:
  using Shared = std::shared_ptr<const Record>;
  void put(Shared r);
  void reindex();
  void takeSnapshot();

  std::vector<Shared> order_;
  // Keys view the names inside the records they index.
  std::unordered_map<std::string_view, std::size_t> index_;
  std::vector<Shared> builtins_;
  std::unordered_map<std::string_view, std::size_t> builtinIndex_;
};

// The page's catalog: built-in range plus the user layer, created on first
// use. Everything below works on it.
Catalog& catalog();

inline const Record* lookupModel(std::string_view m) { return catalog().lookupModel(m); }
// Most units a step of model `m` may have (maxUnits of its kind; kMostUnits
// for a model the catalog does not know).
inline int maxUnitsOf(std::string_view m) {
  const Record* r = lookupModel(m);
  return r ? maxUnits(r->kind) : kMostUnits;
}
inline std::vector<const Record*> allModels() { return catalog().allModels(); }
inline void registerModel(Record r) { catalog().registerModel(std::move(r)); }
inline void unregisterModel(std::string_view m) { catalog().unregisterModel(m); }
inline MergeReport mergeUserProducts(const nlohmann::ordered_json& products) {
  return catalog().mergeUserProducts(products);
}

// The built-in range, in registry order (a fresh copy).
std::vector<Record> builtinRecords();

// JSON under the stored short keys: absent fields left out, whole numbers
// written as integers, unknown keys of stored records appended unchanged.
// Beside the stored fields each record carries, under kUnitLimitKey, the most
// units a step of it may have (maxUnits of its kind) for the page to read;
// a stored record's value of that key is ignored.
inline constexpr const char* kUnitLimitKey = "nmax";
nlohmann::ordered_json toJson(const Record& r);
// The text of toJson(r), byte for byte, written straight from the record.
std::string recordText(const Record& r);
// Lays the fields of a stored record over `base`: known keys of the right
// type replace the base's fields, keys of a wrong type are ignored (a price
// that is not a number counts as 0), unknown keys are kept. Throws
// std::invalid_argument for a `kind` that is not a kind.
void overlayJson(Record& base, const nlohmann::ordered_json& stored);

}  // namespace vude::catalog
