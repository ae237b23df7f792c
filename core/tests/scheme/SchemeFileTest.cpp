/*
 * Checks scheme files, which carry a scheme together with the user products it needs, so that it
 * evaluates on another computer as it did on the sender's. schemeFile writes one, and
 * readSchemeFile gives back either a refusal text or the scheme and the products to add. Reading
 * leaves the catalog alone; it is the caller who merges the additions. The user products in the
 * catalog are shared by the whole process, so the tests set them through mergeUserProducts to play
 * the sender's or the receiver's computer. Name clashes, damaged files and values at their limits
 * are covered in turn.
 */
#include "scheme/SchemeFile.h"

#include <gtest/gtest.h>

#include "catalog/Catalog.h"
#include "catalog/ProductKey.h"
#include "plant/EvaluatePlant.h"
#include "scheme/Presets.h"
#include "scheme/Scheme.h"

namespace vude::scheme {
namespace {

// An own cone as the product editor stores it (only "产量到" 500 entered).
Json cone(double high = 500) {
  // The lower capacity is 0.6 of the upper one, so the default gives 300 to 500 and cone(400)
  // gives 240 to 400. That makes a product with the same name and different data.
  return {{"m", "我的圆锥 500"}, {"series", "圆锥破碎机"}, {"kind", "cone"},
          {"q", {0.6 * high, high}}, {"c", {13, 32.5}}, {"p", "315"}, {"price", 0}};
}
// Must be the same name as in cone(), because both the steps and the product keys are matched
// through it.
const std::string kCone = "我的圆锥 500";

// The second ready-made scheme with the own cone in place of its QMV-560,
// plus keys this build does not know.
Json sendersScheme() {
  Json s = toJson(buildPreset(1));
  // In this preset the replaced model is at index 4. Later tests count on that when they read
  // steps[4] or expect a message about step 5.
  for (Json& st : s["steps"])
    if (st["m"] == "QMV-560") {
      st["m"] = kCone;
      st["later"] = {{"x", 1}};
    }
  s["fromLater"] = "kept";
  return s;
}

// Products are stored under the key made from their name, as the catalog expects. Two entries with
// one key would leave the later one.
Json products(std::initializer_list<Json> list) {
  Json out = Json::object();
  for (const Json& p : list) out[catalog::productKey(p["m"].get<std::string>())] = p;
  return out;
}

// Merging replaces the user products set before, and they stay in force after the return. A test
// that needs an empty catalog next has to clear it itself.
Json evaluationWith(const Json& userProducts, const Json& scheme) {
  catalog::mergeUserProducts(userProducts);
  return plant::toJson(plant::evaluatePlant(schemeFromJson(scheme)));
}

// A refusal is recorded as a failure and an empty result is returned, so the test can go on to its
// other checks without std::get throwing.
OpenedSchemeFile opened(const std::string& text, const Json& mine) {
  auto r = readSchemeFile(text, mine);
  if (auto* refusal = std::get_if<std::string>(&r)) ADD_FAILURE() << *refusal;
  return std::get_if<OpenedSchemeFile>(&r) ? std::get<OpenedSchemeFile>(r) : OpenedSchemeFile{};
}

TEST(SchemeFile, CarriesExactlyTheProductsTheStepsUse) {
  const Json senders = products({cone(),
                                 {{"m", "没用上的筛"}, {"kind", "screen"}, {"W", 2}},  // own, not in the scheme
                                 {{"m", "QMC-560"}, {"price", 880000}},               // override, used
                                 {{"m", "JKQ-1200×1500II"}, {"price", 5}},            // override, not used
                                 {{"m", "KLZ-1100"}, {"kind", "mbin"}, {"price", 1}}});  // counts as an override
  catalog::mergeUserProducts(senders);
  // The extra keys come from a file opened earlier. An unknown key such as "note" is written again
  // at the end, but "version" belongs to the format, so 99 must not displace the 1 written here.
  const Json file = schemeFile(sendersScheme(), senders, "2027-01-05T08:00:00.000Z",
                               {{"note", "from a later build"}, {"version", 99}});
  std::vector<std::string> keys;
  for (const auto& [k, v] : file.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "version", "saved", "scheme", "products", "note"}));
  EXPECT_EQ(file["format"], "KORVANTO Vude 方案");
  EXPECT_EQ(file["version"], 1);
  EXPECT_EQ(file["scheme"], sendersScheme());
  // The unused screen and the unused jaw override stay out. Overrides of built-in models travel as
  // the few fields they contain, not as complete products.
  const Json want = products({cone(), {{"m", "QMC-560"}, {"price", 880000}},
                              {{"m", "KLZ-1100"}, {"kind", "mbin"}, {"price", 1}}});
  // Converted to plain nlohmann::json so that the order of the products doesn't matter.
  EXPECT_EQ(nlohmann::json(file["products"]), nlohmann::json(want));

