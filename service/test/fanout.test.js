'use strict';
// The room tick: only what changed goes out, once per member and tick; a member that stops
// reading is dropped instead of being buffered for.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestService, next, collect, joined, silentFor, until, rawClient, logLines } = require('./helpers');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test('per tick only the poses that moved go out, each member without its own', async (t) => {
  const svc = await startTestService({ posRateHz: 20 });
  t.after(() => svc.close());
  const port = svc.ports.roomPort;
  const room = 'Parkour-Highline';
  const [a, b, c] = [await joined(port, room), await joined(port, room), await joined(port, room)];
  t.after(() => [a, b, c].forEach((m) => m.socket.close()));
  await sleep(150); // the roster of three has gone out
  const got = new Map([a, b, c].map((m) => [m.id, collect(m.socket, 'playersPos')]));
  const rosters = collect(a.socket, 'playersinfo');

  // c stands still after one pose; a and b move together, ten times a second.
  c.socket.emit('move', { x: 7, y: 0, z: 0, ry: 0, rw: 1 });
  const moves = 8;
  for (let i = 1; i <= moves; i++) {
    a.socket.emit('move', { x: i, y: 0, z: 0, ry: 0, rw: 1 });
    b.socket.emit('move', { x: -i, y: 0, z: 0, ry: 0, rw: 1 });
    await sleep(100);
  }
  await until(() => got.get(c.id).some((p) => p.res[a.id] && p.res[a.id].x === moves), 'the last pose of a');
  await sleep(150);

  const entries = (to, about) => got.get(to).filter((p) => about in p.res).length;
  for (const m of [a, b, c]) {
    // Never the own entry, and never an empty message.
    assert.ok(
      got.get(m.id).every((p) => !(m.id in p.res) && Object.keys(p.res).length > 0),
      m.id,
    );
  }
  // The one still member appears once, in its first tick; the movers at most once per move.
  assert.equal(entries(a.id, c.id), 1);
  assert.equal(entries(b.id, c.id), 1);
  assert.ok(entries(c.id, a.id) <= moves + 1 && entries(c.id, a.id) >= moves / 2, `${entries(c.id, a.id)}`);
  assert.ok(
    got.get(c.id).some((p) => a.id in p.res && b.id in p.res),
    'both movers in one message',
  );
  // Each entry carries the pose as last sent before that tick.
  assert.deepEqual(got.get(a.id).at(-1).res[b.id], { id: b.id, x: -moves, y: 0, z: 0, ry: 0, rw: 1, pr: '-' });
  // No roster change while they moved: no roster sent.
  assert.deepEqual(rosters, []);

  // Once nobody moves, nothing goes out at all.
  const counts = [a, b, c].map((m) => got.get(m.id).length);
  await sleep(200);
  assert.deepEqual(
    [a, b, c].map((m) => got.get(m.id).length),
    counts,
  );
});

test('leaves reach the others, followed by the roster without them', async (t) => {
  const svc = await startTestService({ posRateHz: 20 });
  t.after(() => svc.close());
  const port = svc.ports.roomPort;
  const room = 'Surf-Kitsune';
  const members = [];
  for (let i = 0; i < 4; i++) members.push(await joined(port, room));
  const [a, b, c, d] = members;
  t.after(() => members.forEach((m) => m.socket.close()));
  const order = [];
  for (const ev of ['leaveroom', 'disconnected', 'playersinfo'])
    a.socket.on(ev, (p) => order.push([ev, ev === 'playersinfo' ? Object.keys(p.res).sort() : p.id]));
  b.socket.close();
  c.socket.emit('joinroom', { room: 'Surf-Elsewhere' });
  await until(() => order.some(([ev, v]) => ev === 'playersinfo' && v.length === 2), 'the roster of two');
  assert.deepEqual(
    order
      .filter(([ev]) => ev === 'leaveroom')
      .map(([, id]) => id)
      .sort(),
    [b.id, c.id].sort(),
  );
  assert.deepEqual(
    order
      .filter(([ev]) => ev === 'disconnected')
      .map(([, id]) => id)
      .sort(),
    [b.id, c.id].sort(),
  );
  // Each leave is told before the roster that no longer lists it.
  const lastRoster = order.findLastIndex(([ev]) => ev === 'playersinfo');
  assert.ok(order.findLastIndex(([ev]) => ev === 'leaveroom') < lastRoster);
  assert.deepEqual(order[lastRoster][1], [a.id, d.id].sort());
  // The one who changed rooms hears nothing of its old room.
  assert.ok(await silentFor(c.socket, 'leaveroom', 150));
});

