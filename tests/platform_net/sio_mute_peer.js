'use strict';
// A Socket.IO peer that completes the handshake, pings, and never reads what the client sends,
// as a hung server would: the client's writes pile up. Prints {"port":N}, then {"connection":n}
// per upgrade. Exits when its standard input closes.
const crypto = require('node:crypto');
const http = require('node:http');

const say = (obj) => process.stdout.write(JSON.stringify(obj) + '\n');
// Unmasked server text frame.
function frame(text) {
  const body = Buffer.from(text);
  let head;
  if (body.length < 126) head = Buffer.from([0x81, body.length]);
  else {
    head = Buffer.alloc(4);
    head[0] = 0x81;
    head[1] = 126;
    head.writeUInt16BE(body.length, 2);
  }
  return Buffer.concat([head, body]);
}

let connections = 0;
const server = http.createServer((req, res) => res.writeHead(404).end());
server.on('upgrade', (req, socket) => {
  socket.pause();  // and never resumed: the kernel buffers fill, then the client's writes wait
  const accept = crypto.createHash('sha1')
    .update(req.headers['sec-websocket-key'] + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
  socket.write('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n' +
               `Sec-WebSocket-Accept: ${accept}\r\n\r\n`);
  socket.write(frame('0{"sid":"mute","upgrades":[],"pingInterval":100,"pingTimeout":60000,"maxPayload":1000000}'));
  socket.write(frame('40{"sid":"mute-ns"}'));
  const ping = setInterval(() => socket.write(frame('2')), 100);
  socket.on('close', () => clearInterval(ping));
  socket.on('error', () => clearInterval(ping));
  say({ connection: ++connections });
});
server.listen(0, '127.0.0.1', () => say({ port: server.address().port }));

const stop = () => process.exit(0);
process.stdin.on('end', stop);
process.stdin.on('close', stop);
process.stdin.on('error', stop);
process.stdin.resume();
