'use strict';
// The telemetry socket: "register" after the handshake, then "playerstats" reports.
// Device and run-end reports are kept in the database; the periodic "stats" only in memory.

const { Server } = require('socket.io');
const { tolerantParser, on } = require('./socketGuard');
const { text, roomName } = require('./validate');

const TIPS = new Set(['deviceinfo', 'stats', 'playerdustu']);
const MAX_REPORT_BYTES = 16 * 1024;

function createTelemetryServer({ httpServer, options, store, log }) {
  const io = new Server(httpServer, {
    path: '/socket.io/',
    serveClient: false,
    pingInterval: options.pingInterval,
    pingTimeout: options.pingTimeout,
    parser: tolerantParser(log),
  });
  const counts = { deviceinfo: 0, stats: 0, playerdustu: 0 };
  const latest = new Map(); // socket id -> last "stats" report

  io.on('connection', (socket) => {
    socket.emit('register', { id: socket.id });

    on(socket, log, 'playerstats', 'object', (p) => {
      const tip = p.tip;
      if (!TIPS.has(tip)) {
        log.warn(`"playerstats" from ${socket.id} ignored: unknown tip ${JSON.stringify(tip)}`);
        return;
      }
      if (Buffer.byteLength(JSON.stringify(p)) > MAX_REPORT_BYTES) {
        log.warn(`"playerstats" ${tip} from ${socket.id} ignored: report too large`);
        return;
      }
      counts[tip]++;
      if (tip === 'stats') {
        latest.set(socket.id, p);
        return;
      }
      store.addTelemetry(tip, text(p.playerid, 64) || text(p.deviceUniqueIdentifier, 128) || socket.id, p);
    });

    // Room announcements are accepted for symmetry with the room server; nothing depends on them.
    on(socket, log, 'joinroom', 'object', (p) => {
      const room = roomName(p.room);
      if (room) socket.emit('connectToRoom', { room });
    });

    socket.on('disconnect', () => latest.delete(socket.id));
  });

  return {
    io,
    counts,
    connected: () => io.engine.clientsCount,
    latest,
  };
}

module.exports = { createTelemetryServer };
