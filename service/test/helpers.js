'use strict';
// Test fixtures: an in-process service on free loopback ports, clients, and event waiting.

const { io } = require('socket.io-client');
const { startService } = require('../src/service');
const { DEFAULTS } = require('../src/options');
const log = require('../src/log');
const path = require('node:path');

// A stand-in for the game's headless runner: the "replay" a test sends is the script of what
// it prints (see fixtures/fake-zelto.js).
const FAKE_ZELTO = path.join(__dirname, 'fixtures', 'fake-zelto.js');
// Test rooms are no maps: each plays a scene named after it.
const testScene = (room) => `scene:${room}`;

// The base64 "replay" of a stand-in script.
function replayOf(spec) {
  return Buffer.from(JSON.stringify(spec)).toString('base64');
}

// What the runner prints for a run that re-simulates to `time` and `score` in `room`.
function verdictOf({ room, time, score = 0, ...rest }) {
  return {
    verified: true,
    reason: '',
    scene: testScene(room),
    room,
    mapHash: 'h',
    finished: true,
    time,
    score,
    claimedTime: time,
    claimedScore: score,
    ...rest,
  };
}

// The replay of an honest run: the runner agrees with the claim.
function honestReplay(room, time, score = 0) {
  return replayOf({ print: verdictOf({ room, time, score }) });
}

// Log lines go to a buffer so tests can assert on them and the output stays readable.
const logLines = [];
log.setSink((line) => {
  logLines.push(line);
  if (logLines.length > 5000) logLines.splice(0, 1000);
});
log.setLevel(process.env.ZELTO_TEST_LOG || 'info');

async function startTestService(overrides = {}, settings = {}) {
  const options = {
    ...DEFAULTS,
    roomPort: 0,
    httpPort: 0,
    telemetryPort: 0,
    db: ':memory:',
    publicHost: '127.0.0.1',
    peers: [],
    zeltoBin: FAKE_ZELTO,
    sceneOfRoom: testScene,
    ...overrides,
  };
  return startService(options, settings);
}

function connect(port, opts = {}) {
  const socket = io(`http://127.0.0.1:${port}`, {
    transports: ['websocket'],
    reconnection: false,
    forceNew: true,
    ...opts,
  });
  return socket;
}

// Resolves with the payload of the next `event` that satisfies `match`.
function next(socket, event, { match = () => true, timeout = 3000 } = {}) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      socket.off(event, handler);
      reject(new Error(`timed out waiting for "${event}"`));
    }, timeout);
    function handler(...args) {
      if (!match(...args)) return;
      clearTimeout(timer);
      socket.off(event, handler);
      resolve(args[0]);
    }
    socket.on(event, handler);
  });
}

// Collects every payload of `event` from now on.
function collect(socket, event) {
  const seen = [];
  socket.on(event, (p) => seen.push(p));
  return seen;
}

// Connects and waits for "register"; returns { socket, id }.
async function registered(port, opts) {
  const socket = connect(port, opts);
  const reg = await next(socket, 'register');
  return { socket, id: reg.id };
}

async function joined(port, room) {
  const c = await registered(port);
  const ack = next(c.socket, 'connectToRoom');
  c.socket.emit('joinroom', { room, v: 'test', c: 0 });
  await ack;
  return c;
}

// Proves that nothing matching arrives within `ms`.
async function silentFor(socket, event, ms, match = () => true) {
  let got = null;
  const handler = (p) => {
    if (match(p)) got = p;
  };
  socket.on(event, handler);
  await new Promise((r) => setTimeout(r, ms));
  socket.off(event, handler);
  return got === null;
}

async function getJson(port, path, init) {
  const res = await fetch(`http://127.0.0.1:${port}${path}`, init);
  const body = await res.text();
  let parsed = null;
  try {
    parsed = JSON.parse(body);
  } catch {
    // left null: the caller checks the raw body
  }
  return { status: res.status, type: res.headers.get('content-type'), body, json: parsed };
}

module.exports = { FAKE_ZELTO, replayOf, verdictOf, honestReplay, startTestService, connect, next, collect, registered, joined, silentFor, getJson, logLines };

// A bare Engine.IO/Socket.IO client over `ws`, for checking frames on the wire.
const WebSocket = require('ws');

function rawClient(port) {
  const ws = new WebSocket(`ws://127.0.0.1:${port}/socket.io/?EIO=4&transport=websocket`);
  const frames = [];
  const waiters = [];
  ws.on('message', (data) => {
    const f = data.toString();
    frames.push(f);
    for (const w of [...waiters]) {
      if (w.match(f)) {
        waiters.splice(waiters.indexOf(w), 1);
        clearTimeout(w.timer);
        w.resolve(f);
      }
    }
  });
  const client = {
    ws,
    frames,
    // Resolves with the first frame (already received or coming) after index `from` that matches.
    frame(match, { from = 0, timeout = 3000 } = {}) {
      const had = frames.slice(from).find(match);
      if (had !== undefined) return Promise.resolve(had);
      return new Promise((resolve, reject) => {
        const w = { match, resolve };
        w.timer = setTimeout(() => {
          waiters.splice(waiters.indexOf(w), 1);
          reject(new Error('timed out waiting for a frame'));
        }, timeout);
        waiters.push(w);
      });
    },
    send: (s) => ws.send(s),
    // Opens the default namespace and returns the registered id.
    async open() {
      await new Promise((resolve, reject) => {
        ws.once('open', resolve);
        ws.once('error', reject);
      });
      await client.frame((f) => f.startsWith('0{'));
      ws.send('40');
      const reg = await client.frame((f) => f.startsWith('42["register"'));
      return JSON.parse(reg.slice(2))[1].id;
    },
    close: () => ws.close(),
  };
  return client;
}

module.exports.rawClient = rawClient;

// Polls `predicate` until it holds (resolves) or the time runs out (rejects with `what`).
async function until(predicate, what = 'condition', timeout = 3000) {
  const end = Date.now() + timeout;
  while (!predicate()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 10));
  }
}

module.exports.until = until;