test('a member that stops reading is dropped once its queue passes the budget; the others keep their rate', async (t) => {
  const svc = await startTestService({ posRateHz: 20, bench: true });
  t.after(() => svc.close());
  const port = svc.ports.roomPort;
  const room = 'Parkour-Highline';
  const a = await joined(port, room);
  const b = await joined(port, room);
  const slow = rawClient(port);
  t.after(() => {
    a.socket.close();
    b.socket.close();
    slow.close();
  });
  const slowId = await slow.open();
  slow.send(`42${JSON.stringify(['joinroom', { room }])}`);
  await until(() => svc.rooms.count(room) === 3, 'three members');

  const fromB = collect(a.socket, 'playersPos');
  const left = next(a.socket, 'leaveroom', { match: (p) => p.id === slowId, timeout: 8000 });
  let x = 0;
  const mover = setInterval(() => b.socket.emit('move', { x: ++x, y: 0, z: 0, ry: 0, rw: 1 }), 100);
  t.after(() => clearInterval(mover));
  await sleep(300);

  // The slow member stops reading and asks for far more than the budget (1 MiB by default).
  slow.ws.pause();
  const before = logLines.length;
  const big = `42${JSON.stringify(['echo', { d: 'x'.repeat(256 * 1024) }])}`;
  for (let i = 0; i < 32; i++) slow.send(big);
  // A reading member may get a message larger than the budget: only what waits counts.
  const echoed = next(a.socket, 'echo', { timeout: 8000 });
  a.socket.emit('echo', { d: 'y'.repeat(2 * 1024 * 1024) });
  const floodAt = fromB.length;
  const started = Date.now();

  await left;
  const dropLine = logLines.slice(before).find((l) => l.includes(`${slowId} dropped:`) && l.includes('budget 1048576'));
  assert.ok(dropLine, 'the drop is logged with the budget');
  const waited = Number(/dropped: (\d+) bytes/.exec(dropLine)[1]);
  assert.equal((await echoed).d.length, 2 * 1024 * 1024);
  await until(() => svc.rooms.count(room) === 2, 'the slow member gone');
  // What waited for it was thrown away with the connection, not delivered later.
  slow.ws.resume();
  if (slow.ws.readyState !== slow.ws.CLOSED) await new Promise((resolve) => slow.ws.once('close', resolve));
  const echoes = slow.frames.filter((f) => f.startsWith('42["echo"')).length;
  // Only what the kernel had already taken arrives (how much depends on the machine's TCP
  // buffers); the echoes that waited in the connection's queue at the drop never do.
  const queuedEchoes = Math.round(waited / big.length);
  assert.ok(queuedEchoes >= 4, `${waited} bytes waited at the drop`);
  assert.ok(echoes <= 32 - queuedEchoes, `${echoes} echoes delivered, ${queuedEchoes} were queued at the drop`);

  // While the slow member filled up and after, a heard b's moves at about their rate.
  await sleep(Math.max(0, 1000 - (Date.now() - started)));
  const seconds = (Date.now() - started) / 1000;
  const rate = (fromB.length - floodAt) / seconds;
  assert.ok(rate >= 7, `${rate.toFixed(1)} poses a second from b`);
  assert.ok(a.socket.connected && b.socket.connected);
});
