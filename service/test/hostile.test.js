'use strict';
// What a hostile client can and cannot do: nesting, rates, storage, log size, refusals.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestService, honestReplay, connect, next, collect, registered, joined, rawClient, until, logLines } = require('./helpers');
const { preview } = require('../src/validate');

const nested = (depth) => '{"a":'.repeat(depth - 1) + '{}' + '}'.repeat(depth - 1);

test('payload nesting is bounded before anything walks it', async (t) => {
  const svc = await startTestService();
  t.after(() => svc.close());
  const raw = rawClient(svc.ports.roomPort);
  await raw.open();
  t.after(() => raw.close());
  // The payload object itself is one level; 32 in all is accepted, 33 is dropped.
  let mark = raw.frames.length;
  raw.send(`42["joinroom",{"room":"Surf-Deep","x":${nested(31)}}]`);
  await raw.frame((f) => f.startsWith('42["connectToRoom"'), { from: mark });
  const before = logLines.length;
  mark = raw.frames.length;
  raw.send(`42["joinroom",{"room":"Surf-Deeper","x":${nested(32)}}]`);
  raw.send('42["pingg"]');
  await raw.frame((f) => f.startsWith('42["pongg"'), { from: mark });
  assert.ok(!raw.frames.slice(mark).some((f) => f.includes('Surf-Deeper')));
  assert.ok(logLines.slice(before).some((l) => l.includes('nested deeper than 32')));
  // Brackets inside texts are not nesting.
  mark = raw.frames.length;
  raw.send(`42["joinroom",{"room":"Surf-Brackets","x":"${'[{'.repeat(100)}"}]`);
  await raw.frame((f) => f.startsWith('42["connectToRoom",{"room":"Surf-Brackets"'), { from: mark });
});

test('a log preview is short and safe for any value', () => {
  let deep = [];
  for (let i = 0; i < 5000; i++) deep = [deep];
  const cases = [deep, { a: deep }, 'x'.repeat(3 * 1024 * 1024), { blob: 'y'.repeat(1e6) }, undefined, 12n];
  for (const v of cases) {
    const s = preview(v);
    assert.equal(typeof s, 'string');
    assert.ok(s.length < 200, s.slice(0, 200));
  }
});

test('rate limits per connection and event', async (t) => {
  const svc = await startTestService();
  t.after(() => svc.close());
  const port = svc.ports.roomPort;
  const flooder = await joined(port, 'Speedrun-Flood');
  t.after(() => flooder.socket.close());
  const rankings = collect(flooder.socket, 'ranking');
  const refusals = collect(flooder.socket, 'error_reply');
  const before = logLines.length;
  for (let i = 0; i < 200; i++) flooder.socket.emit('newscore', { time: 10 + i, guid: 'g-1', str_nick: 'f', replay: honestReplay('Speedrun-Flood', 10 + i) });
  // Another kind still has its own allowance.
  const chat = next(flooder.socket, 'chatmessage');
  flooder.socket.emit('chatmessage', { msg: 'still here' });
  await chat;
  await until(() => rankings.length >= 5, 'the burst');
  const pong = next(flooder.socket, 'pongg');
  flooder.socket.emit('pingg');
  await pong;
  // A burst of 5 (a sixth if the bucket refilled meanwhile), and one refusal for the rest.
  assert.ok(rankings.length <= 6, `${rankings.length} answered`);
  assert.deepEqual(refusals, [{ event: 'newscore', reason: 'rate-limited' }]);
  const drops = () => logLines.slice(before).filter((l) => l.includes('over its rate limit'));
  assert.equal(drops().length, 1, drops().join('\n'));
  assert.match(drops()[0], /"newscore" from \S+ over its rate limit \(2\/s, bursts of 5\): dropped 1 since the last report/);
  // The bucket refills at 2 a second; the next report, a second later at the earliest, counts
  // every event dropped in between.
  await new Promise((r) => setTimeout(r, 1100));
  const again = next(flooder.socket, 'ranking');
  flooder.socket.emit('newscore', { time: 5, guid: 'g-1', str_nick: 'f', replay: honestReplay('Speedrun-Flood', 5) });
  assert.equal((await again).besttime, '5.000');
  for (let i = 0; i < 10; i++) flooder.socket.emit('newscore', { time: 50, guid: 'g-1', str_nick: 'f' });
  await until(() => refusals.length === 2, 'a second refusal');
  const n = Number(/dropped (\d+) since/.exec(drops()[1])[1]);
  assert.ok(n >= 195 && n <= 205, drops()[1]);
});

