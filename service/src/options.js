'use strict';
// Start-up options: built-in defaults < settings file < ZELTO_* environment < command-line flags.

const fs = require('node:fs');
const path = require('node:path');
const { parseArgs } = require('node:util');
const { LEVELS } = require('./log');

const SERVICE_DIR = path.resolve(__dirname, '..');
const DEFAULT_SETTINGS = path.resolve(SERVICE_DIR, '../content/config/settings.json');

const DEFAULTS = {
  host: '127.0.0.1',
  publicHost: null, // falls back to host
  roomPort: 8888,
  httpPort: 8890,
  telemetryPort: 3333,
  serverName: 'local',
  peers: [],
  db: path.join(SERVICE_DIR, 'data', 'zelto.db'),
  bench: false,
  refuseUpgrade: false,
  exitOnStdinClose: false,
  pingInterval: 25000,
  pingTimeout: 20000,
  serverTimeMs: 1000,
  posRateHz: 10,
  sendBudget: 1024 * 1024,
  docsDir: null,
  fixedDate: null,
  logLevel: null,
  // Replay verification (src/replayVerifier.js): the headless runner and its limits.
  zeltoBin: null,
  replayMaxBytes: 512 * 1024,
  verifyTimeoutMs: 15000,
  verifyOutputBytes: 64 * 1024,
  verifyConcurrency: 2,
  verifyQueue: 16,
  scenesDir: null, // the map scenes; default ../content/scenes
};

const FLAGS = {
  settings: { type: 'string' },
  host: { type: 'string' },
  'public-host': { type: 'string' },
  'room-port': { type: 'string' },
  'http-port': { type: 'string' },
  'telemetry-port': { type: 'string' },
  'server-name': { type: 'string' },
  peer: { type: 'string', multiple: true },
  db: { type: 'string' },
  bench: { type: 'boolean' },
  'refuse-upgrade': { type: 'boolean' },
  'exit-on-stdin-close': { type: 'boolean' },
  'ping-interval': { type: 'string' },
  'ping-timeout': { type: 'string' },
  'servertime-ms': { type: 'string' },
  'pos-rate': { type: 'string' },
  'send-budget': { type: 'string' },
  'docs-dir': { type: 'string' },
  date: { type: 'string' },
  'log-level': { type: 'string' },
  'zelto-bin': { type: 'string' },
  'replay-max-bytes': { type: 'string' },
  'verify-timeout-ms': { type: 'string' },
  'verify-output-bytes': { type: 'string' },
  'verify-concurrency': { type: 'string' },
  'verify-queue': { type: 'string' },
  'scenes-dir': { type: 'string' },
  help: { type: 'boolean', short: 'h' },
};

const USAGE = `usage: node src/main.js [options]
  --settings FILE          settings file (default ../content/config/settings.json; or ZELTO_SETTINGS)
  --host ADDR              address to bind (default from settings, 127.0.0.1)
  --public-host ADDR       host put into server addresses handed to clients
  --room-port N            room server port (0 = any free port)
  --http-port N            information service / configuration host port
  --telemetry-port N       telemetry socket port
  --server-name NAME       this server's name in the directory
  --peer NAME=HOST:PORT    another room server listed in the directory (repeatable)
  --db PATH                SQLite file, or :memory:
  --bench                  enable benchmark and test events (echo, flood, go_silent, garbage)
  --refuse-upgrade         room port answers every WebSocket upgrade with HTTP 403
  --exit-on-stdin-close    stop when standard input closes
  --ping-interval MS       Engine.IO ping interval (default 25000)
  --ping-timeout MS        Engine.IO ping timeout (default 20000)
  --servertime-ms MS       period of "servertime" (default 1000)
  --pos-rate HZ            "playersPos" rate per room (default 10)
  --send-budget BYTES      a connection with more unsent bytes queued is dropped (default 1048576)
  --docs-dir DIR           zelto-config.json / zelto-update.json / zelto-offers.json overrides
  --date dd.MM.yyyy        pin the answer of /date
  --log-level LEVEL        debug | info | warn | error | silent (or ZELTO_LOG)
  --zelto-bin PATH         the game binary that re-simulates replays (or ZELTO_BIN); none: no new records
  --replay-max-bytes N     largest replay accepted with a record (default 524288)
  --verify-timeout-ms MS   a re-simulation running longer is killed (default 15000)
  --verify-output-bytes N  a re-simulation printing more is killed (default 65536)
  --verify-concurrency N   re-simulations at once (default 2)
  --verify-queue N         re-simulations waiting; beyond, a record is refused (default 16)
  --scenes-dir DIR         the map scenes (default ../content/scenes)
Environment: ZELTO_SERVICE_HOST, _PUBLICHOST, _ROOMPORT, _HTTPPORT, _TELEMETRYPORT, _SERVERNAME, _DB,
ZELTO_BIN override the settings file; flags override both.`;

