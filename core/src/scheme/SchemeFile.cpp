#include "scheme/SchemeFile.h"

#include <exception>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "catalog/Catalog.h"
#include "catalog/ProductKey.h"
#include "catalog/ScopedCatalog.h"
#include "plant/EvaluatePlant.h"
#include "scheme/Scheme.h"

namespace vude::scheme {
namespace {

constexpr const char* kKnownKeys[] = {"format", "version", "saved", "scheme", "products"};
// Tries at renaming a clashing product before the file is refused.
constexpr int kMaxRenameAttempts = 1000;

bool isKnownKey(const std::string& k) {
  for (const char* c : kKnownKeys)
    if (k == c) return true;
  return false;
}

// The model names the scheme's steps use.
std::set<std::string> usedModels(const Json& scheme) {
  std::set<std::string> used;
  auto steps = scheme.find("steps");
  if (steps == scheme.end() || !steps->is_array()) return used;
  for (const Json& st : *steps) {
    if (!st.is_object()) continue;
    auto m = st.find("m");
    if (m != st.end() && m->is_string()) used.insert(m->get<std::string>());
  }
  return used;
}

const std::string* modelOf(const Json& product) {
  if (!product.is_object()) return nullptr;
  auto m = product.find("m");
  if (m == product.end() || !m->is_string() || m->get_ref<const std::string&>().empty()) return nullptr;
  return &m->get_ref<const std::string&>();
}

// An own product carries one of the user kinds; anything else with a name is
// a price override, which only a built-in model can take (as the catalog's
// merge decides).
bool isOwnProduct(const Json& product) {
  auto k = product.find("kind");
  if (k == product.end() || !k->is_string()) return false;
  auto kind = catalog::kindFromKey(k->get_ref<const std::string&>());
  return kind && catalog::userKind(*kind);
}

bool countsInCatalog(const Json& product) {
  const std::string* m = modelOf(product);
  return m && (isOwnProduct(product) || catalog::catalog().isBuiltin(*m));
}

// Same data whatever the order of the keys (and 1 equals 1.0).
bool sameData(const Json& a, const Json& b) { return nlohmann::json(a) == nlohmann::json(b); }

// A received own product that bears a built-in model's name was laid over
// that model on the sender's computer; under a new name it must stand on its
// own, so it takes the built-in record's fields first.
Json standAlone(const Json& product, const catalog::Record& builtin) {
  Json full = catalog::toJson(builtin);
  full.erase("mine");
  full.erase("psrc");
  for (const auto& [k, v] : product.items()) full[k] = v;
  return full;
}

void renameSteps(Json& scheme, const std::string& from, const std::string& to) {
  for (Json& st : scheme["steps"])
    if (st.is_object() && st.contains("m") && st["m"] == from) st["m"] = to;
}

// The numbers of a received scheme that reading would change: reading
// brings every stored number into its range (so a damaged data file still
// opens), which for a file from elsewhere would change the plant silently.
// Each is compared with what the reader makes of it; a number sent as text
// is wrong whatever its value.
class NumberCheck {
 public:
  void field(const std::string& where, const Json& sent, const Json* read) {
    if (sent.is_null()) return;
    if (!sent.is_number()) {
      note(where + "写成了文字，要填数字");
    } else if (!read || !read->is_number() || *read != sent) {
      note(where + " " + sent.dump() + " 超出范围" + (read && read->is_number() ? "，最近能用的是 " + read->dump() : ""));
    }
  }
  void list(const std::string& where, const Json& sent, const Json* read) {
    if (!sent.is_array()) return;
    for (std::size_t i = 0; i < sent.size(); ++i)
      field(where, sent[i], read && read->is_array() && i < read->size() ? &(*read)[i] : nullptr);
  }
  std::optional<std::string> problem() const {
    if (found_.empty()) return std::nullopt;
    std::string text = "里面有不能用的数：";
    for (std::size_t i = 0; i < found_.size(); ++i) text += (i ? "；" : "") + found_[i];
    if (more_) text += "；另有 " + std::to_string(more_) + " 处";
    return text;
  }

