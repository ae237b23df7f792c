// vude-eval: drives the engineering core from the command line.
//   vude-eval call NAME 'JSON'       runs one entry-point function and prints its answer
//   vude-eval call NAME -            the same, the JSON argument read from standard input
//   vude-eval FILE.json              evaluates a scheme record and prints the evaluation as JSON
//   vude-eval FILE.vude              the same for a scheme file, with the products it carries
//   vude-eval --preset N             the same for ready-made scheme N (1 = first in the library)
//   options: --data FILE             lay the user's products of a data file over the catalog first;
//                                    without a scheme, evaluate the file's draft
//            --summary               print a short report instead of the JSON
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "Summary.h"
#include "api/Call.h"
#include "api/Nesting.h"
#include "api/Registry.h"
#include "catalog/Catalog.h"
#include "plant/EvaluatePlant.h"
#include "scheme/Presets.h"
#include "scheme/Scheme.h"
#include "scheme/SchemeFile.h"

namespace {

using vude::api::Json;

constexpr int kBadInput = 2;

int usage() {
  std::cerr << "用法：vude-eval call 函数名 '参数JSON'（写 - 则从标准输入读）\n"
               "      vude-eval [--data 数据文件] [--summary] 方案.json|方案文件.vude\n"
               "      vude-eval [--data 数据文件] [--summary] --preset 序号(1…"
            << vude::scheme::presetList().size()
            << ")\n"
               "      vude-eval --data 数据文件 [--summary]      （计算数据文件里的草稿方案）\n";
  return kBadInput;
}

// A failure the user can fix: one line on stderr, exit status 2.
struct Refusal {
  std::string message;
};

std::string readTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Refusal{"读不到文件：" + path};
  std::stringstream text;
  text << in.rdbuf();
  if (auto deep = vude::api::nestingProblem(text.view())) throw Refusal{*deep + "：" + path};
  return text.str();
}

Json readJsonFile(const std::string& path) {
  try {
    return Json::parse(readTextFile(path));
  } catch (const Json::parse_error&) {
    throw Refusal{"不是有效的 JSON：" + path};
  }
}

// A scheme file is told by its extension or by the format key the writer
// puts first; a plain scheme record has neither.
bool isSchemeFile(const std::string& path) {
  const std::string ext = vude::scheme::kSchemeFileExtension;
  if (path.size() >= ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0) return true;
  std::ifstream in(path, std::ios::binary);
  std::string head(256, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head.find("\"format\"") != std::string::npos;
}

// The scheme of a scheme file, its products laid over the catalog together
// with the user's (from the data file), as opening it in the page would.
vude::scheme::Scheme schemeOfFile(const std::string& path, const Json& userProducts) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > vude::scheme::kSchemeFileMaxBytes) throw Refusal{std::string(vude::scheme::kSchemeFileTooLarge) + "：" + path};
  auto read = vude::scheme::readSchemeFile(readTextFile(path), userProducts);
  if (auto* refusal = std::get_if<std::string>(&read)) throw Refusal{*refusal + "：" + path};
  const auto& opened = std::get<vude::scheme::OpenedSchemeFile>(read);
  Json all = Json::array();
  for (const auto& [k, p] : userProducts.items()) all.push_back(p);
  for (const auto& [k, p] : opened.add.items()) all.push_back(p);
  vude::catalog::mergeUserProducts(all);
  return vude::scheme::schemeFromJson(opened.scheme);
}

vude::scheme::Scheme checkedScheme(const Json& j, const std::string& where) {
  if (auto problem = vude::scheme::schemeProblem(j)) throw Refusal{where + " 不是可用的方案：" + *problem};
  return vude::scheme::schemeFromJson(j);
}

int evaluate(int argc, char** argv) {
  std::optional<std::string> file, data;
  std::optional<int> preset;
  bool summary = false;
  for (int k = 1; k < argc; ++k) {
    const std::string a = argv[k];
    if (a == "--summary") {
      summary = true;
    } else if (a == "--data" || a == "--preset") {
      if (k + 1 >= argc) return usage();
      const std::string v = argv[++k];
      if (a == "--data") {
        data = v;
      } else {
        char* end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        const long count = static_cast<long>(vude::scheme::presetList().size());
        if (!end || *end || n < 1 || n > count)
          throw Refusal{"没有第 " + v + " 个示例方案（共 " + std::to_string(count) + " 个）"};
        preset = static_cast<int>(n);
      }
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else if (!file) {
      file = a;
    } else {
      return usage();
    }
  }
  if (file && preset) return usage();

  Json dataFile;
  Json userProducts = Json::object();
  if (data) {
    dataFile = readJsonFile(*data);
    if (!dataFile.is_object()) throw Refusal{"数据文件不是 JSON 对象：" + *data};
    if (auto p = dataFile.find("products"); p != dataFile.end() && (p->is_object() || p->is_array())) {
      vude::catalog::mergeUserProducts(*p);
      userProducts = *p;
    }
  }

  vude::scheme::Scheme s;
  if (file && isSchemeFile(*file)) {
    s = schemeOfFile(*file, userProducts);
  } else if (file) {
    s = checkedScheme(readJsonFile(*file), *file);
  } else if (preset) {
    s = vude::scheme::buildPreset(*preset - 1);
  } else if (data) {
    auto d = dataFile.find("draft");
    if (d == dataFile.end() || d->is_null()) throw Refusal{"数据文件里没有草稿方案：" + *data};
    s = checkedScheme(*d, *data + " 的草稿");
  } else {
    return usage();
  }

  vude::plant::Evaluation e;
  try {
    e = vude::plant::evaluatePlant(std::move(s));
  } catch (const std::exception& ex) {
    throw Refusal{std::string("这样搭配算不出来，请改一下出料去向（") + ex.what() + "）"};
  }
  if (summary)
    std::cout << planSummary(e);
  else
    std::cout << vude::plant::answerText(e) << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "call") == 0) {
    std::string args = argc >= 4 ? argv[3] : "{}";
    // "-": the argument comes on standard input (page images outgrow a command line).
    if (args == "-") args.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    vude::api::Answer a = vude::api::call(argv[2], args);
    (a.ok ? std::cout : std::cerr) << a.json << '\n';
    return a.ok ? 0 : kBadInput;
  }
  if (argc < 2) return usage();
  try {
    return evaluate(argc, argv);
  } catch (const Refusal& r) {
    std::cerr << r.message << '\n';
    return kBadInput;
  } catch (const std::exception& ex) {
    std::cerr << "出错了：" << ex.what() << '\n';
    return kBadInput;
  }
}
