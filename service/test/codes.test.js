'use strict';
// Room codes under pressure: a full range, a flood of invented rooms, the per-address limit, and
// codes for a peer's rooms through a shared database file.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const http = require('node:http');
const { startTestService, joined, getJson, until } = require('./helpers');
const { AddressLimiter, HTTP_RATES } = require('../src/limits');

const UNLIMITED = { http: { code: { rate: 1e9, burst: 1e9 }, room: { rate: 1e9, burst: 1e9 } } };

// GET from a chosen local address (127.0.0.2 is loopback too), to act as a second client.
function getFrom(localAddress, port, p) {
  return new Promise((resolve, reject) => {
    const req = http.get({ host: '127.0.0.1', port, path: p, localAddress }, (res) => {
      let body = '';
      res.on('data', (d) => (body += d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, json: JSON.parse(body) }));
    });
    req.on('error', reject);
  });
}

async function leave(c, svc, room) {
  c.socket.close();
  await until(() => svc.rooms.count(room) === 0, `${room} to empty`);
}

test('a full code range never takes the code of a room with players', async (t) => {
  const svc = await startTestService({ codeRange: { min: 10000, max: 10001 }, limits: UNLIMITED });
  t.after(() => svc.close());
  const { httpPort, roomPort } = svc.ports;
  const get = (p) => getJson(httpPort, p);
  const a = await joined(roomPort, 'Surf-A');
  const b = await joined(roomPort, 'Surf-B');
  const c = await joined(roomPort, 'Surf-C');
  t.after(() => [a, b, c].forEach((x) => x.socket.close()));
  const codeA = (await get('/code/local/Surf-A')).json.doc._id;
  const codeB = (await get('/code/local/Surf-B')).json.doc._id;

  const full = await get('/code/local/Surf-C');
  assert.equal(full.status, 503);
  assert.equal(full.json.error, 'no-free-room-code');
  assert.equal((await get(`/room/${codeA}`)).json.doc.room, 'Surf-A');

  // Once A is empty its code may serve C; B keeps its own.
  await leave(a, svc, 'Surf-A');
  assert.equal((await get('/code/local/Surf-C')).json.doc._id, codeA);
  assert.equal((await get('/code/local/Surf-B')).json.doc._id, codeB);
  assert.equal((await get(`/room/${codeA}`)).json.doc.room, 'Surf-C');
});

test("95,000 requests for invented rooms cannot take over a live room's code", async (t) => {
  const svc = await startTestService({ limits: UNLIMITED });
  t.after(() => svc.close());
  const { httpPort, roomPort } = svc.ports;
  const friend = await joined(roomPort, 'Parkour-Highline');
  t.after(() => friend.socket.close());
  const code = (await getJson(httpPort, '/code/local/Parkour-Highline')).json.doc._id;

  // More requests than the range has codes (90,000), as fast as one client can send them.
  const agent = new http.Agent({ keepAlive: true, maxSockets: 64 });
  t.after(() => agent.destroy());
  const statuses = new Map();
  let nextRoom = 0;
  const worker = async () => {
    while (nextRoom < 95000) {
      const n = nextRoom++;
      const status = await new Promise((resolve, reject) => {
        http
          .get({ host: '127.0.0.1', port: httpPort, path: `/code/local/Parkour-Invented${n}`, agent }, (res) => {
            res.resume();
            res.on('end', () => resolve(res.statusCode));
          })
          .on('error', reject);
      });
      statuses.set(status, (statuses.get(status) || 0) + 1);
    }
  };
  await Promise.all(Array.from({ length: 64 }, worker));
  assert.deepEqual([...statuses], [[404, 95000]]);

  assert.equal((await getJson(httpPort, '/code/local/Parkour-Highline')).json.doc._id, code);
  const room = (await getJson(httpPort, `/room/${code}`)).json;
  assert.deepEqual([room.error, room.doc.room, room.doc.server], ['', 'Parkour-Highline', 'local']);
});

