'use strict';
// Starts the whole service in this process: room server, information service / configuration
// host and telemetry socket, all on options.host. Resolves once every port listens.

const http = require('node:http');
const log = require('./log');
const { Store } = require('./store');
const { resolveLimits } = require('./limits');
const { Rooms } = require('./rooms');
const { Directory } = require('./directory');
const { buildDocuments } = require('./documents');
const { createRoomServer } = require('./roomServer');
const { createTelemetryServer } = require('./telemetry');
const { createHttpHandler } = require('./httpService');
const { ReplayVerifier } = require('./replayVerifier');
const { loadMapScenes, sceneOfRoom } = require('./mapScenes');

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    const fail = (e) => reject(new Error(`cannot listen on ${host}:${port}: ${e.message}`));
    server.once('error', fail);
    server.listen(port, host, () => {
      server.removeListener('error', fail);
      resolve(server.address().port);
    });
  });
}

// A room port that turns every WebSocket upgrade (and every plain request) away with 403.
function refusingServer() {
  const server = http.createServer((req, res) => {
    res.writeHead(403, { 'Content-Type': 'text/plain', Connection: 'close' });
    res.end('Forbidden');
  });
  server.on('upgrade', (req, socket) => {
    socket.end('HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\nForbidden');
  });
  return server;
}

async function startService(options, settings = {}) {
  if (options.logLevel) log.setLevel(options.logLevel);
  const svcLog = log.logger('service');
  // options.codeRange { min, max } (tests only, not a flag) shrinks the room-code range.
  const store = new Store(options.db, { limits: resolveLimits(options).store, codes: options.codeRange || {} });
  const rooms = new Rooms();
  const verifyLog = log.logger('verify');
  const verifier = new ReplayVerifier(options, verifyLog);
  // options.sceneOfRoom (tests only, not a flag) replaces the map table.
  const mapScenes = options.sceneOfRoom ? null : loadMapScenes(options.scenesDir || undefined, verifyLog);
  const sceneOf = options.sceneOfRoom || ((room) => sceneOfRoom(mapScenes, room));
  if (!options.zeltoBin) verifyLog.warn('no headless runner configured (--zelto-bin, ZELTO_BIN): new best times are refused');
  const ctx = { docs: null, directory: null };
  const servers = [];
  let room = null;
  let telemetry = null;
  try {
    // The documents name the telemetry port and the directory the room port. Each server that
    // reads a part of ctx is created only once that part is built, and ports open in that
    // order, so nothing is ever served (or handed to a handler) half set up.
    const telemetryHttp = http.createServer();
    servers.push(telemetryHttp);
    telemetry = createTelemetryServer({ httpServer: telemetryHttp, options, store, log: log.logger('telemetry') });
    const telemetryPort = await listen(telemetryHttp, options.telemetryPort, options.host);
    ctx.docs = buildDocuments({ settings, publicHost: options.publicHost, telemetryPort, docsDir: options.docsDir, log: svcLog });

    const roomHttp = options.refuseUpgrade ? refusingServer() : http.createServer();
    servers.push(roomHttp);
    if (!options.refuseUpgrade) {
      room = createRoomServer({ httpServer: roomHttp, options, rooms, store, ctx, log: log.logger('room'), verifier, sceneOfRoom: sceneOf });
    }
    const roomPort = await listen(roomHttp, options.roomPort, options.host);
    ctx.directory = new Directory({ serverName: options.serverName, publicHost: options.publicHost, roomPort, peers: options.peers, rooms });

    const infoHttp = http.createServer(createHttpHandler({ ctx, rooms, store, options, log: log.logger('http') }));
    servers.push(infoHttp);
    const httpPort = await listen(infoHttp, options.httpPort, options.host);

    const ports = { roomPort, httpPort, telemetryPort };
    svcLog.info(
      `listening on ${options.host}: room ${roomPort}${options.refuseUpgrade ? ' (refusing upgrades)' : ''}, http ${httpPort}, telemetry ${telemetryPort}${options.bench ? ', bench mode' : ''}`,
    );

    let closing = null;
    const close = () => {
      if (!closing) closing = shutdown({ room, telemetry, servers, store, log: svcLog }).finally(() => verifier.close());
      return closing;
    };
    return { ports, close, rooms, store, telemetry, ctx, verifier };
  } catch (e) {
    await shutdown({ room, telemetry, servers, store, log: svcLog });
    verifier.close();
    throw e;
  }
}

async function shutdown({ room, telemetry, servers, store, log: svcLog }) {
  if (room) room.stop();
  // io.close() also closes the HTTP server it is attached to.
  const ios = [room && room.io, telemetry && telemetry.io].filter(Boolean);
  await Promise.all(ios.map((io) => new Promise((resolve) => io.close(() => resolve()))));
  await Promise.all(
    servers.map(
      (s) =>
        new Promise((resolve) => {
          if (!s.listening) return resolve();
          s.close(() => resolve());
          s.closeAllConnections();
        }),
    ),
  );
  store.close();
  svcLog.info('stopped');
}

module.exports = { startService };