  Json unknown = sendersScheme();
  unknown["steps"][0]["m"] = "没有的机器";
  // A model that can't be found is refused when the file is written, not first on the receiver's
  // computer.
  EXPECT_THROW(schemeFile(unknown, senders, "x"), std::invalid_argument);
}

TEST(SchemeFile, EvaluatesOnAComputerWithoutTheProductsAsOnTheSenders) {
  const Json senders = products({cone(), {{"m", "QMC-560"}, {"price", 880000}}});
  // The reference result has to be taken while the sender's products are in the catalog, before
  // they are cleared below.
  const Json sent = evaluationWith(senders, sendersScheme());
  const std::string text = schemeFile(sendersScheme(), senders, "t", {{"note", 1}}).dump(1);

  // Clearing the user products turns this process into the receiver's computer.
  catalog::mergeUserProducts(Json::object());
  const OpenedSchemeFile o = opened(text, Json::object());
  // Reading changed nothing the page sees.
  EXPECT_EQ(catalog::lookupModel(kCone), nullptr);
  EXPECT_EQ(nlohmann::json(o.add), nlohmann::json(senders));
  EXPECT_EQ(o.scheme, sendersScheme());  // unknown keys included
  // Top-level keys outside the format come back separately, so the caller can hand them to
  // schemeFile when saving again.
  EXPECT_EQ(o.carried, Json({{"note", 1}}));
  EXPECT_EQ(o.name, "玄武岩骨料生产线");
  EXPECT_TRUE(o.renamed.empty());
  // Merging exactly what the file asked to add must be enough to reproduce the sender's whole
  // result.
  EXPECT_EQ(evaluationWith(o.add, o.scheme), sent);
}

TEST(SchemeFile, AProductKeyClashKeepsTheUsersAndBringsTheFilesRenamed) {
  const std::string text = schemeFile(sendersScheme(), products({cone()}), "t").dump();
  const Json sent = evaluationWith(products({cone()}), sendersScheme());
  // The key that the renamed copy gets at the first attempt. The second attempt uses "(导入 2)".
  const std::string renamedKey = catalog::productKey(kCone + " (导入)");

  struct Case {
    const char* what;
    Json mine;
    std::string usesModel;  // what the steps use afterwards
    std::vector<std::string> added;
  };
  // Copies the cone's fields back to front. The data is the same but the text differs, so
  // comparing products as text would wrongly see a clash.
  Json reordered = Json::object();
  const Json plain = cone();
  for (auto it = plain.rbegin(); it != plain.rend(); ++it) reordered[it.key()] = it.value();
  Json cone400 = cone(400);
  Json imported = cone();
  imported["m"] = kCone + " (导入)";
  // Takes the first imported name with a capacity of 180 to 300, so neither existing product
  // matches the file's and a second name is needed.
  Json importedOther = cone(300);
  importedOther["m"] = kCone + " (导入)";
  // The user's products decide the outcome: an equal product is used as it is, under its own name
  // or the imported one, and otherwise the file's product is added under the first free name.
  // Opening a file twice must not pile up copies.
  const Case cases[] = {
      {"the same product: nothing to add", products({cone()}), kCone, {}},
      {"the same data in another key order", products({reordered}), kCone, {}},
      {"other capacity", products({cone400}), kCone + " (导入)", {renamedKey}},
      {"opened before: the imported copy is reused", products({cone400, imported}), kCone + " (导入)", {}},
      {"the imported name is taken too", products({cone400, importedOther}), kCone + " (导入 2)",
       {catalog::productKey(kCone + " (导入 2)")}},
  };
  for (const Case& c : cases) {
    const OpenedSchemeFile o = opened(text, c.mine);
    std::vector<std::string> added;
    for (const auto& [k, v] : o.add.items()) added.push_back(k);
    EXPECT_EQ(added, c.added) << c.what;
    // The step has to follow the rename. If it kept the old name it would pick up the user's
    // product and its other capacity.
    EXPECT_EQ(o.scheme["steps"][4]["m"], c.usesModel) << c.what;
    // Whatever was added must have the file's capacity, 300 to 500, and not that of the user's
    // product with the same name.
    for (const auto& [k, v] : o.add.items()) EXPECT_EQ(v["q"], cone()["q"]) << c.what;

    // The user's own product stays as it was, and the scheme evaluates as sent.
    Json after = c.mine;
    // Does what the caller would do on accepting the file, which is to add the new products to the
    // existing ones.
    for (const auto& [k, v] : o.add.items()) after[k] = v;
    EXPECT_EQ(after[catalog::productKey(kCone)], c.mine[catalog::productKey(kCone)]) << c.what;
    // The steps may now name another model, so single parts of the result are compared here and
    // not the whole, as the earlier test does.
    EXPECT_EQ(evaluationWith(after, o.scheme)["n"], sent["n"]) << c.what;
    EXPECT_EQ(evaluationWith(after, o.scheme)["kw"], sent["kw"]) << c.what;
    EXPECT_EQ(evaluationWith(after, o.scheme)["F"], sent["F"]) << c.what;
  }
}

