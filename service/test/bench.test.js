'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestService, next, registered, rawClient, silentFor, until } = require('./helpers');
const { GARBAGE } = require('../src/bench');

test('bench mode', async (t) => {
  const svc = await startTestService({ bench: true, pingInterval: 150, pingTimeout: 1000, serverTimeMs: 100 });
  const port = svc.ports.roomPort;
  t.after(() => svc.close());

  await t.test('"echo" answers with the same payload', async () => {
    const { socket } = await registered(port);
    t.after(() => socket.close());
    // About 1.5 MB: above the library's default message limit, which would close the connection.
    const large = { blob: 'ü'.repeat(750 * 1024) };
    const payloads = [{ a: 1, nested: { b: [1, 2, 'x'] } }, { text: 'ünïcødé ✓' }, 'plain', 42, large];
    for (const p of payloads) {
      const back = next(socket, 'echo');
      socket.emit('echo', p);
      assert.deepEqual(await back, p);
    }
  });

  await t.test('"flood" delivers exactly n blobs of about size bytes, then "flood_done"', async () => {
    const raw = rawClient(port);
    t.after(() => raw.close());
    await raw.open();
    const from = raw.frames.length;
    raw.send('42["flood",{"n":3000,"size":200}]');
    await raw.frame((f) => f.startsWith('42["flood_done"'), { from, timeout: 10000 });
    const got = raw.frames.slice(from);
    const end = got.findIndex((f) => f.startsWith('42["flood_done"'));
    const blobs = got.filter((f) => f.startsWith('42["blob",'));
    assert.equal(blobs.length, 3000);
    assert.equal(got.slice(0, end).filter((f) => f.startsWith('42["blob",')).length, 3000);
    assert.equal(got[end], '42["flood_done",{"n":3000}]');
    assert.equal(blobs[0].length, 200);
    assert.ok(JSON.parse(blobs[0].slice(2))[1].d.length > 100);

    // The official client decodes them as ordinary events.
    const { socket } = await registered(port);
    t.after(() => socket.close());
    let count = 0;
    socket.on('blob', (p) => {
      if (typeof p.d === 'string') count++;
    });
    const done = next(socket, 'flood_done', { timeout: 10000 });
    socket.emit('flood', { n: 20000, size: 64 });
    assert.deepEqual(await done, { n: 20000 });
    assert.equal(count, 20000);
  });

  await t.test('bad flood requests are ignored', async () => {
    const { socket } = await registered(port);
    t.after(() => socket.close());
    for (const p of [{ n: 0, size: 10 }, { n: 5e6, size: 10 }, { n: 10, size: -1 }, { n: 'many' }, 'flood']) socket.emit('flood', p);
    assert.ok(await silentFor(socket, 'blob', 200));
    assert.ok(socket.connected);
  });

  await t.test('"garbage" writes the malformed frames, then "garbage_done"', async () => {
    const raw = rawClient(port);
    t.after(() => raw.close());
    await raw.open();
    const from = raw.frames.length;
    raw.send('42["garbage"]');
    await raw.frame((f) => f === '42["garbage_done",{}]', { from });
    const got = raw.frames.slice(from).filter((f) => f !== '2' && !f.startsWith('42["servertime"'));
    assert.deepEqual(got, [...GARBAGE, '42["garbage_done",{}]']);
  });

  await t.test('"go_silent" stops pings, clock and answers for that connection only', async () => {
    const raw = rawClient(port);
    t.after(() => raw.close());
    await raw.open();
    // Answer pings like a client until the switch.
    const pong = (data) => {
      if (data.toString() === '2') raw.send('3');
    };
    raw.ws.on('message', pong);
    await raw.frame((f) => f === '2');
    raw.send('42["go_silent"]');
    await new Promise((r) => setTimeout(r, 50));
    const from = raw.frames.length;
    raw.send('42["pingg"]');
    raw.send('42["totalplayer"]');
    await new Promise((r) => setTimeout(r, 600));
    assert.deepEqual(raw.frames.slice(from), []);
    // Other connections are not affected.
    const { socket } = await registered(port);
    t.after(() => socket.close());
    await next(socket, 'servertime');
    // The silent connection is still open: the server does not time it out.
    assert.equal(raw.ws.readyState, raw.ws.OPEN);
  });
});

test('bench events are off without --bench', async (t) => {
  const svc = await startTestService({ bench: false });
  t.after(() => svc.close());
  const { socket } = await registered(svc.ports.roomPort);
  t.after(() => socket.close());
  socket.emit('echo', { a: 1 });
  socket.emit('flood', { n: 10, size: 10 });
  socket.emit('go_silent');
  assert.ok(await silentFor(socket, 'echo', 150));
  assert.ok(await silentFor(socket, 'blob', 10));
  const pong = next(socket, 'pongg');
  socket.emit('pingg');
  await pong;
  await until(() => socket.connected, 'connected');
});
