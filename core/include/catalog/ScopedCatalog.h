#pragma once
#include <utility>

#include "catalog/Catalog.h"

namespace vude::catalog {

// Puts `replacement` in place of the page's catalog for the life of this
// object and restores the previous one afterwards, also when an exception
// leaves the scope. Lets a check evaluate a scheme against a catalog the
// user does not have yet (say, with a received file's products) without
// changing what the page sees.
class ScopedCatalog {
 public:
  explicit ScopedCatalog(Catalog replacement) : saved_(std::exchange(catalog(), std::move(replacement))) {}
  ~ScopedCatalog() { catalog() = std::move(saved_); }
  ScopedCatalog(const ScopedCatalog&) = delete;
  ScopedCatalog& operator=(const ScopedCatalog&) = delete;

 private:
  Catalog saved_;
};

}  // namespace vude::catalog
