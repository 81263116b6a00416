'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const Database = require('better-sqlite3');
const { Store, PRESENCE_TTL_MS } = require('../src/store');

test('a full code range hands on the code of a room nobody is in, never one with players', (t) => {
  const store = new Store(':memory:', { codes: { min: 10, max: 12 } });
  t.after(() => store.close());
  const t0 = Date.now();
  for (const room of ['Surf-A', 'Surf-B', 'Surf-C']) store.setPresence('local', room, 1, t0);
  const a = store.codeFor('local', 'Surf-A', 'h:1', t0).code;
  const b = store.codeFor('local', 'Surf-B', 'h:1', t0 + 1).code;
  const c = store.codeFor('local', 'Surf-C', 'h:1', t0 + 2).code;
  assert.deepEqual([a, b, c].sort(), [10, 11, 12]);
  store.setPresence('local', 'Surf-D', 1, t0 + 3);
  assert.equal(store.codeFor('local', 'Surf-D', 'h:1', t0 + 3), null);
  assert.equal(store.roomForCode(a).room, 'Surf-A');

  // B and C empty out; of the two, B was asked for longest ago.
  store.setPresence('local', 'Surf-B', 0, t0 + 4);
  store.setPresence('local', 'Surf-C', 0, t0 + 4);
  assert.equal(store.codeFor('local', 'Surf-D', 'h:2', t0 + 5).code, b);
  assert.equal(store.roomForCode(b).room, 'Surf-D');
  assert.equal(store.roomForCode(c).room, 'Surf-C');

  // A server that stopped refreshing its rooms counts as empty once its rows are stale.
  store.refreshPresence('peer', [{ room: 'Surf-E', players: 2 }], t0 + 6);
  store.setPresence('local', 'Surf-C', 1, t0 + 6);
  assert.equal(store.players('peer', 'Surf-E', t0 + 6), 2);
  assert.equal(store.players('peer', 'Surf-E', t0 + 6 + PRESENCE_TTL_MS + 1), 0);
  store.setPresence('local', 'Surf-A', 0, t0 + 7);
  store.setPresence('local', 'Surf-F', 1, t0 + 7);
  assert.equal(store.codeFor('local', 'Surf-F', 'h:1', t0 + 8).code, a);
  assert.equal(store.codeFor('local', 'Surf-G', 'h:1', t0 + 9), null);
});

test('room codes idle for a day are released', (t) => {
  const store = new Store(':memory:');
  t.after(() => store.close());
  const t0 = Date.now();
  const old = store.codeFor('local', 'Surf-Old', 'h:1', t0).code;
  const live = store.codeFor('local', 'Surf-Live', 'h:1', t0).code;
  store.codeFor('local', 'Surf-Live', 'h:1', t0 + 20 * 3600 * 1000);
  store.codeFor('local', 'Surf-New', 'h:1', t0 + 25 * 3600 * 1000);
  assert.equal(store.roomForCode(old), null);
  assert.equal(store.roomForCode(live).room, 'Surf-Live');
});

test('a database file from before code stamps opens and keeps its codes', (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelto-store-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const file = path.join(dir, 'old.db');
  const db = new Database(file);
  db.exec(`CREATE TABLE room_codes (code INTEGER PRIMARY KEY, server TEXT NOT NULL, room TEXT NOT NULL,
    ipport TEXT NOT NULL, created TEXT NOT NULL, UNIQUE (server, room));
    INSERT INTO room_codes VALUES (12345, 'local', 'Parkour-Highline', 'h:1', '2024-01-01T00:00:00.000Z');`);
  db.close();
  const store = new Store(file);
  t.after(() => store.close());
  assert.equal(store.roomForCode(12345).room, 'Parkour-Highline');
  assert.equal(store.codeFor('local', 'Parkour-Highline', 'h:1').code, 12345);
});

test('a full room keeps its fastest players and counts them without counting rows', (t) => {
  const store = new Store(':memory:', { limits: { timesPerRoom: 3 } });
  t.after(() => store.close());
  const run = (player, time, opts) =>
    store.recordTime({ room: 'Surf-A', player, nick: player, time, str_time: String(time), score: 0, flag: '', rank: '' }, opts);
  assert.deepEqual([run('a', 30), run('b', 20), run('c', 10)], ['created', 'created', 'created']);
  assert.equal(run('d', 40), 'full');
  assert.equal(run('e', 15), 'created');
  assert.deepEqual(
    store.topTimes('Surf-A', 10).map((r) => r.nick),
    ['c', 'e', 'b'],
  );
  assert.deepEqual(store.ranking('Surf-A', 'b'), { room: 'Surf-A', besttime: '20', rank: 3, count: 3, verified: false });
  assert.deepEqual(store.ranking('Surf-A', 'a'), { room: 'Surf-A', besttime: '-', rank: 0, count: 3, verified: false });
  assert.equal(run('b', 25), 'kept');
  assert.equal(run('b', 5), 'improved');
  assert.equal(run('f', 1, { mayCreate: false }), 'refused');
  assert.equal(store.ranking('Surf-A', 'b').rank, 1);
  assert.equal(store.ranking('Surf-B', 'b').count, 0);
});

test('a database file from before report stamps and room counts opens with both', (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelto-store-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const file = path.join(dir, 'old.db');
  const db = new Database(file);
  db.exec(`CREATE TABLE best_times (room TEXT NOT NULL, player TEXT NOT NULL, nick TEXT NOT NULL, time REAL NOT NULL,
      str_time TEXT NOT NULL, score INTEGER NOT NULL, flag TEXT NOT NULL, rank TEXT NOT NULL, updated TEXT NOT NULL,
      PRIMARY KEY (room, player));
    INSERT INTO best_times VALUES ('Surf-A', 'p1', 'p1', 10, '10', 0, '', '', 'x'), ('Surf-A', 'p2', 'p2', 20, '20', 0, '', '', 'x');
    CREATE TABLE telemetry (id INTEGER PRIMARY KEY AUTOINCREMENT, tip TEXT NOT NULL, playerid TEXT NOT NULL, payload TEXT NOT NULL, created TEXT NOT NULL);
    INSERT INTO telemetry (tip, playerid, payload, created) VALUES ('deviceinfo', 'd', '{}', 'x');`);
  db.close();
  const store = new Store(file);
  t.after(() => store.close());
  // Records from before verification stay, read unverified; a verified one says so.
  assert.deepEqual(store.ranking('Surf-A', 'p2'), { room: 'Surf-A', besttime: '20', rank: 2, count: 2, verified: false });
  store.recordTime({ room: 'Surf-A', player: 'p3', nick: 'p3', time: 15, str_time: '15', score: 0, flag: '', rank: '', verified: true });
  assert.deepEqual(
    store.topTimes('Surf-A', 10).map((r) => [r.nick, r.verified]),
    [
      ['p1', false],
      ['p3', true],
      ['p2', false],
    ],
  );
  store.addTelemetry('deviceinfo', 'd', { n: 1 }, 'conn-1');
  store.addTelemetry('deviceinfo', 'd', { n: 2 }, 'conn-1');
  assert.equal(store.telemetryCount('deviceinfo'), 2);
});
