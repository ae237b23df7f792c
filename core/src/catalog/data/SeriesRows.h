#pragma once
// Row shapes in which the built-in range is written, and the builders that
// turn a series and its rows into catalog records.
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "catalog/Record.h"

namespace vude::catalog::data {

// A figure the data does not give; the record leaves the field absent.
inline constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

struct Span {
  double lo;
  double hi;
};
inline constexpr Span kNoSetting{kNone, kNone};

// What every model of a series shares. Null texts are absent.
struct Series {
  const char* sid;
  const char* series;
  const char* cat;
  Kind kind;
  const char* look;
  const char* voice;
  const char* note;
};

// Feeders, jaws, single-range cones, impact crushers, washers:
// largest feed [mm], setting [mm], capacity [t/h], power, weight [t].
struct GeneralRow {
  const char* m;
  double f;
  Span c;
  Span q;
  const char* p;
  double w;
};

// Screens: deck width and length [m], decks, largest feed [mm], capacity
// [t/h], power, weight [t], own remark.
struct ScreenRow {
  const char* m;
  double W;
  double l;
  int k;
  double f;
  Span q;
  const char* p;
  double w;
  const char* note = nullptr;
};

struct MotorRow {
  const char* p;  // null: no such option
  double low;
  double high;
};
inline constexpr MotorRow kNoOption{nullptr, 0, 0};

// VSI crushers: default duty, largest feed [mm], one or two motor options,
// weight [t].
struct VsiRow {
  const char* m;
  const char* use;
  double f;
  MotorRow first;
  MotorRow second;
  double w;
};

// Intermediate bins: volume [m³], largest throughput [t/h], feeder power.
struct BinRow {
  int vol;
  double qMax;
  const char* p;
};

// HPGR: roll diameter [mm], capacity [t/h], power.
struct HpgrRow {
  const char* m;
  double dia;
  Span q;
  const char* p;
};

// A chamber written on a setting ladder from its start setting [mm].
struct ChamberRow {
  const char* n;
  double f;
  double startMm;
  const char* capacity;
};

// Single-cylinder cones with chamber options.
struct ChamberConeRow {
  const char* m;
  double w;
  const char* p;
  std::vector<ChamberRow> ch;
};

// Multi-cylinder cones: one chamber on the multi-cylinder ladder from its
// first setting.
struct MultiCylinderRow {
  const char* m;
  double f;
  double w;
  const char* p;
  const char* capacity;
};

// Mobile crushing stations: a general row plus the crusher inside.
struct MobileRow {
  GeneralRow row;
  const char* inner;
  bool track;
};

// Builders append records in row order.
void addGeneral(std::vector<Record>& out, const Series& s, std::span<const GeneralRow> rows);
void addScreens(std::vector<Record>& out, const Series& s, std::span<const ScreenRow> rows);
void addVsis(std::vector<Record>& out, const Series& s, std::span<const VsiRow> rows);
void addBins(std::vector<Record>& out, const Series& s, std::span<const BinRow> rows);
void addHpgrs(std::vector<Record>& out, const Series& s, std::span<const HpgrRow> rows);
void addChamberCones(std::vector<Record>& out, const Series& s, std::span<const double> ladder,
                     std::span<const ChamberConeRow> rows, std::optional<int> dch);
void addMultiCylinderCones(std::vector<Record>& out, const Series& s, std::span<const MultiCylinderRow> rows);
void addMobiles(std::vector<Record>& out, const Series& s, std::span<const MobileRow> rows);

// One family of series each, in registry order.
void appendFeeders(std::vector<Record>& out);
void appendBins(std::vector<Record>& out);
void appendJaws(std::vector<Record>& out);
void appendCones(std::vector<Record>& out);
void appendImpacts(std::vector<Record>& out);
void appendSandMakers(std::vector<Record>& out);
void appendScreens(std::vector<Record>& out);
void appendWashers(std::vector<Record>& out);
void appendMobiles(std::vector<Record>& out);

}  // namespace vude::catalog::data