test('/code and /room are limited per address with a 429 and a JSON error', async (t) => {
  const svc = await startTestService({ limits: { http: { code: { rate: 0.001, burst: 3 }, room: { rate: 0.001, burst: 2 } } } });
  t.after(() => svc.close());
  const { httpPort, roomPort } = svc.ports;
  const c = await joined(roomPort, 'Surf-Limited');
  t.after(() => c.socket.close());
  for (let i = 0; i < 3; i++) assert.equal((await getFrom('127.0.0.1', httpPort, '/code/local/Surf-Limited')).status, 200);
  const over = await getFrom('127.0.0.1', httpPort, '/code/local/Surf-Limited');
  assert.equal(over.status, 429);
  assert.match(over.headers['content-type'], /^application\/json/);
  assert.equal(over.json.error, 'rate-limited');
  assert.ok(Number(over.headers['retry-after']) > 0);
  // Another address has its own allowance; /room has its own bucket.
  assert.equal((await getFrom('127.0.0.2', httpPort, '/code/local/Surf-Limited')).status, 200);
  for (let i = 0; i < 2; i++) assert.equal((await getFrom('127.0.0.1', httpPort, '/room/12345')).status, 200);
  assert.equal((await getFrom('127.0.0.1', httpPort, '/room/12345')).status, 429);
  // The rest of the service is not limited.
  assert.equal((await getFrom('127.0.0.1', httpPort, '/servers')).status, 200);
});

test('the built-in limit lets real clients through and stops a flood', () => {
  let now = 0;
  const limiter = new AddressLimiter(HTTP_RATES.code, 100, () => now);
  // Twenty players behind one address, each renewing its room code once a minute, for an hour.
  let refused = 0;
  for (let minute = 0; minute < 60; minute++) {
    for (let p = 0; p < 20; p++) {
      now = minute * 60000 + p * 10;
      if (limiter.take('10.0.0.1') > 0) refused++;
    }
  }
  assert.equal(refused, 0);
  // One client asking as fast as it can: within a minute, at most a few dozen get through.
  let passed = 0;
  for (let i = 0; i < 10000; i++) {
    now = 4e6 + i * 6;
    if (limiter.take('10.0.0.9') === 0) passed++;
  }
  assert.ok(passed <= HTTP_RATES.code.burst + 60 * HTTP_RATES.code.rate, String(passed));
  // IPv6 clients count by their /64 network.
  for (let i = 0; i < HTTP_RATES.code.burst; i++) limiter.take(`2001:db8:1:2::${i.toString(16)}`);
  assert.ok(limiter.take('2001:db8:1:2:ffff::1') > 0);
  assert.equal(limiter.take('2001:db8:1:3::1'), 0);
});

test("codes for a peer's rooms through a shared database file", async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelto-codes-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const db = path.join(dir, 'shared.db');
  const b = await startTestService({ db, serverName: 'b' });
  const a = await startTestService({ db, serverName: 'a', peers: [{ name: 'b', ipport: `127.0.0.1:${b.ports.roomPort}` }] });
  t.after(async () => {
    await a.close();
    await b.close();
  });
  const get = (p) => getJson(a.ports.httpPort, p);
  assert.equal((await get('/code/b/Surf-Peer')).json.error, 'room-has-no-players');
  const player = await joined(b.ports.roomPort, 'Surf-Peer');
  const code = (await get('/code/b/Surf-Peer')).json.doc._id;
  assert.equal((await getJson(b.ports.httpPort, `/room/${code}`)).json.doc.room, 'Surf-Peer');
  await leave(player, b, 'Surf-Peer');
  assert.equal((await get('/code/b/Surf-Peer')).json.error, 'room-has-no-players');
  const again = await joined(b.ports.roomPort, 'Surf-Peer');
  assert.equal((await get('/code/b/Surf-Peer')).json.doc._id, code);
  // A server that stops takes its rooms' presence with it.
  await b.close();
  again.socket.close();
  assert.equal((await get('/code/b/Surf-Peer')).json.error, 'room-has-no-players');
});
