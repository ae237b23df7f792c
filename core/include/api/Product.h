#pragma once
// Product constants shared by the core, the host and the page.
namespace vude::product {
inline constexpr const char* kName = "KORVANTO Vude";
inline constexpr const char* kDisplayName = "KORVANTO Vude 2027.1";
inline constexpr const char* kVersion = "2027.1.0";
inline constexpr const char* kShortVersion = "2027.1";
inline constexpr const char* kWindowTitle = "KORVANTO Vude 2027.1 · 破碎方案三维制作";
}  // namespace vude::product
