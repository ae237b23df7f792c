#pragma once
// Scheme files: one scheme with the user's products it needs, as a file the
// user can send to a colleague; and the checks and merging of a received one.
//
// File layout (UTF-8 JSON):
//   {"format": "KORVANTO Vude 方案", "version": 1, "saved": "<ISO date>",
//    "scheme": {scheme record}, "products": {product key: stored product}}
// `products` holds the own products and price overrides the scheme's steps
// use, under the data file's product keys, so the file evaluates the same on
// a computer that has none of them. Keys this build does not know survive:
// inside the scheme and the products they are part of the records; at the
// top they are returned by the reader and can be handed to the writer again.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/Nesting.h"

namespace vude::scheme {

using Json = nlohmann::ordered_json;

inline constexpr const char* kSchemeFileFormat = "KORVANTO Vude 方案";
inline constexpr int kSchemeFileVersion = 1;
inline constexpr const char* kSchemeFileExtension = ".vude";
// Larger files are refused before they are read [bytes].
inline constexpr std::size_t kSchemeFileMaxBytes = 16u * 1024u * 1024u;
// Deepest nesting a file may have: its scheme is stored two levels deeper in
// the data file (schemes → id → s) than in the file, and the data file and
// the core's arguments take no more than api::kMaxNesting.
inline constexpr int kSchemeFileMaxNesting = api::kMaxNesting - 2;
// Appended to the model name of a received product whose name the user
// already has with other data.
inline constexpr const char* kImportedSuffix = " (导入)";

// What the user is told when a file is refused.
inline constexpr const char* kNotSchemeFile = "这个文件不是方案文件";
inline constexpr const char* kNewerSchemeFile = "这个方案文件来自更新的版本，请先升级";
inline constexpr const char* kBrokenSchemeFile = "方案文件坏了：";
inline constexpr const char* kSchemeFileTooLarge = "这个文件太大了（超过 16 MB），不是方案文件";

// The file record for `scheme`. `userProducts` is the data file's `products`
// section (key -> stored product); the entries whose model a step uses and
// that the catalog would lay over it (own products, price overrides of
// built-in models) go into the file. `saved` is the time as ISO text;
// `carried` holds top-level keys to write besides the known ones (those of
// the file the scheme was opened from). Throws std::invalid_argument with a
// Chinese reason when the scheme is not usable with the built-in range and
// the products going into the file alone.
Json schemeFile(const Json& scheme, const Json& userProducts, const std::string& saved,
                const Json& carried = Json::object());

// A received file, checked and merged against the user's products.
struct OpenedSchemeFile {
  Json scheme;      // the file's scheme, its steps pointed at renamed products
  std::string name; // the scheme's name as the user sees it
  Json add = Json::object();      // product key -> product to add to the user's store
  Json carried = Json::object();  // the file's unknown top-level keys
  // [model in the file, model it now uses] for every renamed product.
  std::vector<std::pair<std::string, std::string>> renamed;
};

// Reads the file's text. Refusals (a message for the user, nothing to add):
// larger than the limit or not a JSON object or of another format ->
// kNotSchemeFile / kSchemeFileTooLarge; a newer version -> kNewerSchemeFile;
// a scheme that does not validate or evaluate with the user's and the file's
// products -> kBrokenSchemeFile + reason. Products the user does not have are
// to be added; one the user has under the same key with other data stays, and
// the file's copy is added as model name + kImportedSuffix (numbered when
// that is taken too) with the steps pointed at it. A price override the user
// has differently stays the user's. The page's catalog is the same afterwards.
std::variant<OpenedSchemeFile, std::string> readSchemeFile(std::string_view text, const Json& userProducts);

// The model name for the n-th try (1, 2, ...) of a received product that
// clashes: "QMV-560 (导入)", "QMV-560 (导入 2)", ...; a base too long for the
// product key to tell the names apart is shortened at a character boundary.
std::string importedModelName(std::string_view model, int attempt);

}  // namespace vude::scheme