test('what one connection may store', async (t) => {
  const svc = await startTestService({ limits: { rates: { newscore: { rate: 100, burst: 100 } }, store: { newTimesPerConnection: 2 } } });
  t.after(() => svc.close());
  const a = await joined(svc.ports.roomPort, 'Surf-Store');
  t.after(() => a.socket.close());
  const score = async (guid, time) => {
    const answer = Promise.race([next(a.socket, 'ranking'), next(a.socket, 'error_reply')]);
    a.socket.emit('newscore', { time, guid, str_nick: guid, replay: honestReplay('Surf-Store', time) });
    return answer;
  };
  assert.equal((await score('p1', 30)).rank, 1);
  assert.equal((await score('p2', 20)).rank, 1);
  assert.deepEqual(await score('p3', 10), { event: 'newscore', reason: 'store-limit' });
  // Its own players may still improve.
  const better = await score('p1', 5);
  assert.deepEqual([better.besttime, better.rank, better.count], ['5.000', 1, 2]);
  // Another connection has its own allowance.
  const b = await joined(svc.ports.roomPort, 'Surf-Store');
  t.after(() => b.socket.close());
  const r = next(b.socket, 'ranking');
  b.socket.emit('newscore', { time: 10, guid: 'p3', str_nick: 'p3', replay: honestReplay('Surf-Store', 10) });
  assert.deepEqual([(await r).rank, svc.store.ranking('Surf-Store', 'p3').count], [2, 3]);
});

test('save documents: a few devices per connection, and the largest document fits a message', async (t) => {
  const svc = await startTestService();
  t.after(() => svc.close());
  const { socket } = await registered(svc.ports.roomPort);
  t.after(() => socket.close());
  const doc = (deviceid, extra = {}) => ({
    deviceid,
    coin: 1,
    inventory: '0',
    kayittarihi: '1',
    ServerNick: 'n',
    toplam_puan: 0,
    toplam_oyun: 0,
    toplam_sure: 1,
    ...extra,
  });
  for (let i = 1; i <= 4; i++) {
    const reply = next(socket, 'savedata');
    socket.emit('savedata', doc(`dev-${i}`));
    assert.ok((await reply).result, `device ${i}`);
  }
  let reply = next(socket, 'savedata');
  socket.emit('savedata', doc('dev-5'));
  assert.match((await reply).error, /at most 4 devices/);
  assert.equal(svc.store.loadDocument('dev-5'), null);
  reply = next(socket, 'savedata');
  socket.emit('savedata', doc('dev-1', { toplam_sure: 2 }));
  assert.equal((await reply).result.toplam_sure, 2);

  // Almost 256 KiB as stored, three times that on the wire when every character is escaped.
  const raw = rawClient(svc.ports.roomPort);
  await raw.open();
  t.after(() => raw.close());
  const body = JSON.stringify(doc('dev-big', { blob: '\u00fc'.repeat(125000) })).replace(/\u00fc/g, '\\u00fc');
  assert.ok(body.length > 700 * 1024);
  const mark = raw.frames.length;
  raw.send(`42["savedata",${body}]`);
  const answer = JSON.parse((await raw.frame((f) => f.startsWith('42["savedata"'), { from: mark })).slice(2))[1];
  assert.equal(answer.result.blob.length, 125000);
});

test('messages over 1 MiB are refused by the socket library, which closes the connection', async (t) => {
  const svc = await startTestService();
  t.after(() => svc.close());
  const raw = rawClient(svc.ports.roomPort);
  await raw.open();
  const closed = new Promise((resolve) => raw.ws.once('close', (code) => resolve(code)));
  raw.send(`42["joinroom",{"room":"Surf-Big","x":"${'x'.repeat(1024 * 1024)}"}]`);
  assert.equal(await closed, 1009);
});

