'use strict';
// Pins the library behaviour socketGuard.js builds on: it subclasses socket.io-parser's Decoder
// (and clears its `reconstructor`) and wraps an Engine.IO transport's onPacket. A library update
// that moves either fails here rather than silently letting bad packets end connections.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const parser = require('socket.io-parser');
const { Transport } = require('engine.io');
const { tolerantParser, guardTransport } = require('../src/socketGuard');
const { MAX_DEPTH } = require('../src/validate');

// The versions the guard was written and checked against.
const WRITTEN_FOR = { 'socket.io-parser': '4.2.8', 'engine.io': '6.6.13' };

function versionOf(name, from = __dirname) {
  let dir = path.dirname(require.resolve(name, { paths: [from] }));
  for (;;) {
    const file = path.join(dir, 'package.json');
    if (fs.existsSync(file)) {
      const pkg = JSON.parse(fs.readFileSync(file, 'utf8'));
      if (pkg.name === name) return pkg.version;
    }
    const up = path.dirname(dir);
    assert.notEqual(up, dir, `no package.json for ${name}`);
    dir = up;
  }
}

function recorder() {
  const lines = [];
  return { lines, warn: (l) => lines.push(l) };
}

test('the libraries are the versions the guard was written for', () => {
  for (const [name, version] of Object.entries(WRITTEN_FOR)) assert.equal(versionOf(name), version, name);
  // socket.io must use the same parser and engine we subclass and wrap, not a copy of its own.
  const socketIoDir = path.dirname(require.resolve('socket.io/package.json'));
  assert.equal(versionOf('socket.io-parser', socketIoDir), WRITTEN_FOR['socket.io-parser']);
  assert.equal(versionOf('engine.io', socketIoDir), WRITTEN_FOR['engine.io']);
});

test('a packet nested too deeply is refused before the library decodes it', (t) => {
  const decodeString = t.mock.method(parser.Decoder.prototype, 'decodeString');
  const log = recorder();
  const decoder = new (tolerantParser(log).Decoder)();
  const decoded = [];
  decoder.on('decoded', (p) => decoded.push(p));

  const deep = (n) => `2["ev",${'['.repeat(n - 1)}${']'.repeat(n - 1)}]`;
  decoder.add(deep(MAX_DEPTH + 2));
  assert.equal(decodeString.mock.callCount(), 0, 'the deep text reached the library');
  assert.equal(decoded.length, 0);
  assert.match(log.lines[0], /dropped malformed packet \(nested deeper than 32\)/);

  decoder.add(deep(MAX_DEPTH));
  assert.equal(decodeString.mock.callCount(), 1);
  assert.equal(decoded.length, 1);
});

test('a bad part drops a half-built binary packet, and the decoder goes on', () => {
  // The library throws on a bad packet and keeps the reconstructor of a binary one by that name.
  const plain = new parser.Decoder();
  assert.throws(() => plain.add('2["ev",'));
  plain.add('51-["ev",{"_placeholder":true,"num":0}]');
  assert.ok(plain.reconstructor, 'the library no longer keeps a half-built packet in `reconstructor`');

  const log = recorder();
  const decoder = new (tolerantParser(log).Decoder)();
  const decoded = [];
  decoder.on('decoded', (p) => decoded.push(p));
  decoder.add('51-["ev",{"_placeholder":true,"num":0}]');
  decoder.add('2["text while a binary part is due"]');
  assert.equal(decoder.reconstructor, null);
  decoder.add('2["after",1]');
  assert.deepEqual(
    decoded.map((p) => p.data),
    [['after', 1]],
  );
  assert.equal(log.lines.length, 1);
});

test('a garbled Engine.IO packet reaches the wrapped onPacket, which drops it', () => {
  const transport = new Transport({ _query: { EIO: '4' } });
  const log = recorder();
  guardTransport(transport, log);
  const passed = [];
  transport.on('packet', (p) => passed.push(p));

  // The library reads incoming data through the instance's onPacket: garbled text becomes an
  // 'error' packet there, a client ping a 'ping' packet; both stop at the wrapper.
  for (const data of ['9', '', '2x']) transport.onData(data);
  assert.equal(passed.length, 0);
  assert.equal(log.lines.length, 3);
  assert.match(log.lines[0], /dropped Engine.IO packet that does not decode/);
  assert.match(log.lines[2], /dropped Engine.IO ping from the client/);

  transport.onData('4hello');
  transport.onData('3');
  assert.deepEqual(
    passed.map((p) => [p.type, p.data]),
    [
      ['message', 'hello'],
      ['pong', undefined],
    ],
  );
});
