'use strict';
// The information service and configuration host over plain HTTP.

const fs = require('fs');
const path = require('path');
const { roomName, cut, text } = require('./validate');
const { AddressLimiter, resolveLimits } = require('./limits');
const { Rooms } = require('./rooms');

function json(res, status, body, head, extra = {}) {
  const data = Buffer.from(JSON.stringify(body));
  res.writeHead(status, {
    'Content-Type': 'application/json; charset=utf-8',
    'Content-Length': data.length,
    'Cache-Control': 'no-store',
    ...extra,
  });
  res.end(head ? undefined : data);
}

function plain(res, status, body, head) {
  const data = Buffer.from(body);
  res.writeHead(status, {
    'Content-Type': 'text/plain; charset=utf-8',
    'Content-Length': data.length,
    'Cache-Control': 'no-store',
  });
  res.end(head ? undefined : data);
}

function binary(res, status, body, type, head) {
  res.writeHead(status, { 'Content-Type': type, 'Content-Length': body.length, 'Cache-Control': 'no-store' });
  res.end(head ? undefined : body);
}

// Files under service/media the service hands out, with their types.
const MEDIA_DIR = path.join(__dirname, '..', 'media');
const MEDIA = { 'zelto-surf.avi': 'video/x-msvideo' };

function videoAdsDocument(base) {
  return {
    ads: [
      {
        id: 'zelto-surf',
        title: 'Zelto Surf',
        android_url: 'market://details?id=com.zelto.companion',
        ios_url: '',
        video_url: `${base}/media/zelto-surf.avi`,
      },
    ],
    publishers: [
      { pubid: 'zelto_android', active_ios: false, active_android: true, rates: [{ gameid: 'zelto-surf', rate: 100 }] },
      { pubid: 'zelto_huawei', active_ios: false, active_android: true, rates: [{ gameid: 'zelto-surf', rate: 100 }] },
      { pubid: 'zelto_ios', active_ios: true, active_android: false, rates: [{ gameid: 'zelto-surf', rate: 100 }] },
    ],
  };
}

function pad(n) {
  return String(n).padStart(2, '0');
}

function utcDate(d = new Date()) {
  return `${pad(d.getUTCDate())}.${pad(d.getUTCMonth() + 1)}.${d.getUTCFullYear()}`;
}

class BadRequest extends Error {}

// Answered 429 with the seconds to wait.
class Limited extends Error {
  constructor(seconds) {
    super('rate-limited');
    this.seconds = seconds;
  }
}

// Path segments after the leading "/", each percent-decoded on its own.
function segmentsOf(url) {
  const q = url.indexOf('?');
  const pathPart = q < 0 ? url : url.slice(0, q);
  if (!pathPart.startsWith('/')) throw new BadRequest('bad-path');
  return pathPart
    .slice(1)
    .split('/')
    .map((s) => {
      try {
        return decodeURIComponent(s);
      } catch {
        throw new BadRequest('bad-path-encoding');
      }
    });
}

function clientIp(req) {
  return (req.socket.remoteAddress || '').replace(/^::ffff:/, '');
}

function emptyRoomDoc() {
  return { _id: 0, ip: '', status: '', room: '', server: '', ipport: '', chatipport: '', mapid: '', mapname: '', mapver: '', nick: '', featured: 0, dt: '' };
}

