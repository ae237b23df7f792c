// vude-eval: drives the engineering core from the command line.
//   vude-eval call NAME 'JSON'       runs one entry-point function and prints its answer
//   vude-eval FILE.json              evaluates a scheme record and prints the evaluation as JSON
//   vude-eval --preset N             the same for ready-made scheme N (1 = first in the library)
//   options: --data FILE             lay the user's products of a data file over the catalog first;
//                                    without a scheme, evaluate the file's draft
//            --summary               print a short report instead of the JSON
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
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

namespace {

using vude::api::Json;

constexpr int kBadInput = 2;

int usage() {
  std::cerr << "用法：vude-eval call 函数名 '参数JSON'\n"
               "      vude-eval [--data 数据文件] [--summary] 方案文件.json\n"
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

Json readJsonFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Refusal{"读不到文件：" + path};
  std::stringstream text;
  text << in.rdbuf();
  if (auto deep = vude::api::nestingProblem(text.view())) throw Refusal{*deep + "：" + path};
  try {
    return Json::parse(text.str());
  } catch (const Json::parse_error&) {
    throw Refusal{"不是有效的 JSON：" + path};
  }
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
  if (data) {
    dataFile = readJsonFile(*data);
    if (!dataFile.is_object()) throw Refusal{"数据文件不是 JSON 对象：" + *data};
    if (auto p = dataFile.find("products"); p != dataFile.end() && (p->is_object() || p->is_array()))
      vude::catalog::mergeUserProducts(*p);
  }

  vude::scheme::Scheme s;
  if (file) {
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
    std::cout << vude::plant::toJson(e).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "call") == 0) {
    std::string args = argc >= 4 ? argv[3] : "{}";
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
