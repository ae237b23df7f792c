// vude-eval: drives the engineering core from the command line.
//   vude-eval call NAME 'JSON'   runs one entry-point function and prints its answer
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "api/Call.h"

namespace {

int usage() {
  std::cerr << "用法：vude-eval call 函数名 '参数JSON'\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "call") == 0) {
    std::string args = argc >= 4 ? argv[3] : "{}";
    vude::api::Answer a = vude::api::call(argv[2], args);
    (a.ok ? std::cout : std::cerr) << a.json << '\n';
    return a.ok ? 0 : 2;
  }
  return usage();
}