function createHttpHandler({ ctx, rooms, store, options, log }) {
  const limits = resolveLimits(options).http;
  const limiters = { code: new AddressLimiter(limits.code), room: new AddressLimiter(limits.room), replay: new AddressLimiter(limits.replay) };
  const limit = (name, req) => {
    const wait = limiters[name].take(clientIp(req));
    if (wait > 0) throw new Limited(wait);
  };
  // Players in a room: this server's own count, a peer's as it records it in a shared file.
  const playersIn = (server, room) => (server === ctx.directory.local ? rooms.count(room) : store.players(server.name, room));

  const routes = {
    servers: (seg) => seg.length === 1 && [200, { servers: ctx.directory.servers() }],

    map: (seg) => {
      if (seg.length !== 2) return null;
      const room = roomName(seg[1]);
      if (!room) throw new BadRequest('bad-room-name');
      return [200, { mapinfos: ctx.directory.place(room, ctx.docs.config.maxplayer) }];
    },

    infototal: (seg) =>
      seg.length === 1 && [200, { dt: new Date().toISOString(), roomlimit: ctx.docs.config.maxplayer, totaluser: rooms.total, mapstotal: rooms.online() }],

    date: (seg) => seg.length === 1 && [200, options.fixedDate || utcDate(), 'text'],

    // Codes only for rooms with players: a code for a room nobody is in would let anyone fill
    // the range with invented rooms. Error answers are HTTP errors, so the client shows no code.
    code: (seg, req) => {
      if (seg.length !== 3) return null;
      limit('code', req);
      const serverName = seg[1];
      const room = roomName(seg[2]);
      if (!room) throw new BadRequest('bad-room-name');
      const ip = clientIp(req);
      const fail = (status, error) => [status, { ip, res: 'error', room, server: serverName, error, doc: null }];
      const server = ctx.directory.find(serverName);
      if (!server) return fail(404, 'server-not-found');
      if (Rooms.isLobby(room) || playersIn(server, room) <= 0) return fail(404, 'room-has-no-players');
      const rec = store.codeFor(server.name, room, server.ipport);
      if (!rec) {
        log.warn(`every room code belongs to a room with players; none for ${cut(room, 64)}`);
        return fail(503, 'no-free-room-code');
      }
      return [
        200,
        {
          ip,
          res: 'ok',
          room,
          server: server.name,
          error: '',
          doc: { _id: rec.code, ip: server.ipport.split(':')[0], status: 'active', room: rec.room, server: rec.server, ipport: rec.ipport, dt: rec.created },
        },
      ];
    },

    // The client shows a service error text to the player, so unknown codes answer 200.
    room: (seg, req) => {
      if (seg.length !== 2) return null;
      limit('room', req);
      const ip = clientIp(req);
      if (!/^\d{1,9}$/.test(seg[1])) {
        return [200, { error: 'invalid-room-code', ip, res: 'error', code: 0, doc: emptyRoomDoc() }];
      }
      const code = Number(seg[1]);
      const rec = store.roomForCode(code);
      if (!rec) return [200, { error: 'room-not-found', ip, res: 'error', code, doc: emptyRoomDoc() }];
      const dash = rec.room.indexOf('-');
      return [
        200,
        {
          error: '',
          ip,
          res: 'ok',
          code,
          doc: {
            _id: rec.code,
            ip: rec.ipport.split(':')[0],
            status: 'active',
            room: rec.room,
            server: rec.server,
            ipport: rec.ipport,
            chatipport: rec.ipport,
            mapid: rec.room,
            mapname: dash < 0 ? rec.room : rec.room.slice(dash + 1),
            mapver: '1',
            nick: '',
            featured: 0,
            dt: rec.created,
          },
        },
      ];
    },

    // The replay file of a verified record, to race it as a ghost: by its place in the room's
    // score list ("listing") or by the player's key ("guid" of "newscore").
    replay: (seg, req) => {
      const byPlayer = seg.length === 4 && seg[2] === 'player';
      if (seg.length !== 3 && !byPlayer) return null;
      limit('replay', req);
      const room = roomName(seg[1]);
      if (!room) throw new BadRequest('bad-room-name');
      let bytes;
      if (byPlayer) {
        const player = text(seg[3], 64);
        if (!player) throw new BadRequest('bad-player');
        bytes = store.replayOf(room, player);
      } else {
        if (!/^[1-9]\d{0,5}$/.test(seg[2])) throw new BadRequest('bad-rank');
        bytes = store.replayAtRank(room, Number(seg[2]));
      }
      if (!bytes) return [404, { error: 'no-replay' }];
      return [200, bytes, 'application/octet-stream'];
    },

    'zelto-config.json': (seg) => seg.length === 1 && [200, ctx.docs.config],
    'zelto-update.json': (seg) => seg.length === 1 && [200, ctx.docs.update],
    'zelto-offers.json': (seg) => seg.length === 1 && [200, ctx.docs.offers],
    // The house video ad: the document names the video on this same host.
    'zelto-videoads.json': (seg, req) => seg.length === 1 && [200, videoAdsDocument(`http://${req.headers.host || '127.0.0.1'}`)],
    media: (seg) => {
      if (seg.length !== 2 || !Object.hasOwn(MEDIA, seg[1])) return false;
      return [200, fs.readFileSync(path.join(MEDIA_DIR, seg[1])), MEDIA[seg[1]]];
    },
  };

  return function handle(req, res) {
    const head = req.method === 'HEAD';
    try {
      if (req.method !== 'GET' && !head) {
        res.setHeader('Allow', 'GET, HEAD');
        return json(res, 405, { error: 'method-not-allowed' });
      }
      const seg = segmentsOf(req.url || '/');
      const route = Object.prototype.hasOwnProperty.call(routes, seg[0]) ? routes[seg[0]] : null;
      const out = route && route(seg, req);
      if (!out) return json(res, 404, { error: 'not-found', path: (req.url || '').slice(0, 200) }, head);
      const [status, body, kind] = out;
      log.debug(`${req.method} ${cut(req.url, 200)} -> ${status} (app ${req.headers['x-app-version'] || '-'})`);
      if (kind === 'text') return plain(res, status, body, head);
      if (kind) return binary(res, status, body, kind, head);
      return json(res, status, body, head);
    } catch (e) {
      if (e instanceof BadRequest) return json(res, 400, { error: e.message }, head);
      if (e instanceof Limited) {
        log.debug(`${req.method} ${cut(req.url, 200)} -> 429`);
        return json(res, 429, { error: 'rate-limited', retry_after: e.seconds }, head, { 'Retry-After': String(e.seconds) });
      }
      log.error(`${req.method} ${cut(req.url, 200)} failed: ${e.stack}`);
      if (!res.headersSent) return json(res, 500, { error: 'internal-error' }, head);
      res.destroy();
    }
  };
}

module.exports = { createHttpHandler, utcDate, segmentsOf };
