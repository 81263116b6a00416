'use strict';
// Keeps one bad message from ending a connection or the process:
// - a packet decoder that logs and drops undecodable or too deeply nested Socket.IO packets
//   instead of closing the connection,
// - an Engine.IO packet filter that drops garbled packets the library would close on,
// - event registration with a per-connection rate limit, a payload shape check, and every
//   step inside one try, answering a refused event with "error_reply" {"event", "reason"}.

const parser = require('socket.io-parser');
const { isObject, preview, nestsDeeper, MAX_DEPTH } = require('./validate');
const { RateLimiter } = require('./limits');

const REPLY = 'error_reply';

function tolerantParser(log) {
  class TolerantDecoder extends parser.Decoder {
    add(obj) {
      try {
        // The packet reader walks binary packets recursively: refuse deep nesting before it
        // (or JSON.parse) sees the text.
        if (typeof obj === 'string' && nestsDeeper(obj, MAX_DEPTH + 1)) {
          throw new Error(`nested deeper than ${MAX_DEPTH}`);
        }
        super.add(obj);
      } catch (e) {
        // A half-built binary packet cannot be trusted after a bad part: drop it as well.
        this.reconstructor = null;
        try {
          log.warn(`dropped malformed packet (${String(e && e.message).slice(0, 80)}): ${typeof obj === 'string' ? preview(obj) : '<binary>'}`);
        } catch {
          // logging must never be what ends the connection
        }
      }
    }
  }
  return { Encoder: parser.Encoder, Decoder: TolerantDecoder };
}

// Engine.IO closes the connection on a packet it cannot read ("9", "") and on a ping from the
// client ("2x"). Neither is worth a player's connection: such packets are logged and dropped
// before the library's connection sees them. Heartbeat answers, messages and goodbyes pass.
function guardTransport(transport, log) {
  if (!transport || transport.zeltoGuarded) return;
  transport.zeltoGuarded = true;
  const onPacket = transport.onPacket;
  transport.onPacket = function (packet) {
    if (packet && (packet.type === 'error' || packet.type === 'ping')) {
      log.warn(
        `dropped Engine.IO ${packet.type === 'ping' ? 'ping from the client' : 'packet that does not decode'}${packet.data !== undefined ? `: ${preview(packet.data)}` : ''}`,
      );
      return;
    }
    onPacket.call(this, packet);
  };
}

function guardEngine(io, log) {
  io.engine.on('connection', (conn) => {
    guardTransport(conn.transport, log);
    conn.on('upgrade', (transport) => guardTransport(transport, log));
  });
}

function refuse(socket, event, reason) {
  socket.emit(REPLY, { event, reason });
}

// Registers `handler(payload, socket)` for `event`.
// payload: 'object' (required JSON object), 'optional' (object or nothing), 'any'.
// limit: false for the benchmark events, which run as fast as asked.
function on(socket, log, event, payload, handler, { limit = true } = {}) {
  socket.on(event, (...args) => {
    try {
      if (socket.data.silent) return;
      if (limit) {
        if (!socket.data.limiter) socket.data.limiter = new RateLimiter();
        const limiter = socket.data.limiter;
        if (!limiter.take(event)) {
          const dropped = limiter.report(event);
          if (dropped) {
            const { rate, burst } = limiter.limitOf(event);
            log.warn(`"${event}" from ${socket.id} over its rate limit (${rate}/s, bursts of ${burst}): dropped ${dropped} since the last report`);
            refuse(socket, event, 'rate-limited');
          }
          return;
        }
      }
      let data = args[0];
      if (payload === 'object' || payload === 'optional') {
        if (data === undefined && payload === 'optional') {
          data = {};
        } else if (!isObject(data)) {
          log.warn(`"${event}" from ${socket.id} ignored: payload must be a JSON object, got ${preview(data)}`);
          refuse(socket, event, 'bad-payload');
          return;
        }
      }
      handler(data, socket);
    } catch (e) {
      try {
        log.error(`"${event}" from ${socket.id} failed: ${e && e.stack ? e.stack : preview(e)}`);
        refuse(socket, event, 'failed');
      } catch {
        // nothing more to do; the connection goes on
      }
    }
  });
}

// Runs `setUp(socket)` for every new connection; a set-up that throws drops that connection only.
function onConnection(io, log, setUp) {
  io.on('connection', (socket) => {
    try {
      setUp(socket);
    } catch (e) {
      log.error(`setting up ${socket.id} failed: ${e.stack}`);
      socket.disconnect(true);
    }
  });
}

module.exports = { tolerantParser, guardEngine, guardTransport, on, onConnection, refuse, REPLY };
