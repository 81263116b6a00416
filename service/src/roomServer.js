'use strict';
// The room server: registration, probes, rooms with rosters and poses, the server clock, play
// events, save documents, and (with --bench) the benchmark events.

const crypto = require('node:crypto');
const { Server } = require('socket.io');
const { tolerantParser, guardEngine, on, onConnection, refuse } = require('./socketGuard');
const { MAX_MESSAGE_BYTES, MAX_MESSAGE_BYTES_BENCH, RateLimiter, resolveLimits } = require('./limits');
const { Rooms } = require('./rooms');
const { roomName, preview } = require('./validate');
const { attachPlayEvents, scoresOf } = require('./playEvents');
const { attachSaveData } = require('./saveData');
const { attachBench } = require('./bench');
const { PRESENCE_REFRESH_MS } = require('./store');
const { createRoomTicker } = require('./fanout');
const { messageBytesFor } = require('./replayVerifier');

// Every connection that still hears the server clock.
const LIVE = '#live';
const TICK_SLOT_MS = 10;

function createRoomServer({ httpServer, options, rooms, store, ctx, log, verifier, sceneOfRoom }) {
  const limits = resolveLimits(options);
  const io = new Server(httpServer, {
    path: '/socket.io/',
    serveClient: false,
    pingInterval: options.pingInterval,
    pingTimeout: options.pingTimeout,
    // A record's message carries its replay: the limit lets the largest accepted one through.
    maxHttpBufferSize: Math.max(options.bench ? MAX_MESSAGE_BYTES_BENCH : MAX_MESSAGE_BYTES, messageBytesFor(options.replayMaxBytes)),
    parser: tolerantParser(log),
  });
  guardEngine(io, log);

  // Which rooms have players, in the store, so that room codes (also those issued by another
  // instance sharing the file) go only to rooms with players and never away from one.
  const server = options.serverName;
  const present = (room) => {
    if (room === null || Rooms.isLobby(room)) return;
    try {
      store.setPresence(server, room, rooms.count(room));
    } catch (e) {
      log.error(`presence of a room could not be stored: ${e.message}`);
    }
  };
  const refreshPresence = () => {
    try {
      store.refreshPresence(
        server,
        rooms.online().map((r) => ({ room: r.map, players: r.online })),
      );
    } catch (e) {
      log.error(`room presence could not be refreshed: ${e.message}`);
    }
  };
  refreshPresence();

  onConnection(io, log, setUp);

  function setUp(socket) {
    socket.data.limiter = new RateLimiter(limits.rates);
    const member = rooms.add(socket.id, crypto.randomInt(1000, 10000));
    socket.join(LIVE);
    log.info(`${socket.id} connected (${rooms.total} online)`);
    socket.emit('register', { id: socket.id });

    // Benchmarks measure round trips back to back.
    on(socket, log, 'pingg', 'any', () => socket.emit('pongg', {}), { limit: !options.bench });
    on(socket, log, 'totalplayer', 'any', () => socket.emit('totalplayer', { res: rooms.total }));

    on(socket, log, 'joinroom', 'object', (p) => {
      const room = roomName(p.room);
      if (!room) {
        log.warn(`"joinroom" from ${socket.id} ignored: bad room name ${preview(p.room)}`);
        refuse(socket, 'joinroom', 'bad-room');
        return;
      }
      // A full room turns the newcomer away before anything changes, so that the client tries
      // the next server of the room's directory entry; the lobby has no traffic and no limit.
      const limit = ctx.docs.config.maxplayer;
      if (!Rooms.isLobby(room) && member.room !== room && rooms.count(room) >= limit) {
        log.warn(`"joinroom" from ${socket.id} refused: ${room} is full (${limit} players)`);
        socket.emit('roomfull', { room, limit });
        return;
      }
      const { previous, same } = rooms.join(socket.id, room);
      if (previous) {
        socket.leave(previous);
        present(previous);
      }
      if (!same) {
        socket.join(room);
        present(room);
      }
      socket.emit('connectToRoom', { room });
      if (same) return;
      log.info(`${socket.id} joined ${room}${previous ? ` (left ${previous})` : ''}`);
      if (Rooms.isLobby(room)) {
        if (!socket.data.adsSent) {
          socket.data.adsSent = true;
          socket.emit('adsupdate', ctx.docs.adsUpdate);
        }
        return;
      }
      const poses = rooms.posesFor(room, socket.id, false);
      if (poses) socket.emit('playersPos', { res: poses });
      const king = rooms.room(room).king;
      if (king) socket.emit('levelcomplete', { res: king });
      socket.emit('scores', scoresOf(store, room));
      socket.emit('chatinfo', { info: `${rooms.count(room)} players in ${room}` });
    });

    on(socket, log, 'playerinfo', 'object', (p) => {
      if (!rooms.setInfo(socket.id, p)) log.warn(`"playerinfo" from ${socket.id} ignored`);
    });
    on(socket, log, 'move', 'object', (p) => {
      if (!member.room) return;
      if (!rooms.setPose(socket.id, p)) log.debug(`"move" from ${socket.id} without coordinates`);
    });

    attachPlayEvents({ on, io, socket, rooms, store, log, limits, verifier, sceneOfRoom });
    attachSaveData({ on, socket, store, log, limits });
    if (options.bench) attachBench({ on, socket, rooms, log });

    socket.on('disconnect', (reason) => {
      try {
        const previous = rooms.remove(socket.id);
        if (previous) present(previous);
        log.info(`${socket.id} disconnected (${reason}); ${rooms.total} online`);
      } catch (e) {
        log.error(`disconnect of ${socket.id} failed: ${e.stack}`);
      }
    });
  }

  // Each room ticks once a period; the rooms take turns in slots of about 10 ms, so the writes
  // of one period are not one burst.
  const periodMs = Math.max(1, Math.round(1000 / options.posRateHz));
  const slots = Math.max(1, Math.round(periodMs / TICK_SLOT_MS));
  const roomTick = createRoomTicker({ io, rooms, budget: options.sendBudget, log, slots, periodMs });
  const tick = () => {
    try {
      roomTick();
    } catch (e) {
      log.error(`room tick failed: ${e.stack}`);
    }
  };
  const timers = [
    setInterval(() => io.to(LIVE).emit('servertime', { time: Date.now() / 1000 }), options.serverTimeMs),
    setInterval(tick, Math.max(1, periodMs / slots / 2)), // checks twice a slot: a slot waits at most half of one
    setInterval(refreshPresence, PRESENCE_REFRESH_MS),
  ];

  return {
    io,
    stop() {
      for (const t of timers) clearInterval(t);
      try {
        store.clearPresence(server);
      } catch (e) {
        log.error(`room presence could not be cleared: ${e.message}`);
      }
    },
  };
}

module.exports = { createRoomServer };
