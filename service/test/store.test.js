'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const Database = require('better-sqlite3');
const { Store } = require('../src/store');

test('room codes never run out: the least recently asked-for code is handed on', (t) => {
  const store = new Store(':memory:', { codes: { min: 10, max: 12 } });
  t.after(() => store.close());
  const t0 = Date.now();
  const a = store.codeFor('local', 'Surf-A', 'h:1', t0).code;
  const b = store.codeFor('local', 'Surf-B', 'h:1', t0 + 1).code;
  const c = store.codeFor('local', 'Surf-C', 'h:1', t0 + 2).code;
  assert.deepEqual([a, b, c].sort(), [10, 11, 12]);
  // A is asked for again, so B is now the one nobody wanted for longest.
  assert.equal(store.codeFor('local', 'Surf-A', 'h:2', t0 + 3).code, a);
  const d = store.codeFor('local', 'Surf-D', 'h:1', t0 + 4);
  assert.equal(d.code, b);
  assert.equal(store.roomForCode(b).room, 'Surf-D');
  assert.equal(store.roomForCode(a).ipport, 'h:2');
  assert.equal(store.roomForCode(c).room, 'Surf-C');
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
