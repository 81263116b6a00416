'use strict';
// Benchmark and robustness-test events, only registered with --bench.
// "flood" and "garbage" write WebSocket frames straight to the connection's TCP socket, so a
// client benchmark measures the client rather than the server's emit path.

const { int } = require('./validate');
const { refuse } = require('./socketGuard');

const FLOOD_MAX = 1000000;
const FLOOD_SIZE_MAX = 65536;
const BATCH_BYTES = 256 * 1024;
const GARBAGE = ['4', '42[', '42{}', '4zzz', '9', '42["x",'];

// One unmasked, final WebSocket text frame (server to client frames are never masked).
function textFrame(str) {
  const data = Buffer.from(str, 'utf8');
  const n = data.length;
  let header;
  if (n < 126) {
    header = Buffer.from([0x81, n]);
  } else if (n < 65536) {
    header = Buffer.alloc(4);
    header[0] = 0x81;
    header[1] = 126;
    header.writeUInt16BE(n, 2);
  } else {
    header = Buffer.alloc(10);
    header[0] = 0x81;
    header[1] = 127;
    header.writeBigUInt64BE(BigInt(n), 2);
  }
  return Buffer.concat([header, data]);
}

// A "blob" event of about `size` bytes on the wire.
function blobFrame(size) {
  const shell = '42["blob",{"d":""}]';
  return textFrame(`42["blob",{"d":"${'x'.repeat(Math.max(0, size - shell.length))}"}]`);
}

function rawSocketOf(socket) {
  const transport = socket.conn && socket.conn.transport;
  if (!transport || transport.name !== 'websocket') return null;
  const ws = transport.socket;
  return ws && ws._socket && !ws._socket.destroyed ? { ws, tcp: ws._socket } : null;
}

function flood(socket, n, size, log) {
  const raw = rawSocketOf(socket);
  if (!raw) {
    socket.emit('bench_error', { error: 'flood needs the websocket transport' });
    return;
  }
  const frame = blobFrame(size);
  const perBatch = Math.max(1, Math.floor(BATCH_BYTES / frame.length));
  const batch = Buffer.concat(Array(perBatch).fill(frame));
  let left = n;
  const started = process.hrtime.bigint();
  const pump = () => {
    const { tcp } = raw;
    if (tcp.destroyed) return;
    tcp.cork();
    let wrote = 0;
    // Write until the kernel side pushes back, then wait for drain.
    while (left > 0 && wrote < 16) {
      const k = Math.min(left, perBatch);
      const ok = tcp.write(k === perBatch ? batch : batch.subarray(0, k * frame.length));
      left -= k;
      wrote++;
      if (!ok) break;
    }
    if (left === 0) tcp.write(textFrame(`42["flood_done",{"n":${n}}]`));
    tcp.uncork();
    if (left === 0) {
      const ms = Number(process.hrtime.bigint() - started) / 1e6;
      log.info(`flood of ${n} x ${frame.length} bytes to ${socket.id} written in ${ms.toFixed(1)} ms`);
    } else if (tcp.writableNeedDrain) {
      tcp.once('drain', pump);
    } else {
      setImmediate(pump);
    }
  };
  pump();
}

// Stops the Engine.IO heartbeat and every event for this connection, as a hung server would.
function goSilent(socket, rooms, log) {
  socket.data.silent = true;
  const conn = socket.conn;
  clearTimeout(conn.pingIntervalTimer);
  clearTimeout(conn.pingTimeoutTimer);
  conn.pingIntervalTimer = null;
  conn.pingTimeoutTimer = null;
  conn.schedulePing = () => {};
  conn.resetPingTimeout = () => {};
  const room = rooms.leave(socket.id);
  for (const r of socket.rooms) if (r !== socket.id) socket.leave(r);
  log.info(`${socket.id} is silent now${room ? ` (left ${room})` : ''}`);
}

function attachBench({ on: guarded, socket, rooms, log }) {
  // Benchmarks send as fast as they can: no rate limit on these.
  const on = (sock, lg, event, payload, handler) => guarded(sock, lg, event, payload, handler, { limit: false });
  on(socket, log, 'echo', 'any', (payload) => {
    if (payload === undefined) socket.emit('echo');
    else socket.emit('echo', payload);
  });
  on(socket, log, 'flood', 'object', (p) => {
    const n = int(p.n, 0);
    const size = int(p.size, 0);
    if (n < 1 || n > FLOOD_MAX || size < 0 || size > FLOOD_SIZE_MAX) {
      log.warn(`"flood" from ${socket.id} ignored: n must be 1-${FLOOD_MAX}, size 0-${FLOOD_SIZE_MAX}`);
      refuse(socket, 'flood', 'bad-payload');
      return;
    }
    flood(socket, n, size, log);
  });
  on(socket, log, 'go_silent', 'any', () => goSilent(socket, rooms, log));
  on(socket, log, 'garbage', 'any', () => {
    const raw = rawSocketOf(socket);
    if (!raw) {
      socket.emit('bench_error', { error: 'garbage needs the websocket transport' });
      return;
    }
    raw.tcp.cork();
    for (const g of GARBAGE) raw.tcp.write(textFrame(g));
    raw.tcp.write(textFrame('42["garbage_done",{}]'));
    raw.tcp.uncork();
  });
}

module.exports = { attachBench, textFrame, blobFrame, GARBAGE };
