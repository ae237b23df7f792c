// Entry-point functions of scheme files: write one, read a received one.
#include <stdexcept>

#include "api/Modules.h"
#include "catalog/ProductKey.h"
#include "scheme/SchemeFile.h"

namespace vude::api {

void registerSchemeFileApi(Registry& r) {
  // {scheme, products: the data file's products, saved: ISO time, carried?} -> the file record
  r.add("schemeFile", [](const Json& a) {
    const Json& s = needObject(a, "scheme");
    auto p = a.find("products");
    auto c = a.find("carried");
    try {
      return scheme::schemeFile(s, p == a.end() ? Json::object() : *p, needString(a, "saved"),
                                c == a.end() ? Json::object() : *c);
    } catch (const std::invalid_argument& e) {
      throw ApiError(e.what());
    }
  });
  // {text: the file's content, products: the data file's products} ->
  // {scheme, name, add: {key: product}, carried, renamed: [[from, to]]};
  // a refused file is an error whose message is for the user.
  r.add("readSchemeFile", [](const Json& a) {
    auto p = a.find("products");
    auto read = scheme::readSchemeFile(needString(a, "text"), p == a.end() ? Json::object() : *p);
    if (auto* refusal = std::get_if<std::string>(&read)) throw ApiError(*refusal);
    auto& opened = std::get<scheme::OpenedSchemeFile>(read);
    Json renamed = Json::array();
    for (const auto& [from, to] : opened.renamed) renamed.push_back(Json::array({from, to}));
    Json out = objectWithRoom(5);
    out["scheme"] = std::move(opened.scheme);
    out["name"] = opened.name;
    out["add"] = std::move(opened.add);
    out["carried"] = std::move(opened.carried);
    out["renamed"] = std::move(renamed);
    return out;
  });
  // The page refuses a larger file before reading it: {bytes, message}.
  r.add("schemeFileLimit", [](const Json&) {
    return Json{{"bytes", scheme::kSchemeFileMaxBytes}, {"message", scheme::kSchemeFileTooLarge}};
  });
  r.add("productKey", [](const Json& a) { return Json(catalog::productKey(needString(a, "m"))); });
}

}  // namespace vude::api