TEST(SchemeFile, OverridesAndBuiltInNames) {
  // A price override the user has otherwise stays the user's; none is taken.
  Json scheme = sendersScheme();
  const Json senders = products({cone(), {{"m", "QMC-560"}, {"price", 880000}}});
  const std::string text = schemeFile(scheme, senders, "t").dump();
  const OpenedSchemeFile o = opened(text, products({{{"m", "QMC-560"}, {"price", 700000}}}));
  // Only the cone is to be added. An override changes the user's own price for a built-in model,
  // so the file's 880000 must not replace 700000, nor be offered as an addition.
  EXPECT_EQ(nlohmann::json(o.add), nlohmann::json(products({cone()})));

  // An own product laid over a built-in model on the sender's computer would
  // change that model for the receiver everywhere: it comes in renamed and
  // complete in itself.
  Json over = {{"m", "QMV-560"}, {"kind", "cone"}, {"p", "400"}};
  Json withBuiltinName = toJson(buildPreset(1));
  const Json sent = evaluationWith(products({over}), withBuiltinName);
  const OpenedSchemeFile b = opened(schemeFile(withBuiltinName, products({over}), "t").dump(), Json::object());
  ASSERT_EQ(b.renamed.size(), 1u);
  EXPECT_EQ(b.renamed[0].second, "QMV-560 (导入)");
  const Json& added = b.add[catalog::productKey("QMV-560 (导入)")];
  EXPECT_EQ(added["p"], "400");
  // The product written above has no "ch". Under its new name there is no built-in model to fill
  // the gap, so the added copy must already contain it.
  EXPECT_TRUE(added.contains("ch"));
  const Json got = evaluationWith(b.add, b.scheme);
  EXPECT_EQ(got["kw"], sent["kw"]);
  EXPECT_EQ(got["F"], sent["F"]);
  catalog::mergeUserProducts(Json::object());
  // With the user products cleared, the name must lead to the built-in data again, which shows
  // that the import left the model itself alone.
  EXPECT_EQ(catalog::lookupModel("QMV-560")->p, catalog::catalog().builtinModel("QMV-560")->p);
}