class OptionsError extends Error {}

function port(value, source) {
  const s = String(value).trim();
  if (!/^\d+$/.test(s) || Number(s) > 65535) throw new OptionsError(`${source}: "${value}" is not a port number (0-65535)`);
  return Number(s);
}

function positive(value, source) {
  const s = String(value).trim();
  const n = Number(s);
  if (s === '' || !Number.isFinite(n) || n <= 0) throw new OptionsError(`${source}: "${value}" is not a positive number`);
  return n;
}

function whole(value, source, min) {
  const s = String(value).trim();
  const n = Number(s);
  if (!/^\d+$/.test(s) || n < min || !Number.isSafeInteger(n)) throw new OptionsError(`${source}: "${value}" is not a whole number of at least ${min}`);
  return n;
}

// Replay verification: the same keys in the settings file (service.<key>) and as flags.
const VERIFY_KEYS = [
  ['replayMaxBytes', 'replay-max-bytes', 1],
  ['verifyTimeoutMs', 'verify-timeout-ms', 1],
  ['verifyOutputBytes', 'verify-output-bytes', 1],
  ['verifyConcurrency', 'verify-concurrency', 1],
  ['verifyQueue', 'verify-queue', 0],
];

function peer(value, source) {
  const m = /^([^=]+)=([^:\s]+:\d{1,5})$/.exec(String(value).trim());
  if (!m) throw new OptionsError(`${source}: "${value}" is not NAME=HOST:PORT`);
  return { name: m[1].trim(), ipport: m[2] };
}

function readSettings(file, required) {
  let raw;
  try {
    raw = fs.readFileSync(file, 'utf8');
  } catch (e) {
    if (!required && e.code === 'ENOENT') return {};
    throw new OptionsError(`cannot read settings file ${file}: ${e.message}`);
  }
  let doc;
  try {
    doc = JSON.parse(raw);
  } catch (e) {
    throw new OptionsError(`settings file ${file} is not valid JSON: ${e.message}`);
  }
  if (doc === null || typeof doc !== 'object' || Array.isArray(doc)) {
    throw new OptionsError(`settings file ${file} must hold a JSON object`);
  }
  return doc;
}

function fromSettings(doc, file, opts) {
  const s = doc.service;
  if (s === undefined) return;
  if (s === null || typeof s !== 'object' || Array.isArray(s)) throw new OptionsError(`${file}: "service" must be an object`);
  const where = (k) => `${file}: service.${k}`;
  if (s.host !== undefined) opts.host = String(s.host);
  if (s.publicHost !== undefined) opts.publicHost = String(s.publicHost);
  if (s.roomPort !== undefined) opts.roomPort = port(s.roomPort, where('roomPort'));
  if (s.httpPort !== undefined) opts.httpPort = port(s.httpPort, where('httpPort'));
  if (s.telemetryPort !== undefined) opts.telemetryPort = port(s.telemetryPort, where('telemetryPort'));
  if (s.serverName !== undefined) opts.serverName = String(s.serverName);
  if (s.db !== undefined) opts.db = s.db === ':memory:' ? s.db : path.resolve(SERVICE_DIR, String(s.db));
  if (s.zeltoBin !== undefined && s.zeltoBin !== null && s.zeltoBin !== '') opts.zeltoBin = path.resolve(SERVICE_DIR, String(s.zeltoBin));
  for (const [key, , min] of VERIFY_KEYS) if (s[key] !== undefined) opts[key] = whole(s[key], where(key), min);
  if (s.peers !== undefined) {
    if (!Array.isArray(s.peers)) throw new OptionsError(`${where('peers')} must be an array`);
    opts.peers = s.peers.map((p, i) => {
      if (!p || typeof p.name !== 'string' || typeof p.ipport !== 'string') {
        throw new OptionsError(`${where('peers')}[${i}] needs "name" and "ipport" texts`);
      }
      return peer(`${p.name}=${p.ipport}`, `${where('peers')}[${i}]`);
    });
  }
}

