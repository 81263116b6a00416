'use strict';
// The service as a separate process, as the C++ tests and the benchmark start it.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { spawn } = require('node:child_process');
const WebSocket = require('ws');
const { next, registered } = require('./helpers');

const MAIN = path.join(__dirname, '..', 'src', 'main.js');
const FREE = ['--room-port', '0', '--http-port', '0', '--telemetry-port', '0', '--db', ':memory:', '--log-level', 'warn'];

// Every child is killed when its test ends, whatever happened, so no service outlives the run.
function start(t, args, env = {}) {
  const child = spawn(process.execPath, [MAIN, ...args], { stdio: ['pipe', 'pipe', 'pipe'], env: { ...process.env, ...env } });
  t.after(() => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
  });
  let out = '';
  let err = '';
  child.stderr.on('data', (d) => (err += d));
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal, err: () => err })));
  const ready = new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      out += d;
      const nl = out.indexOf('\n');
      if (nl >= 0) resolve(JSON.parse(out.slice(0, nl)));
    });
    exited.then((x) => reject(new Error(`exited with ${x.code} before ready: ${err}`)));
  });
  ready.catch(() => {});
  return { child, ready, exited };
}

test('ready line, then a clean stop when stdin closes', async (t) => {
  const p = start(t, [...FREE, '--exit-on-stdin-close']);
  const ready = await p.ready;
  assert.deepEqual(Object.keys(ready), ['ready', 'roomPort', 'httpPort', 'telemetryPort']);
  assert.equal(ready.ready, true);
  for (const k of ['roomPort', 'httpPort', 'telemetryPort']) assert.ok(Number.isInteger(ready[k]) && ready[k] > 0, k);
  const { socket } = await registered(ready.roomPort);
  const res = await fetch(`http://127.0.0.1:${ready.httpPort}/servers`);
  assert.equal((await res.json()).servers[0].url, `ws://127.0.0.1:${ready.roomPort}/socket.io/?EIO=4&transport=websocket`);
  const gone = next(socket, 'disconnect');
  p.child.stdin.end();
  assert.equal((await p.exited).code, 0);
  await gone;
});

test('SIGTERM stops the service with exit code 0', async (t) => {
  const p = start(t, FREE);
  await p.ready;
  p.child.kill('SIGTERM');
  assert.equal((await p.exited).code, 0);
});

test('environment variables choose the ports', async (t) => {
  const probe = start(t, [...FREE, '--exit-on-stdin-close']);
  const free = await probe.ready;
  probe.child.stdin.end();
  await probe.exited;
  const p = start(t, ['--db', ':memory:', '--http-port', '0', '--telemetry-port', '0', '--exit-on-stdin-close'], {
    ZELTO_SERVICE_ROOMPORT: String(free.roomPort),
  });
  assert.equal((await p.ready).roomPort, free.roomPort);
  p.child.stdin.end();
  await p.exited;
});

test('--refuse-upgrade answers WebSocket upgrades with 403', async (t) => {
  const p = start(t, [...FREE, '--refuse-upgrade', '--exit-on-stdin-close']);
  const ready = await p.ready;
  const status = await new Promise((resolve, reject) => {
    const ws = new WebSocket(`ws://127.0.0.1:${ready.roomPort}/socket.io/?EIO=4&transport=websocket`);
    ws.on('unexpected-response', (req, res) => resolve(res.statusCode));
    ws.on('open', () => reject(new Error('upgrade was accepted')));
    ws.on('error', () => {});
  });
  assert.equal(status, 403);
  // The other ports still serve.
  assert.equal((await fetch(`http://127.0.0.1:${ready.httpPort}/date`)).status, 200);
  p.child.stdin.end();
  await p.exited;
});

test('start-up failures exit non-zero with a message', async (t) => {
  const bad = start(t, [...FREE, '--room-port', 'x']);
  let r = await bad.exited;
  assert.equal(r.code, 2);
  assert.match(r.err(), /--room-port/);

  const holder = start(t, [...FREE, '--exit-on-stdin-close']);
  const taken = (await holder.ready).httpPort;
  const clash = start(t, ['--db', ':memory:', '--room-port', '0', '--telemetry-port', '0', '--http-port', String(taken)]);
  r = await clash.exited;
  assert.equal(r.code, 1);
  assert.match(r.err(), /cannot listen/);
  holder.child.stdin.end();
  await holder.exited;
});

test('a deeply nested message on either socket port does not end the process', async (t) => {
  const { rawClient } = require('./helpers');
  const p = start(t, [...FREE, '--exit-on-stdin-close']);
  const ready = await p.ready;
  const deep = '['.repeat(5000) + ']'.repeat(5000);
  for (const [port, event] of [
    [ready.roomPort, 'joinroom'],
    [ready.telemetryPort, 'playerstats'],
  ]) {
    const raw = rawClient(port);
    await raw.open();
    raw.send(`42["${event}",${deep}]`);
    raw.send(`42["${event}",{"a":${deep}}]`);
    const mark = raw.frames.length;
    raw.send('42["joinroom",{"room":"Parkour-Highline"}]');
    await raw.frame((f) => f.startsWith('42["connectToRoom"'), { from: mark });
    raw.close();
  }
  assert.equal(p.child.exitCode, null);
  p.child.stdin.end();
  const end = await p.exited;
  assert.equal(end.code, 0);
  assert.match(end.err(), /dropped malformed packet \(nested deeper than 32\)/);
});
