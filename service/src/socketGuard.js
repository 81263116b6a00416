'use strict';
// Keeps one bad message from ending a connection or the process:
// - a packet decoder that logs and drops undecodable Socket.IO packets instead of closing the
//   connection,
// - event registration that checks the payload shape and catches handler failures.

const parser = require('socket.io-parser');
const { isObject, preview } = require('./validate');

function tolerantParser(log) {
  class TolerantDecoder extends parser.Decoder {
    add(obj) {
      try {
        super.add(obj);
      } catch (e) {
        // A half-built binary packet cannot be trusted after a bad part: drop it as well.
        this.reconstructor = null;
        log.warn(`dropped malformed packet (${e.message}): ${preview(typeof obj === 'string' ? obj : '<binary>')}`);
      }
    }
  }
  return { Encoder: parser.Encoder, Decoder: TolerantDecoder };
}

// Registers `handler(payload, socket)` for `event`.
// payload: 'object' (required JSON object), 'optional' (object or nothing), 'any'.
function on(socket, log, event, payload, handler) {
  socket.on(event, (...args) => {
    if (socket.data.silent) return;
    let data = args[0];
    if (payload === 'object' || payload === 'optional') {
      if (data === undefined && payload === 'optional') {
        data = {};
      } else if (!isObject(data)) {
        log.warn(`"${event}" from ${socket.id} ignored: payload must be a JSON object, got ${preview(data)}`);
        return;
      }
    }
    try {
      handler(data, socket);
    } catch (e) {
      log.error(`"${event}" from ${socket.id} failed: ${e && e.stack ? e.stack : e}`);
    }
  });
}

module.exports = { tolerantParser, on };