// Environment names follow the settings keys, as the game reads them: service.roomPort is
// ZELTO_SERVICE_ROOMPORT.
const ENV = {
  ZELTO_SERVICE_HOST: (v, o) => (o.host = v),
  ZELTO_SERVICE_PUBLICHOST: (v, o) => (o.publicHost = v),
  ZELTO_SERVICE_ROOMPORT: (v, o, n) => (o.roomPort = port(v, n)),
  ZELTO_SERVICE_HTTPPORT: (v, o, n) => (o.httpPort = port(v, n)),
  ZELTO_SERVICE_TELEMETRYPORT: (v, o, n) => (o.telemetryPort = port(v, n)),
  ZELTO_SERVICE_SERVERNAME: (v, o) => (o.serverName = v),
  ZELTO_SERVICE_DB: (v, o) => (o.db = v === ':memory:' ? v : path.resolve(v)),
  ZELTO_BIN: (v, o) => (o.zeltoBin = path.resolve(v)),
};

function fromEnv(env, opts) {
  for (const [name, apply] of Object.entries(ENV)) {
    const v = env[name];
    if (v !== undefined && v !== '') apply(v, opts, name);
  }
}

function fromFlags(v, opts) {
  if (v.host !== undefined) opts.host = v.host;
  if (v['public-host'] !== undefined) opts.publicHost = v['public-host'];
  if (v['room-port'] !== undefined) opts.roomPort = port(v['room-port'], '--room-port');
  if (v['http-port'] !== undefined) opts.httpPort = port(v['http-port'], '--http-port');
  if (v['telemetry-port'] !== undefined) opts.telemetryPort = port(v['telemetry-port'], '--telemetry-port');
  if (v['server-name'] !== undefined) opts.serverName = v['server-name'];
  if (v.peer !== undefined) opts.peers = v.peer.map((p) => peer(p, '--peer'));
  if (v.db !== undefined) opts.db = v.db === ':memory:' ? ':memory:' : path.resolve(v.db);
  if (v.bench) opts.bench = true;
  if (v['refuse-upgrade']) opts.refuseUpgrade = true;
  if (v['exit-on-stdin-close']) opts.exitOnStdinClose = true;
  if (v['ping-interval'] !== undefined) opts.pingInterval = positive(v['ping-interval'], '--ping-interval');
  if (v['ping-timeout'] !== undefined) opts.pingTimeout = positive(v['ping-timeout'], '--ping-timeout');
  if (v['servertime-ms'] !== undefined) opts.serverTimeMs = positive(v['servertime-ms'], '--servertime-ms');
  if (v['pos-rate'] !== undefined) opts.posRateHz = positive(v['pos-rate'], '--pos-rate');
  if (v['send-budget'] !== undefined) opts.sendBudget = positive(v['send-budget'], '--send-budget');
  if (v['docs-dir'] !== undefined) opts.docsDir = path.resolve(v['docs-dir']);
  if (v['zelto-bin'] !== undefined) opts.zeltoBin = v['zelto-bin'] === '' ? null : path.resolve(v['zelto-bin']);
  for (const [key, flag, min] of VERIFY_KEYS) if (v[flag] !== undefined) opts[key] = whole(v[flag], `--${flag}`, min);
  if (v['scenes-dir'] !== undefined) opts.scenesDir = path.resolve(v['scenes-dir']);
  if (v.date !== undefined) {
    if (!/^\d{2}\.\d{2}\.\d{4}$/.test(v.date)) throw new OptionsError(`--date: "${v.date}" is not dd.MM.yyyy`);
    opts.fixedDate = v.date;
  }
  if (v['log-level'] !== undefined) {
    if (!Object.hasOwn(LEVELS, v['log-level'])) {
      throw new OptionsError(`--log-level: "${v['log-level']}" is not one of ${Object.keys(LEVELS).join(', ')}`);
    }
    opts.logLevel = v['log-level'];
  }
}

// Returns { options, help } or throws OptionsError with a message for the user.
function resolveOptions(argv = process.argv.slice(2), env = process.env) {
  let parsed;
  try {
    parsed = parseArgs({ args: argv, options: FLAGS, strict: true, allowPositionals: false });
  } catch (e) {
    throw new OptionsError(`${e.message}\n${USAGE}`);
  }
  const v = parsed.values;
  if (v.help) return { help: USAGE };
  const explicit = v.settings ?? env.ZELTO_SETTINGS;
  const settingsPath = explicit ? path.resolve(explicit) : DEFAULT_SETTINGS;
  const settings = readSettings(settingsPath, Boolean(explicit));
  const opts = { ...DEFAULTS, peers: [], settingsPath };
  fromSettings(settings, settingsPath, opts);
  fromEnv(env, opts);
  fromFlags(v, opts);
  if (!opts.publicHost) opts.publicHost = opts.host;
  return { options: opts, settings };
}

module.exports = { resolveOptions, OptionsError, DEFAULTS, SERVICE_DIR, DEFAULT_SETTINGS, USAGE };