TEST(SchemeFile, RefusedFilesChangeNothing) {
  const Json good = schemeFile(sendersScheme(), products({cone()}), "t");
  // Starts from a good file and replaces one top-level value, so each refusal can be traced to
  // that single change.
  auto with = [&](const char* key, Json v) {
    Json f = good;
    f[key] = std::move(v);
    return f.dump();
  };
  Json unknownModel = sendersScheme();
  unknownModel["steps"][2]["m"] = "QMC-999";
  Json noTo = sendersScheme();
  noTo["steps"][0].erase("to");
  // The scheme with one value changed, as a file.
  auto changed = [&](auto change) {
    // Each change works on a fresh copy of the scheme, so the cases don't influence one another.
    Json s = sendersScheme();
    change(s);
    return with("scheme", s);
  };
  // The innermost empty array is level one and each round wraps it once more, so deep(3) is
  // [[[]]]. With the file and the scheme around it, deep(253) reaches 255 levels, one more than
  // the 254 allowed.
  auto deep = [](int levels) {
    Json v = Json::array();
    for (int i = 1; i < levels; ++i) v = Json::array({v});
    return v;
  };
  const std::string odd = "方案文件坏了：里面有不能用的数：";
  // Messages count steps from 1, so the cone at index 4 is step 5.
  const std::string cone5 = "第 5 步（我的圆锥 500）的";
  // The full text is compared, since the user sees it as it stands. For a number out of range it
  // has to give the value found and the nearest one that works.
  const std::pair<std::string, std::string> cases[] = {
      {"{\"format\": ", "这个文件不是方案文件"},
      {"", "这个文件不是方案文件"},
      {"[1, 2]", "这个文件不是方案文件"},
      {R"({"schemes": {}, "products": {}})", "这个文件不是方案文件"},  // a data file
      {with("format", "KORVANTO Vude 数据"), "这个文件不是方案文件"},
      {with("version", 2), "这个方案文件来自更新的版本，请先升级"},
      {with("version", "1"), "方案文件坏了：没有有效的版本号"},
      {with("scheme", nullptr), "方案文件坏了：里面没有方案"},
      {with("scheme", unknownModel), "方案文件坏了：第 3 步的设备“QMC-999”不在设备库里"},
      {with("scheme", noTo), "方案文件坏了：第 1 步缺少出料去向"},
      {with("products", Json::array()), "方案文件坏了：产品表不是有效的记录"},
      {with("products", {{"p1", 5}}), "方案文件坏了：产品“p1”不是有效的产品记录"},
      // The products are not there: the own cone is unknown.
      {with("products", Json::object()), "方案文件坏了：第 5 步的设备“我的圆锥 500”不在设备库里"},
      {std::string(kSchemeFileMaxBytes + 1, ' '), "这个文件太大了（超过 16 MB），不是方案文件"},
      // One level past what the data file could hold it in (file 1 + scheme 1 + memo).
      {changed([&](Json& s) { s["memo"] = deep(253); }), "方案文件坏了：数据嵌套超过 254 层，不是本软件保存的记录"},
      {changed([&](Json& s) { s["memo"] = deep(298); }), "方案文件坏了：数据嵌套超过 254 层，不是本软件保存的记录"},
      {changed([](Json& s) { s["tph"] = "NaN"; }), odd + "产量（吨/时）写成了文字，要填数字"},
      {changed([](Json& s) { s["tph"] = -1; }), odd + "产量（吨/时） -1 超出范围，最近能用的是 5"},
      {changed([](Json& s) { s["tph"] = 0; }), odd + "产量（吨/时） 0 超出范围，最近能用的是 5"},
      {changed([](Json& s) { s["tph"] = 1e308; }), odd + "产量（吨/时） 1e+308 超出范围，最近能用的是 5000"},
      {changed([](Json& s) { s["top"] = 1e9; }), odd + "最大进料（mm） 1000000000.0 超出范围，最近能用的是 2000"},
      {changed([](Json& s) { s["steps"][4]["n"] = 1000000000; }),
       odd + cone5 + "台数 1000000000 超出范围，最近能用的是 6"},
      {changed([](Json& s) { s["steps"][4]["n"] = "2"; }), odd + cone5 + "台数写成了文字，要填数字"},
      {changed([](Json& s) { s["steps"][4]["css"] = -5; }), odd + cone5 + "排料口（mm） -5 超出范围，最近能用的是 0"},
      {changed([](Json& s) {
         // Two bad values in one file are reported together in one message, the scheme's first and
         // then the step's, so the user needn't correct them one at a time.
         s["tph"] = "300";
         s["steps"][4]["x"] = 1e308;
       }),
       odd + "产量（吨/时）写成了文字，要填数字；" + cone5 + "位置 1e+308 超出范围，最近能用的是 2000"},
  };
  // Gives the catalog a recognisable state, price 1 on a built-in model. After all the refusals
  // that price must still be there and the file's cone must not.
  const Json mine = products({{{"m", "QMC-560"}, {"price", 1}}});
  catalog::mergeUserProducts(mine);
  for (const auto& [text, says] : cases) {
    auto r = readSchemeFile(text, mine);
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << text.substr(0, 200);
    EXPECT_EQ(std::get<std::string>(r), says) << text.substr(0, 200);
  }
  EXPECT_EQ(catalog::lookupModel(kCone), nullptr);
  EXPECT_EQ(catalog::lookupModel("QMC-560")->price, 1);
}

