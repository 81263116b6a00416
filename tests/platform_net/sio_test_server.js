'use strict';
// Test peer for the network clients: the real socket.io 4.8 server plus a few HTTP endpoints,
// on one free 127.0.0.1 port. Prints {"port":N} on its first stdout line, then one JSON line per
// connection / disconnection seen by the server. Exits when its standard input closes.
//
// node sio_test_server.js [--ping-interval MS] [--ping-timeout MS] [--refuse-upgrade]
//                         [--tls-key FILE --tls-cert FILE]   (https / wss)

const fs = require('node:fs');
const http = require('node:http');
const https = require('node:https');
const path = require('node:path');
const { parseArgs } = require('node:util');

const modules = path.resolve(__dirname, '../../service/node_modules');
const { Server } = require(path.join(modules, 'socket.io'));

const { values: args } = parseArgs({
  options: {
    'ping-interval': { type: 'string', default: '25000' },
    'ping-timeout': { type: 'string', default: '20000' },
    'refuse-upgrade': { type: 'boolean', default: false },
    'tls-key': { type: 'string' },
    'tls-cert': { type: 'string' },
  },
});

const say = (obj) => process.stdout.write(JSON.stringify(obj) + '\n');

function httpHandler(req, res) {
  const url = new URL(req.url, 'http://x');
  let body = '';
  req.setEncoding('utf8');
  req.on('data', (d) => (body += d));
  req.on('end', () => {
    const send = (status, obj, headers = {}) => {
      const text = typeof obj === 'string' ? obj : JSON.stringify(obj);
      res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8', ...headers });
      res.end(text);
    };
    if (url.pathname === '/echo') {
      return send(200, { method: req.method, path: req.url, headers: req.headers, body });
    }
    const status = /^\/status\/(\d{3})$/.exec(url.pathname);
    if (status) return send(Number(status[1]), { status: Number(status[1]) });
    if (url.pathname === '/slow') {
      const ms = Number(url.searchParams.get('ms') || '2000');
      const t = setTimeout(() => send(200, { slept: ms }), ms);
      res.on('close', () => clearTimeout(t));
      return;
    }
    if (url.pathname === '/redirect') return send(302, '', { Location: '/echo?redirected=1' });
    if (url.pathname === '/big') {
      const n = Number(url.searchParams.get('n') || '1000');
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      return res.end('x'.repeat(n));
    }
    send(404, { error: 'not found' });
  });
}

const handler = args['refuse-upgrade'] ? undefined : httpHandler;
const server = args['tls-key']
  ? https.createServer({ key: fs.readFileSync(args['tls-key']), cert: fs.readFileSync(args['tls-cert']) }, handler)
  : http.createServer(handler);

if (args['refuse-upgrade']) {
  server.on('request', (req, res) => {
    res.writeHead(403, { 'Content-Type': 'text/plain' });
    res.end('Forbidden');
  });
  server.on('upgrade', (req, socket) => {
    socket.end('HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\nForbidden');
  });
} else {
  const io = new Server(server, {
    serveClient: false,
    pingInterval: Number(args['ping-interval']),
    pingTimeout: Number(args['ping-timeout']),
    maxHttpBufferSize: 1e6,
  });
  io.on('connection', (socket) => {
    say({ connection: socket.id });
    socket.emit('register', { id: socket.id });
    socket.onAny((event, ...rest) => say({ event, from: socket.id, data: rest[0] === undefined ? null : rest[0] }));
    socket.on('echo', (...a) => socket.emit('echo', ...a));
    socket.on('burst', (p) => {
      for (let i = 0; i < p.n; i++) socket.emit('seq', { i });
      socket.emit('burst_done', { n: p.n });
    });
    // Sends `size`-byte events as fast as the client takes them, until it goes away or `n` are out.
    socket.on('flood', (p) => {
      const blob = { pad: 'x'.repeat(p.size) };
      let sent = 0;
      const more = () => {
        const ws = socket.conn.transport.socket;
        for (let k = 0; k < 64 && socket.connected && sent < p.n; k++, sent++) socket.emit('blob', blob);
        if (!socket.connected || sent >= p.n) return say({ flooded: sent });
        setTimeout(more, ws && ws.bufferedAmount > (8 << 20) ? 2 : 0);
      };
      more();
    });
    // Leaves the namespace and closes the connection: the client sees "41".
    socket.on('kick', () => socket.disconnect(true));
    // Stops the heartbeat, as a hung server would; the connection stays open.
    socket.on('go_silent', () => {
      const conn = socket.conn;
      clearTimeout(conn.pingIntervalTimer);
      clearTimeout(conn.pingTimeoutTimer);
      conn.schedulePing = () => {};
      conn.resetPingTimeout = () => {};
      say({ silent: socket.id });
    });
    // Raw WebSocket text frames the client must log and drop, then a good event.
    socket.on('garbage', () => {
      const ws = socket.conn.transport.socket;
      for (const g of ['', '4', '42[', '42{}', '4zzz', '9', '42["x",', '42[1,2]', '45-["b",{"_placeholder":true,"num":0}]',
                       '0{"sid":"again","pingInterval":1,"pingTimeout":1}', '42/other,["wrong_namespace"]'])
        ws.send(g);
      ws.send(Buffer.from([1, 2, 3]));
      ws.send('42["garbage_done",{"ok":true}]');
    });
    socket.on('disconnect', (reason) => say({ disconnect: socket.id, reason }));
  });
}

server.listen(0, '127.0.0.1', () => say({ port: server.address().port }));

const stop = () => process.exit(0);
process.stdin.on('end', stop);
process.stdin.on('close', stop);
process.stdin.on('error', stop);
process.stdin.resume();
