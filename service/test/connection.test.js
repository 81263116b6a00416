'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestService, connect, next, collect, registered, joined, silentFor, rawClient, until, logLines } = require('./helpers');

test('connection basics', async (t) => {
  const svc = await startTestService({ serverTimeMs: 100 });
  const port = svc.ports.roomPort;
  t.after(() => svc.close());

  await t.test('"register" carries the connection id right after the handshake', async () => {
    const socket = connect(port);
    const reg = await next(socket, 'register');
    assert.equal(typeof reg.id, 'string');
    assert.equal(reg.id, socket.id);
    socket.close();
  });

  await t.test('"pingg" is answered by "pongg", every time', async () => {
    const { socket } = await registered(port);
    for (let i = 0; i < 3; i++) {
      const pong = next(socket, 'pongg');
      socket.emit('pingg');
      await pong;
    }
    socket.close();
  });

  await t.test('"totalplayer" counts the connected players', async () => {
    const a = await registered(port);
    const b = await registered(port);
    const answer = next(a.socket, 'totalplayer');
    a.socket.emit('totalplayer');
    assert.deepEqual(await answer, { res: 2 });
    b.socket.close();
    await new Promise((r) => setTimeout(r, 100));
    const again = next(a.socket, 'totalplayer');
    a.socket.emit('totalplayer');
    assert.deepEqual(await again, { res: 1 });
    a.socket.close();
  });

  await t.test('"servertime" ticks to every client with a rising clock in seconds', async () => {
    const { socket } = await registered(port);
    const times = collect(socket, 'servertime');
    await new Promise((r) => setTimeout(r, 450));
    socket.close();
    assert.ok(times.length >= 3, `got ${times.length} ticks`);
    const now = Date.now() / 1000;
    for (const p of times) assert.ok(Math.abs(p.time - now) < 5);
    for (let i = 1; i < times.length; i++) assert.ok(times[i].time > times[i - 1].time);
  });

  await t.test('joining the same room twice is harmless and answered twice', async () => {
    const a = await joined(port, 'Surf-Kitsune');
    const rosters = collect(a.socket, 'playersinfo');
    const leaves = collect(a.socket, 'leaveroom');
    const b = await joined(port, 'Surf-Kitsune');
    const acks = collect(b.socket, 'connectToRoom');
    b.socket.emit('joinroom', { room: 'Surf-Kitsune' });
    b.socket.emit('joinroom', { room: ' Surf-Kitsune ' });
    await until(() => acks.length === 2, 'two answers');
    await new Promise((r) => setTimeout(r, 250));
    assert.deepEqual(acks, [{ room: 'Surf-Kitsune' }, { room: 'Surf-Kitsune' }]);
    assert.deepEqual(Object.keys(rosters.at(-1).res).sort(), [a.id, b.id].sort());
    assert.deepEqual(leaves, []);
    assert.equal(svc.rooms.count('Surf-Kitsune'), 2);
    a.socket.close();
    b.socket.close();
  });

  await t.test('joining another room leaves the previous one', async () => {
    const a = await joined(port, 'Parkour-Highline');
    const rosters = collect(a.socket, 'playersinfo');
    const b = await joined(port, 'Parkour-Highline');
    await until(() => rosters.some((r) => b.id in r.res), 'b in the roster');
    const left = next(a.socket, 'leaveroom');
    const ack = next(b.socket, 'connectToRoom');
    b.socket.emit('joinroom', { room: 'Parkour-Canyon' });
    assert.deepEqual(await ack, { room: 'Parkour-Canyon' });
    assert.deepEqual(await left, { id: b.id });
    await until(() => !(b.id in rosters.at(-1).res), 'b gone from the roster');
    assert.deepEqual(Object.keys(rosters.at(-1).res), [a.id]);
    assert.equal(svc.rooms.count('Parkour-Highline'), 1);
    assert.equal(svc.rooms.count('Parkour-Canyon'), 1);
    a.socket.close();
    b.socket.close();
  });

  await t.test('bad payloads are logged and ignored; the connection goes on', async () => {
    const { socket } = await registered(port);
    const cases = [
      ['joinroom', 'Parkour-Highline'],
      ['joinroom', { room: '' }],
      ['joinroom', { room: 'x'.repeat(65) }],
      ['joinroom', { room: 'bad\nname' }],
      ['joinroom', { room: 42 }],
      ['joinroom', null],
      ['playerinfo', [1, 2]],
      ['move', 'x=1'],
      ['trap', { trapIdx: 'one' }],
      ['savedata', 17],
      ['chatmessage', { msg: { nested: true } }],
    ];
    const acks = collect(socket, 'connectToRoom');
    const before = logLines.length;
    for (const [event, payload] of cases) socket.emit(event, payload);
    const pong = next(socket, 'pongg');
    socket.emit('pingg');
    await pong;
    assert.deepEqual(acks, []);
    assert.ok(socket.connected);
    const warnings = logLines.slice(before).filter((l) => l.includes('WARN') && l.includes(socket.id));
    assert.ok(warnings.length >= cases.length - 2, warnings.join('\n'));
    socket.close();
  });

  await t.test('undecodable packets are dropped without closing the connection', async () => {
    const raw = rawClient(port);
    await raw.open();
    const before = logLines.length;
    for (const g of ['42[', '42{}', '4zzz', '42["x",', '49', '42["pingg"']) raw.send(g);
    const mark = raw.frames.length;
    raw.send('42["pingg"]');
    await raw.frame((f) => f.startsWith('42["pongg"'), { from: mark });
    assert.ok(logLines.slice(before).some((l) => l.includes('dropped malformed packet')));
    raw.close();
  });

  await t.test('the room keeps working for others while one client misbehaves', async () => {
    const good = await joined(port, 'Speedrun-Sprint');
    const raw = rawClient(port);
    await raw.open();
    raw.send('42["joinroom",{"room":"Speedrun-Sprint"}]');
    raw.send('42["trap",{"trapIdx":-1}]');
    raw.send('42["move",{"x":"NaN"}]');
    assert.ok(await silentFor(good.socket, 'trap', 200));
    const trap = next(good.socket, 'trap');
    good.socket.emit('trap', { nick: 'g', trapIdx: 2 });
    assert.equal((await trap).trapIdx, 2);
    raw.close();
    good.socket.close();
  });
});