TEST(SchemeFile, ValuesAtTheirLimitsOpenUnchanged) {
  Json s = sendersScheme();
  s["tph"] = 5000;
  s["top"] = 20;
  s["memo"] = Json::array();
  // One array is wrapped 251 times, which makes 252 levels, and the file and the scheme bring it
  // to 254. That is the deepest nesting accepted.
  for (int i = 1; i < 252; ++i) s["memo"] = Json::array({s["memo"]});  // the file nests 254 deep
  const std::string text = schemeFile(s, products({cone()}), "t").dump();
  const OpenedSchemeFile o = opened(text, Json::object());
  EXPECT_EQ(o.scheme["tph"], 5000);
  EXPECT_EQ(o.scheme["top"], 20);
  EXPECT_EQ(o.scheme["memo"], s["memo"]);
  // An aperture the page holds beyond what is read (typed in as 5000 mm)
  // goes out as the plant was evaluated, and the file opens.
  Json wide = sendersScheme();
  // Points into wide at the first step with apertures, so that the change below goes straight into
  // the scheme. The steps must not be added to or removed while it is in use.
  Json* screen = nullptr;
  for (Json& st : wide["steps"])
    if (st.contains("mesh") && !screen) screen = &st;
  ASSERT_NE(screen, nullptr);
  (*screen)["mesh"][0] = 5000;
  const OpenedSchemeFile back = opened(schemeFile(wide, products({cone()}), "t").dump(), Json::object());
  Json expected = (*screen)["mesh"];
  // The aperture of 5000 is written as 1000, while the other apertures of the step stay as they
  // were.
  expected[0] = 1000;
  bool found = false;
  for (const Json& st : back.scheme["steps"])
    if (st["id"] == (*screen)["id"]) found = st["mesh"] == expected;
  EXPECT_TRUE(found);
  // What this program writes it reads back unchanged: no ready-made scheme is refused.
  for (int i = 0; i < static_cast<int>(presetList().size()); ++i) {
    // Saved without any user products, so this also shows that the presets need nothing beyond the
    // built-in catalog.
    const Json preset = toJson(buildPreset(i));
    EXPECT_EQ(opened(schemeFile(preset, Json::object(), "t").dump(), Json::object()).scheme, preset) << i;
  }
}

TEST(SchemeFile, ImportedNamesKeepTheirOwnProductKey) {
  EXPECT_EQ(importedModelName("QMV-560", 1), "QMV-560 (导入)");
  EXPECT_EQ(importedModelName("QMV-560", 3), "QMV-560 (导入 3)");
  // Only the first 90 bytes of a name count in its key: a long name is cut
  // (at a character boundary) so that the suffix still tells the keys apart.
  const std::string longName(std::string("长") + std::string(100, 'a'));
  // Forty characters of three bytes each make 120 bytes, more than the 90 that count. The Latin
  // name above has 103, so both must be shortened, and here the cut can fall inside a character.
  const std::string longCjk = [] { std::string s; for (int i = 0; i < 40; ++i) s += "长"; return s; }();
  for (const std::string& m : {longName, longCjk}) {
    for (int attempt : {1, 2}) {
      const std::string n = importedModelName(m, attempt);
      // A name within this limit counts in full for its key, including the suffix at its end.
      EXPECT_LE(n.size(), catalog::kProductKeyNameBytes) << n;
      EXPECT_NE(catalog::productKey(n), catalog::productKey(m)) << n;
      EXPECT_EQ(Json(n).dump().find("\\u"), std::string::npos) << "broken UTF-8: " << n;
    }
  }
}

}  // namespace
}  // namespace vude::scheme
