'use strict';
// The telemetry socket: "register" after the handshake, then "playerstats" reports.
// Device and run-end reports are kept in the database, one per connection and kind (a later
// one replaces it); the periodic "stats" only in memory.

const { Server } = require('socket.io');
const { tolerantParser, guardEngine, on, onConnection, refuse } = require('./socketGuard');
const { text, roomName, preview, cut, hasControlChars } = require('./validate');
const { RateLimiter, resolveLimits } = require('./limits');

const TIPS = new Set(['deviceinfo', 'stats', 'playerdustu']);
const MAX_REPORT_BYTES = 16 * 1024;
// Reports are a few hundred bytes; nothing bigger has a reason to reach the reader.
const MAX_MESSAGE_BYTES = 64 * 1024;

// The reports are flat records: text, numbers and flags. Anything else is left out, long texts
// are cut, and the number of fields is bounded, so a stored report stays small.
function readReport(p, store) {
  const out = {};
  let n = 0;
  for (const [key, v] of Object.entries(p)) {
    if (n >= store.telemetryFields) break;
    if (key.length === 0 || key.length > store.telemetryKey || hasControlChars(key)) continue;
    let value;
    if (typeof v === 'string') value = cut(v, store.telemetryText);
    else if (typeof v === 'number' && Number.isFinite(v)) value = v;
    else if (typeof v === 'boolean') value = v;
    else continue;
    out[key] = value;
    n++;
  }
  return out;
}

function createTelemetryServer({ httpServer, options, store, log }) {
  const limits = resolveLimits(options);
  const io = new Server(httpServer, {
    path: '/socket.io/',
    serveClient: false,
    pingInterval: options.pingInterval,
    pingTimeout: options.pingTimeout,
    maxHttpBufferSize: MAX_MESSAGE_BYTES,
    parser: tolerantParser(log),
  });
  guardEngine(io, log);
  const counts = { deviceinfo: 0, stats: 0, playerdustu: 0 };
  const latest = new Map(); // socket id -> last "stats" report

  onConnection(io, log, setUp);

  function setUp(socket) {
    socket.data.limiter = new RateLimiter(limits.rates);
    socket.emit('register', { id: socket.id });

    on(socket, log, 'playerstats', 'object', (p) => {
      const tip = p.tip;
      if (!TIPS.has(tip)) {
        log.warn(`"playerstats" from ${socket.id} ignored: unknown tip ${preview(tip, 40)}`);
        refuse(socket, 'playerstats', 'unknown-tip');
        return;
      }
      if (Buffer.byteLength(JSON.stringify(p)) > MAX_REPORT_BYTES) {
        log.warn(`"playerstats" ${tip} from ${socket.id} ignored: report too large`);
        refuse(socket, 'playerstats', 'too-large');
        return;
      }
      const report = readReport(p, limits.store);
      counts[tip]++;
      log.debug(`"playerstats" ${tip} from ${socket.id}`);
      if (tip === 'stats') {
        latest.set(socket.id, report);
        return;
      }
      const playerid = text(p.playerid, 64) || text(p.deviceUniqueIdentifier, 128) || socket.id;
      store.addTelemetry(tip, playerid, report, socket.id);
    });

    // Room announcements are accepted for symmetry with the room server; nothing depends on them.
    on(socket, log, 'joinroom', 'object', (p) => {
      const room = roomName(p.room);
      if (room) {
        socket.emit('connectToRoom', { room });
      } else {
        log.warn(`"joinroom" from ${socket.id} ignored: bad room name ${preview(p.room)}`);
        refuse(socket, 'joinroom', 'bad-room');
      }
    });

    socket.on('disconnect', () => latest.delete(socket.id));
  }

  return {
    io,
    counts,
    connected: () => io.engine.clientsCount,
    latest,
  };
}

module.exports = { createTelemetryServer, readReport };
