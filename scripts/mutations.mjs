// Small deliberate faults, each of which some test must catch. `make mutate`
// puts them one at a time into a scratch copy of the tree and runs the test
// named beside it. A fault is a list of edits; each `find` must occur exactly
// once in its file, so a list gone stale says so instead of passing quietly.
// New subsystems add the faults a user would pay for here.
//
//   name   what a user would see
//   edits  [{ file, find, replace }]
//   test   { layer: 'core' | 'node' | 'e2e', name }: a GoogleTest filter for core,
//          a test file (below tests/<layer>) for node and e2e

export const MUTATIONS = [
  {
    name: 'a load of exactly 1.02 × capacity reads "产量不够"',
    edits: [{ file: 'core/src/flow/MassBalance.cpp', find: 'ld.r > kOverloadRatio', replace: 'ld.r >= kOverloadRatio' }],
    test: { layer: 'core', name: 'LoadWarnings.*' },
  },
  {
    name: 'belt drive efficiency 0.95 instead of 0.9 in the motor sizing',
    edits: [{ file: 'core/src/belts/BeltSizing.cpp', find: 'driveKw / 0.9 * 1.25', replace: 'driveKw / 0.95 * 1.25' }],
    test: { layer: 'core', name: 'BeltMotorKw.*' },
  },
  {
    name: 'pile height rounded to 0.1 m',
    edits: [{
      file: 'core/src/belts/RouteBelts.cpp',
      find: 'size.h = std::clamp(kPileBaseHeightM + std::sqrt(flowTph) / kPileRootFlowPerM, kPileLowestM, kPileHighestM);',
      replace: 'size.h = std::round(std::clamp(kPileBaseHeightM + std::sqrt(flowTph) / kPileRootFlowPerM, kPileLowestM, kPileHighestM) * 10) / 10;',
    }],
    test: { layer: 'core', name: 'ProductPiles.*' },
  },
  {
    name: 'the default walkway only above 10 m',
    edits: [{ file: 'core/src/belts/FinishBelts.cpp', find: 'b.L >= kWalkwayFromM', replace: 'b.L > kWalkwayFromM' }],
    test: { layer: 'core', name: 'FinishBelts.DefaultCorridorFromTenMetres' },
  },
  {
    name: 'the placement plans belt climbs at 0.95 · s instead of 0.985 · s',
    edits: [{ file: 'core/include/layout/StationGeometry.h', find: '0.985 * kMaxBeltSlope', replace: '0.95 * kMaxBeltSlope' }],
    test: { layer: 'core', name: 'Placement.*:CrusherGroup.*:BesideSteps.*' },
  },
  {
    name: 'stations are placed with 0.6 m clearance instead of 1.2 m',
    edits: [{ file: 'core/src/layout/PlaceStations.cpp', find: 'constexpr double kClearM = 1.2;', replace: 'constexpr double kClearM = 0.6;' }],
    test: { layer: 'core', name: 'PlacementSpacing.*' },
  },
  {
    name: 'the placement search moves 2.0 m at a time instead of 2.5 m',
    edits: [{ file: 'core/src/layout/PlaceStations.cpp', find: 'constexpr double kStepM = 2.5;', replace: 'constexpr double kStepM = 2.0;' }],
    test: { layer: 'core', name: 'PlacementSpacing.*' },
  },
  {
    name: 'the placement search gives up after 30 moves instead of 60',
    edits: [{ file: 'core/src/layout/PlaceStations.cpp', find: 'constexpr int kMaxMoves = 60;', replace: 'constexpr int kMaxMoves = 30;' }],
    test: { layer: 'core', name: 'PlacementSpacing.*' },
  },
  {
    name: 'a product pile no longer prefers the +z side of its source',
    edits: [{ file: 'core/src/belts/RouteBelts.cpp', find: 'constexpr double kPileTowardsZBonus = 3;', replace: 'constexpr double kPileTowardsZBonus = 0;' }],
    test: { layer: 'core', name: 'ProductPiles.*' },
  },
  {
    name: 'the card calls a tight load "够用"',
    edits: [{ file: 'web/flow/cardText.js', find: "const STATUS_WORDS = { over: '不够', tight: '偏紧', unknown: '不明' };", replace: "const STATUS_WORDS = { over: '不够', unknown: '不明' };" }],
    test: { layer: 'node', name: 'flow-cards.test.mjs' },
  },
  {
    name: 'the data file\'s temporary file is not flushed before the rename',
    edits: [{ file: 'host/platform/PlatformPosix.cpp', find: 'if (::fsync(fd) != 0) {', replace: 'if (false) {' }],
    test: { layer: 'e2e', name: 'host-durability.test.mjs' },
  },
  {
    name: 'the page saves 3 s after the last change instead of 250 ms',
    edits: [{ file: 'web/shell/store.js', find: 'SAVE_DELAY_MS = 250', replace: 'SAVE_DELAY_MS = 3000' }],
    test: { layer: 'node', name: 'shell-store.test.mjs' },
  },
  {
    name: 'the page\'s undo stack grows without bound',
    edits: [{ file: 'web/shell/undoStack.js', find: 'export const UNDO_LIMIT = 80;', replace: 'export const UNDO_LIMIT = Infinity;' }],
    test: { layer: 'node', name: 'shell-state.test.mjs' },
  },
  {
    name: 'a failed data-file read no longer holds the page\'s writes',
    edits: [{
      file: 'web/shell/dataRecovery.js',
      find: '    // The host did not answer properly: we do not know what is on disk.\n    store.hold(HELD_FOR_SESSION);\n',
      replace: '\n',
    }],
    test: { layer: 'e2e', name: 'page-data-guard.test.mjs' },
  },
  {
    name: 'a data file the host kept aside is written over before the user has read the notice',
    edits: [{ file: 'web/shell/dataRecovery.js', find: "  if (readResult.state === 'kept') {\n    store.hold();\n", replace: "  if (readResult.state === 'kept') {\n" }],
    test: { layer: 'e2e', name: 'page-data-guard.test.mjs' },
  },
  {
    name: '--uninstall waits for the single-instance lock',
    // The lock taken before the uninstall switch is looked at (the install
    // step stays after it, so nothing installs itself meanwhile).
    edits: [{
      file: 'host/main.cpp',
      find: '  if (hasArg(args, kUninstallArg)) {\n    uninstall(folders);\n    return 0;\n  }\n',
      replace: '  {\n    std::unique_ptr<platform::InstanceLock> early;\n'
        + '    if (!takeSingleInstance(folders.dataDir, early)) return 0;\n'
        + '    if (hasArg(args, kUninstallArg)) {\n      uninstall(folders);\n      return 0;\n    }\n  }\n',
    }],
    test: { layer: 'e2e', name: 'host-start.test.mjs' },
  },
  {
    name: 'an Origin from another loopback port passes the guard',
    edits: [{
      file: 'host/service/Guard.cpp',
      find: 'r.origin != "http://127.0.0.1:" + std::to_string(port)',
      replace: 'r.origin.rfind("http://127.0.0.1:", 0) != 0',
    }],
    test: { layer: 'e2e', name: 'host-api.test.mjs' },
  },
  {
    name: 'a belt stops after half its length + 5 s rounded down, not half up (19 m waits 14 s)',
    edits: [{ file: 'core/src/control/Sequencer.cpp', find: 'std::floor(node.lengthM / 2.0 + 5 + 0.5)', replace: 'std::floor(node.lengthM / 2.0 + 5)' }],
    test: { layer: 'core', name: 'SequencerTest.*' },
  },
  {
    name: 'the scheme list rounds ties to even (120.5 t/h written 120)',
    edits: [{ file: 'core/src/docs/NumberForms.cpp', find: 'std::floor(x + 0.5 + 1e-9 * std::max(1.0, std::fabs(x)))', replace: 'std::nearbyint(x)' }],
    test: { layer: 'core', name: 'NumberForms.*:SchemeCsv.*' },
  },
  {
    name: 'a PDF cross-reference entry one byte off its object',
    edits: [{ file: 'core/src/docs/PdfWriter.cpp', find: 'offsets_[k] = out_.size();', replace: 'offsets_[k] = out_.size() + 1;' }],
    test: { layer: 'core', name: 'WritePdf.*' },
  },
  {
    name: 'a table row may run into the footer (lower limit 1754 − 110 instead of − 130)',
    edits: [{ file: 'web/docs/pageStyle.js', find: 'export const LOWER_LIMIT = PAGE_H - 130;', replace: 'export const LOWER_LIMIT = PAGE_H - 110;' }],
    test: { layer: 'node', name: 'docs-pages.test.mjs' },
  },
  {
    name: 'subtitle times rounded instead of cut to the millisecond',
    edits: [{ file: 'core/src/video/Timing.cpp', find: 'std::floor(std::max(0.0, seconds) * 1000 + 1e-6)', replace: 'std::round(std::max(0.0, seconds) * 1000)' }],
    test: { layer: 'core', name: 'VideoScript.SubtitleFileTimesAreTruncatedToMilliseconds' },
  },
  {
    name: 'a cut-away keeps writing depth until 0.4 open, so open shells hide the works',
    edits: [{ file: 'web/view3d/cutAway.js', find: 'export const cutDepthWrite = (f) => f < 0.3;', replace: 'export const cutDepthWrite = (f) => f < 0.4;' }],
    test: { layer: 'node', name: 'view3d-kit.test.mjs' },
  },
];
