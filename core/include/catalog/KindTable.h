#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "catalog/Record.h"

// What the library and the product editor know about kinds and categories.
namespace vude::catalog {

// A kind a user product may have, with its library category, the series
// whose thumbnail stands for it and its display name.
struct UserKind {
  Kind kind;
  std::string_view category;
  std::string_view thumbSeries;
  std::string_view name;
};

inline constexpr std::array<UserKind, 8> kUserKinds{{
    {Kind::feeder, "给料", "RGV", "给料机"},
    {Kind::jaw, "颚破", "JKQ", "颚式破碎机"},
    {Kind::cone, "圆锥破", "QMV", "圆锥破碎机"},
    {Kind::impact, "反击/锤破", "IMV", "反击/锤式破碎机"},
    {Kind::vsi, "制砂整形", "KLZ", "立轴冲击破/制砂机"},
    {Kind::hpgr, "制砂整形", "GRQ", "高压辊磨机"},
    {Kind::screen, "筛分", "CSQ", "振动筛"},
    {Kind::washer, "洗砂", "WSQ", "洗砂机"},
}};

// The entry for one of the eight user kinds; nothing for the others.
std::optional<UserKind> userKind(Kind k);

// Library categories in library order.
inline constexpr std::array<std::string_view, 9> kCategories{
    "给料", "料仓", "颚破", "圆锥破", "反击/锤破", "制砂整形", "筛分", "洗砂", "移动站"};

// Series code of a user-created product.
inline constexpr std::string_view kOwnSeriesCode = "mine";
// Price sources of user records.
inline constexpr std::string_view kOwnPrice = "自己填的价";
inline constexpr std::string_view kChangedPrice = "自己改的价";

}  // namespace vude::catalog
