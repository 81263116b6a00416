'use strict';
// Which scene each map's room plays: a replay is a record of a room only when it plays that
// room's scene. Read from the scenes' own list of runs (meta.runs, the selection that starts each
// map), named as the client names its room.

const fs = require('node:fs');
const path = require('node:path');

const { SERVICE_DIR } = require('./options');

const SCENES_DIR = path.resolve(SERVICE_DIR, '../content/scenes');

// The room of one run's selection, as the game client names it; null for none.
function roomOfRun(run) {
  const s = (run && run.state) || {};
  switch (s.OyunMode) {
    case 'Parkour':
      return s.ParkourMap ? `Parkour-${s.ParkourMap}` : null;
    case 'Speedrun':
      return s.SpeedrunMap ? `Speedrun-${s.SpeedrunMap}` : null;
    case 'Infinite':
      return s.InfiniteMap ? `Infinite-${s.InfiniteMap}` : null;
    case 'Surf':
      return run.map ? `Surf-${run.map}` : null;
    // Casual rooms add the difficulty ("Casual-Harbor-Easy"): every difficulty plays the scene.
    case 'Casual':
      return run.map ? `Casual-${run.map}` : null;
    case 'Competitive':
      return 'Competitive';
    default:
      return null;
  }
}

// A map from room to scene name; files that do not read are logged and left out.
function loadMapScenes(dir = SCENES_DIR, log = null) {
  const rooms = new Map();
  let names = [];
  try {
    names = fs.readdirSync(dir).filter((n) => n.endsWith('.json'));
  } catch (e) {
    if (log) log.warn(`no map scenes read from ${dir}: ${e.message}`);
    return rooms;
  }
  for (const name of names) {
    let runs;
    try {
      runs = JSON.parse(fs.readFileSync(path.join(dir, name), 'utf8')).meta?.runs;
    } catch (e) {
      if (log) log.warn(`scene ${name} not read: ${e.message}`);
      continue;
    }
    if (!Array.isArray(runs)) continue;
    const scene = name.slice(0, -'.json'.length);
    for (const run of runs) {
      const room = roomOfRun(run);
      if (room) rooms.set(room, scene);
    }
  }
  return rooms;
}

// The scene of a room, or null when the room is no map's.
function sceneOfRoom(rooms, room) {
  if (rooms.has(room)) return rooms.get(room);
  const casual = /^(Casual-[^-]+)-[A-Za-z]+$/.exec(room);
  return casual && rooms.has(casual[1]) ? rooms.get(casual[1]) : null;
}

module.exports = { loadMapScenes, sceneOfRoom, roomOfRun, SCENES_DIR };