 private:
  static constexpr std::size_t kListed = 6;  // the rest is only counted
  void note(std::string text) {
    if (found_.size() < kListed) found_.push_back(std::move(text));
    else ++more_;
  }
  std::vector<std::string> found_;
  std::size_t more_ = 0;
};

const Json* member(const Json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// `read`: the JSON of the scheme as read with the catalog it is read with
// (unit limits follow the models).
std::optional<std::string> numberProblem(const Json& scheme, const Json& read) {
  NumberCheck check;
  struct Field {
    const char* key;
    const char* label;
  };
  constexpr Field kSchemeFields[] = {{"tph", "产量（吨/时）"}, {"top", "最大进料（mm）"}};
  constexpr Field kStepFields[] = {{"n", "台数"}, {"css", "排料口（mm）"}, {"x", "位置"}, {"z", "位置"}};
  constexpr Field kStepLists[] = {{"mesh", "筛孔（mm）"}, {"split", "分料比例（%）"}};
  for (const Field& f : kSchemeFields)
    if (const Json* v = member(scheme, f.key)) check.field(f.label, *v, member(read, f.key));
  if (const Json* room = member(scheme, "room"))
    for (const char* k : {"x", "z"})
      if (const Json* v = member(*room, k)) check.field("电控房位置", *v, member(read["room"], k));
  const Json* steps = member(scheme, "steps");
  const Json* readSteps = member(read, "steps");
  if (steps && steps->is_array() && readSteps && readSteps->size() == steps->size()) {
    for (std::size_t i = 0; i < steps->size(); ++i) {
      const Json& st = (*steps)[i];
      const Json& rs = (*readSteps)[i];
      const Json* m = member(st, "m");
      const std::string where = "第 " + std::to_string(i + 1) + " 步" + (m && m->is_string() ? "（" + m->get<std::string>() + "）" : "") + "的";
      for (const Field& f : kStepFields)
        if (const Json* v = member(st, f.key)) check.field(where + f.label, *v, member(rs, f.key));
      for (const Field& f : kStepLists)
        if (const Json* v = member(st, f.key)) check.list(where + f.label, *v, member(rs, f.key));
    }
  }
  return check.problem();
}

// The catalog as it is where the user's products are `products` (a scratch
// copy), for as long as the returned scope lives.
catalog::ScopedCatalog catalogWith(const Json& products) {
  catalog::Catalog scratch = catalog::catalog();
  scratch.mergeUserProducts(products);
  return catalog::ScopedCatalog(std::move(scratch));
}

// Why `scheme` cannot be loaded and evaluated where the user's products are
// `products`.
std::optional<std::string> problemWith(const Json& scheme, const Json& products) {
  const catalog::ScopedCatalog with = catalogWith(products);
  if (auto problem = schemeProblem(scheme)) return problem;
  Scheme read = schemeFromJson(scheme);
  if (auto problem = numberProblem(scheme, toJson(read))) return problem;
  try {
    plant::evaluatePlant(std::move(read));
  } catch (const std::exception&) {
    return "这样搭配算不出来";
  }
  return std::nullopt;
}

std::string broken(const std::string& reason) { return std::string(kBrokenSchemeFile) + reason; }

}  // namespace

std::string importedModelName(std::string_view model, int attempt) {
  std::string suffix = kImportedSuffix;
  if (attempt > 1) {  // " (导入)" -> " (导入 2)"
    suffix.pop_back();
    suffix.append(1, ' ').append(std::to_string(attempt)).append(1, ')');
  }
  std::size_t keep = model.size();
  if (keep + suffix.size() > catalog::kProductKeyNameBytes) {
    keep = suffix.size() < catalog::kProductKeyNameBytes ? catalog::kProductKeyNameBytes - suffix.size() : 0;
    while (keep > 0 && (static_cast<unsigned char>(model[keep]) & 0xC0) == 0x80) --keep;
  }
  return std::string(model.substr(0, keep)) + suffix;
}

Json schemeFile(const Json& scheme, const Json& userProducts, const std::string& saved, const Json& carried) {
  const std::set<std::string> used = usedModels(scheme);
  Json products = Json::object();
  if (userProducts.is_object())
    for (const auto& [key, p] : userProducts.items())
      if (const std::string* m = modelOf(p); m && used.count(*m) && countsInCatalog(p)) products[key] = p;
  // The file must open where only the built-in range and its own products
  // are, and is written as the plant is read there: a stored value the reader
  // brings into range goes out in range, so the file opens again unchanged.
  Json asRead;
  {
    const catalog::ScopedCatalog with = catalogWith(products);
    if (auto problem = schemeProblem(scheme)) throw std::invalid_argument(*problem);
    asRead = toJson(schemeFromJson(scheme));
  }

  Json file = Json::object();
  file["format"] = kSchemeFileFormat;
  file["version"] = kSchemeFileVersion;
  file["saved"] = saved;
  file["scheme"] = std::move(asRead);
  file["products"] = std::move(products);
  if (carried.is_object())
    for (const auto& [k, v] : carried.items())
      if (!isKnownKey(k)) file[k] = v;
  return file;
}

std::variant<OpenedSchemeFile, std::string> readSchemeFile(std::string_view text, const Json& userProducts) {
  if (text.size() > kSchemeFileMaxBytes) return std::string(kSchemeFileTooLarge);
  if (auto problem = api::nestingProblem(text, kSchemeFileMaxNesting)) return broken(*problem);
  Json file;
  try {
    file = Json::parse(text);
  } catch (const Json::parse_error&) {
    return std::string(kNotSchemeFile);
  }
  if (!file.is_object()) return std::string(kNotSchemeFile);
  if (auto f = file.find("format"); f == file.end() || *f != kSchemeFileFormat) return std::string(kNotSchemeFile);
  auto version = file.find("version");
  if (version == file.end() || !version->is_number() || version->get<double>() < 1)
    return broken("没有有效的版本号");
  if (version->get<double>() > kSchemeFileVersion) return std::string(kNewerSchemeFile);
  auto s = file.find("scheme");
  if (s == file.end() || !s->is_object()) return broken("里面没有方案");
  const Json noProducts = Json::object();
  auto pIt = file.find("products");
  const Json& products = pIt == file.end() || pIt->is_null() ? noProducts : *pIt;
  if (!products.is_object()) return broken("产品表不是有效的记录");
  const Json mine = userProducts.is_object() ? userProducts : Json::object();

  OpenedSchemeFile out;
  out.scheme = *s;
  const std::set<std::string> used = usedModels(out.scheme);
  const catalog::Catalog& cat = catalog::catalog();
  for (const auto& [fileKey, p] : products.items()) {
    const std::string* mp = modelOf(p);
    if (!mp) return broken("产品“" + fileKey + "”不是有效的产品记录");
    const std::string m = *mp;
    if (!used.count(m)) continue;  // nothing the scheme needs enters the store
    const std::string key = catalog::productKey(m);
    const catalog::Record* builtin = cat.builtinModel(m);
    if (!isOwnProduct(p)) {
      // A price override: taken when the user has none for that model.
      if (builtin && !mine.contains(key) && !out.add.contains(key)) out.add[key] = p;
      continue;
    }
    const Json* have = out.add.contains(key) ? &out.add[key] : mine.contains(key) ? &mine[key] : nullptr;
    if (have && sameData(*have, p)) continue;
    if (!have && !builtin) {
      out.add[key] = p;
      continue;
    }
    // The user has this model with other data (a built-in model counts): the
    // file's copy comes in under a new name, unless the user already holds
    // exactly that copy.
    const Json base = builtin ? standAlone(p, *builtin) : p;
    std::string chosen;
    for (int attempt = 1; attempt <= kMaxRenameAttempts && chosen.empty(); ++attempt) {
      const std::string name = importedModelName(m, attempt);
      if (cat.isBuiltin(name)) continue;
      Json candidate = base;
      candidate["m"] = name;
      const std::string k = catalog::productKey(name);
      const Json* held = out.add.contains(k) ? &out.add[k] : mine.contains(k) ? &mine[k] : nullptr;
      if (held && !sameData(*held, candidate)) continue;
      if (!held) out.add[k] = std::move(candidate);
      chosen = name;
    }
    if (chosen.empty()) return broken("产品“" + m + "”找不到可用的新名字");
    renameSteps(out.scheme, m, chosen);
    out.renamed.emplace_back(m, chosen);
  }

  // Validity and evaluation with the user's products plus the added ones.
  Json merged = Json::array();
  for (const auto& [k, p] : mine.items()) merged.push_back(p);
  for (const auto& [k, p] : out.add.items()) merged.push_back(p);
  if (auto problem = problemWith(out.scheme, merged)) return broken(*problem);

  auto name = out.scheme.find("name");
  out.name = name != out.scheme.end() && name->is_string() && !name->get<std::string>().empty()
                 ? name->get<std::string>()
                 : kDefaultSchemeName;
  for (const auto& [k, v] : file.items())
    if (!isKnownKey(k)) out.carried[k] = v;
  return out;
}

}  // namespace vude::scheme
