// Station builders: each puts a step's machine models together with its
// platform, bins, chutes, frames and feed arrangement, from the step's
// geometry record, in the step's own frame.
import { railing, platform } from './structure.js';
import { bin } from './bin.js';
import { under } from './under.js';
import { feedDistributor } from './feedDistributor.js';
import { screenStation } from './screenStation.js';
import { feederStation } from './feederStation.js';
import { crusherStation } from './crusherStation.js';
import { primaryStation } from './primaryStation.js';
import { binStation } from './binStation.js';
import { washerStation } from './washerStation.js';

export const STATIONS = {
  railing, platform, bin, under, feedDistributor,
  screenStation, feederStation, crusherStation, primaryStation, binStation, washerStation,
};