test('telemetry: one report per connection and kind, fields capped, the table bounded', async (t) => {
  const svc = await startTestService({ limits: { store: { telemetryRows: 5 } } });
  t.after(() => svc.close());
  const row = (conn, tip) => svc.store.db.prepare('SELECT payload FROM telemetry WHERE conn = ? AND tip = ?').get(conn, tip);
  const a = await registered(svc.ports.telemetryPort);
  t.after(() => a.socket.close());
  const before = logLines.length;
  for (let i = 0; i < 3; i++) {
    a.socket.emit('playerstats', { tip: 'deviceinfo', deviceName: `desk-${i}`, processorCount: 8, long: 'z'.repeat(10000), nested: { a: 1 }, list: [1] });
  }
  a.socket.emit('playerstats', { tip: 'playerdustu', playerid: a.id, score: 3 });
  a.socket.emit('playerstats', { tip: 'x'.repeat(50000) });
  const refused = next(a.socket, 'error_reply');
  a.socket.emit('playerstats', { tip: 'unknown' });
  assert.deepEqual(await refused, { event: 'playerstats', reason: 'unknown-tip' });
  await until(() => svc.telemetry.counts.playerdustu === 1, 'the run-end report');
  assert.equal(svc.store.telemetryCount('deviceinfo'), 1);
  const stored = JSON.parse(row(a.id, 'deviceinfo').payload);
  assert.deepEqual(Object.keys(stored), ['tip', 'deviceName', 'processorCount', 'long']);
  assert.equal(stored.deviceName, 'desk-2');
  assert.equal(stored.long.length, 256);
  const lines = logLines.slice(before).filter((l) => l.includes(a.id));
  assert.ok(lines.length >= 2);
  for (const l of lines) assert.ok(l.length < 400, l.slice(0, 400));

  // Five rows at most in all; the oldest make way.
  const others = [];
  for (let i = 0; i < 6; i++) {
    const c = await registered(svc.ports.telemetryPort);
    others.push(c);
    c.socket.emit('playerstats', { tip: 'deviceinfo', deviceName: `other-${i}` });
  }
  t.after(() => others.forEach((c) => c.socket.close()));
  await until(() => svc.telemetry.counts.deviceinfo === 9, 'every report');
  await until(() => row(others[5].id, 'deviceinfo') !== undefined, 'the last report stored');
  const left = svc.store.db
    .prepare('SELECT conn FROM telemetry ORDER BY id')
    .all()
    .map((r) => r.conn);
  assert.deepEqual(
    left,
    others.slice(1).map((c) => c.id),
  );

  // Save exchanges are unaffected.
  const s = await registered(svc.ports.roomPort);
  t.after(() => s.socket.close());
  const reply = next(s.socket, 'savedata');
  s.socket.emit('savedata', { deviceid: 'after', coin: 1, inventory: '0', kayittarihi: '1', ServerNick: 'n', toplam_puan: 0, toplam_oyun: 0, toplam_sure: 1 });
  assert.ok((await reply).result);
});

test('refused requests are answered with "error_reply" {"event", "reason"}', async (t) => {
  const svc = await startTestService();
  t.after(() => svc.close());
  const { socket } = await registered(svc.ports.roomPort);
  t.after(() => socket.close());
  const before = logLines.length;
  const cases = [
    ['joinroom', { room: '' }, 'bad-room'],
    ['joinroom', { room: 'x'.repeat(500000) }, 'bad-room'],
    ['joinroom', 'Parkour-Highline', 'bad-payload'],
    ['trap', { trapIdx: 1 }, 'not-in-room'],
    ['newscore', { time: 3 }, 'not-in-room'],
    ['chatmessage', { msg: 'hi' }, 'not-in-room'],
  ];
  for (const [event, payload, reason] of cases) {
    const reply = next(socket, 'error_reply');
    socket.emit(event, payload);
    assert.deepEqual(await reply, { event, reason }, event);
  }
  const ack = next(socket, 'connectToRoom');
  socket.emit('joinroom', { room: 'Parkour-Refusals' });
  await ack;
  for (const [event, payload, reason] of [
    ['trap', { trapIdx: -1 }, 'bad-trapIdx'],
    ['newscore', { time: 'x'.repeat(100000) }, 'bad-time'],
    ['chatking', { newking: ' ' }, 'bad-newking'],
  ]) {
    const reply = next(socket, 'error_reply');
    socket.emit(event, payload);
    assert.deepEqual(await reply, { event, reason }, event);
  }
  for (const l of logLines.slice(before)) assert.ok(l.length < 400, l.slice(0, 400));

  const tel = connect(svc.ports.telemetryPort);
  t.after(() => tel.close());
  await next(tel, 'register');
  const reply = next(tel, 'error_reply');
  tel.emit('joinroom', { room: 42 });
  assert.deepEqual(await reply, { event: 'joinroom', reason: 'bad-room' });
});

test('garbled Engine.IO packets are dropped and the connection stays', async (t) => {
  const svc = await startTestService();
  t.after(() => svc.close());
  for (const port of [svc.ports.roomPort, svc.ports.telemetryPort]) {
    const raw = rawClient(port);
    await raw.open();
    let closed = false;
    raw.ws.once('close', () => (closed = true));
    const before = logLines.length;
    for (const g of ['9', '', '2x', '2', 'x', '6', '5']) raw.send(g);
    const mark = raw.frames.length;
    raw.send('42["joinroom",{"room":"Surf-Garbled"}]');
    await raw.frame((f) => f.startsWith('42["connectToRoom"'), { from: mark });
    assert.equal(closed, false);
    assert.ok(logLines.slice(before).some((l) => l.includes('dropped Engine.IO packet that does not decode')));
    raw.close();
  }
});
