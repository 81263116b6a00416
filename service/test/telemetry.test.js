'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestService, next, until, logLines } = require('./helpers');

test('telemetry socket', async (t) => {
  const svc = await startTestService();
  t.after(() => svc.close());
  const { connect } = require('./helpers');
  const socket = connect(svc.ports.telemetryPort);
  t.after(() => socket.close());

  const reg = await next(socket, 'register');
  assert.equal(reg.id, socket.id);

  socket.emit('playerstats', { tip: 'deviceinfo', deviceName: 'desk', deviceUniqueIdentifier: 'dev-9', processorCount: 8, graphicsMultiThreaded: 'True' });
  socket.emit('playerstats', { tip: 'stats', scene: 'mainmenu', playerid: reg.id, fps: 0 });
  socket.emit('playerstats', { tip: 'playerdustu', playerid: reg.id, score: 120, seconds: 33, lastPlane: 'Score-4', complete: 'yes' });
  await until(() => svc.telemetry.counts.playerdustu === 1, 'run-end report');
  assert.deepEqual(svc.telemetry.counts, { deviceinfo: 1, stats: 1, playerdustu: 1 });
  assert.equal(svc.store.telemetryCount('deviceinfo'), 1);
  assert.equal(svc.store.telemetryCount('playerdustu'), 1);
  assert.equal(svc.telemetry.latest.get(socket.id).scene, 'mainmenu');

  const before = logLines.length;
  for (const bad of [{ tip: 'nonsense' }, { noTip: true }, 'stats', [1], { tip: 'stats', blob: 'x'.repeat(20000) }]) {
    socket.emit('playerstats', bad);
  }
  const room = next(socket, 'connectToRoom');
  socket.emit('joinroom', { room: 'Parkour-Highline' });
  assert.deepEqual(await room, { room: 'Parkour-Highline' });
  assert.deepEqual(svc.telemetry.counts, { deviceinfo: 1, stats: 1, playerdustu: 1 });
  assert.ok(logLines.slice(before).filter((l) => l.includes('[telemetry]') && l.includes('WARN')).length >= 5);
});
